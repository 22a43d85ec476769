// Picture: an image that PaintPicture paints, as the run time's picture
// object. Painted with a position only it prints at its own size, 96 pixels
// per inch: 15 twips per pixel.
#pragma once

#include <QImage>

#include <cstddef>
#include <string>

#include "com/object.h"

namespace print {

using com::Ref;

class Picture : public com::Object {
public:
    // From an image; `name` names it in recordings and errors.
    static Ref<Picture> FromImage(QImage image, std::string name = {});
    // From the bytes of a PNG, BMP or JPEG file; raises 481 when they are not
    // a picture.
    static Ref<Picture> FromData(const unsigned char* data, size_t size, std::string name = {});
    // LoadPicture: raises 53 when the file is missing, 481 when it is not a picture.
    static Ref<Picture> Load(const std::string& path);

    std::string_view ClassName() const override { return "Picture"; }

    // Size in HiMetric units (hundredths of a millimetre), as the picture
    // object gives it.
    int32_t Width();
    int32_t Height();
    int32_t Type() { return 1; }  // a bitmap

    int PixelWidth() const { return image_.width(); }
    int PixelHeight() const { return image_.height(); }
    const QImage& Image() const { return image_; }
    const std::string& Name() const { return name_; }

    Picture(QImage image, std::string name) : image_(std::move(image)), name_(std::move(name)) {}

protected:
    const com::DispatchTable* Table() const override;

private:
    QImage image_;
    std::string name_;
};

}  // namespace print
