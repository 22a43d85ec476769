/*
 * Builds Picture objects from an in-memory image, from encoded bytes or from a file, and reports
 * their size for the run time's Width, Height and Type properties. FromData and Load decode the
 * image and pass it to FromImage, which rejects a null image with kErrInvalidPicture and converts
 * other formats to RGB32 or ARGB32, depending on whether the image has an alpha channel.
 */
#include "print/picture.h"

#include <cmath>
#include <filesystem>

#include "print/device.h"

namespace print {

Ref<Picture> Picture::FromImage(QImage image, std::string name) {
    if (image.isNull()) RaisePrinter(kErrInvalidPicture, name);
    // Painting works on two pixel formats: RGB32 for opaque pictures (all of
    // the page's pictures are), ARGB32 for any with transparency.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return com::MakeRef<Picture>(std::move(image), std::move(name));
}

Ref<Picture> Picture::FromData(const unsigned char* data, size_t size, std::string name) {
    QImage image;
    if (!data || !image.loadFromData(data, static_cast<int>(size))) RaisePrinter(kErrInvalidPicture, name);
    return FromImage(std::move(image), std::move(name));
}

Ref<Picture> Picture::Load(const std::string& path) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing a filesystem
    // exception, so every such case raises file not found instead.
    if (!std::filesystem::is_regular_file(path, ec)) com::Raise(com::err::FileNotFound);
    QImage image;
    if (!image.load(QString::fromStdString(path))) RaisePrinter(kErrInvalidPicture, path);
    return FromImage(std::move(image), std::filesystem::path(path).stem().string());
}

// Converts pixels to HiMetric at 96 pixels per inch, which is 2540 hundredths of a millimetre per
// inch over 96 pixels. A 96-pixel-wide image gives 2540, and a 100-pixel image gives 2645.83,
// which rounds to 2646.
int32_t Picture::Width() { return static_cast<int32_t>(std::lround(image_.width() * 2540.0 / 96.0)); }
int32_t Picture::Height() { return static_cast<int32_t>(std::lround(image_.height() * 2540.0 / 96.0)); }

const com::DispatchTable* Picture::Table() const {
    static const com::DispatchTable t = com::DispatchBuilder<Picture>()
                                            .propGet("Width", &Picture::Width)
                                            .propGet("Height", &Picture::Height)
                                            .propGet("Type", &Picture::Type)
                                            .build();
    return &t;
}

}  // namespace print
