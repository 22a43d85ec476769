// A print job drawn with QPainter on a Qt paged device: the PDF printer's
// QPdfWriter (print/qt_devices.cpp) and a system printer's QPrinter
// (print/system_printers.cpp, in the library of its own). The painter works
// in twips from the printable area's top-left corner, whatever the device's
// resolution. Only Qt Gui: nothing here reaches Qt Print Support. Internal to
// print/.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <string>
#include <string_view>

#include "print/device.h"

namespace print::detail {

QPageSize::PageSizeId PageSizeIdOf(int16_t paperSize);
QPageLayout::Orientation OrientationOf(int16_t orientation);

// Draws the pages of one job on the paged device a subclass sets in device_.
class PainterSink : public JobSink {
public:
    explicit PainterSink(double twipsPerPixel) : twipsPerPixel_(twipsPerPixel) {}

    void BeginPage(const PageSetup& setup) override;
    void EndPage() override {}
    void Text(double x, double y, std::string_view text, const FontSpec& font, int32_t color, double width,
              double height) override;
    void Line(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void Box(double x1, double y1, double x2, double y2, const Pen& pen, const Fill& fill) override;
    void Ellipse(double cx, double cy, double rx, double ry, bool arc, double start, double end, bool startToCentre,
                 bool endToCentre, const Pen& pen, const Fill& fill) override;
    void PaintPicture(double x, double y, double w, double h, const Picture& picture, double sx, double sy,
                      double sw, double sh) override;

protected:
    virtual QPageLayout LayoutFor(const PageSetup& setup) = 0;
    virtual std::string BeginFailure() = 0;

    void StopPainting();

    QPagedPaintDevice* device_ = nullptr;
    QPainter painter_;

private:
    // Applies the draw mode; false when nothing is to be drawn.
    bool Mode(int16_t drawMode, QColor& color);
    QPen PenOf(const Pen& pen, const QColor& c, Qt::PenCapStyle cap) const;
    QBrush BrushOf(int16_t style, const QColor& c) const;
    // A line of the PDF417 bar font: light modules white, dark ones in the
    // text colour, each run of dark modules one rectangle.
    void Bars(double x, double y, std::string_view glyphs, const FontSpec& font, const QColor& c);

    double twipsPerPixel_;
    QPageLayout layout_;
    double fontFactor_ = 1;
    bool blendModes_ = false;
    bool haveFont_ = false;
    FontSpec font_;
    QFont qfont_;
};

}  // namespace print::detail
