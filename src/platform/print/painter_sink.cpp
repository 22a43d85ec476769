/*
 * Draws one job's operations with a single QPainter on the paged device a subclass puts in
 * device_. BeginPage starts the painter on the first page and asks for a new page afterwards, then
 * rescales so one painter unit is one twip. Line, Box and Ellipse turn the run-time pen, fill and
 * draw mode into QPen, QBrush and a composition mode through Mode, PenOf and BrushOf. Text in a
 * PDF417 bar font goes to Bars, which paints modules instead of glyphs. The Qt font of the last
 * text is kept until the FontSpec changes or a page begins.
 */
#include "print/painter_sink.h"

#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <numbers>

#include "pdf417/pdf417.h"
#include "print/metrics.h"
#include "print/picture.h"

namespace print::detail {

namespace {

// SplitColor turns negative values (system colours) into black.
QColor ColorOf(int32_t color) {
    int r, g, b;
    SplitColor(color, r, g, b);
    return QColor(r, g, b);
}

}  // namespace

// Codes 1 and 2 both give Letter; any code not listed falls back to A4.
QPageSize::PageSizeId PageSizeIdOf(int16_t paperSize) {
    switch (paperSize) {
        case 1:
        case 2: return QPageSize::Letter;
        case 5: return QPageSize::Legal;
        case 7: return QPageSize::Executive;
        case 8: return QPageSize::A3;
        case 11: return QPageSize::A5;
        case 13: return QPageSize::JisB5;
        default: return QPageSize::A4;
    }
}

QPageLayout::Orientation OrientationOf(int16_t orientation) {
    return orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void PainterSink::BeginPage(const PageSetup& setup) {
    const QPageLayout layout = LayoutFor(setup);
    // On the first page the layout is set before begin, which opens the device; a failed begin
    // raises kErrPrinter with the subclass's text.
    if (!painter_.isActive()) {
        device_->setPageLayout(layout);
        if (!painter_.begin(device_)) RaisePrinter(kErrPrinter, BeginFailure());
    } else {
        // Later pages set the layout only when it differs from the last page's, and before
        // newPage.
        if (!(layout == layout_)) device_->setPageLayout(layout);
        if (!device_->newPage()) RaisePrinter(kErrPrinter, "nova página");
    }
    layout_ = layout;
    // One unit of the painter is one twip.
    const double scale = device_->logicalDpiY() / 1440.0;
    painter_.resetTransform();
    painter_.scale(scale, scale);
    // The painter's scale also shrinks text, so fonts are asked at 1 / scale times their size: at
    // 0.833 a 10 point font is asked as 12 point and drawn at 10.
    fontFactor_ = 1.0 / scale;
    blendModes_ = painter_.paintEngine() && painter_.paintEngine()->hasFeature(QPaintEngine::BlendModes);
    // Forces the Qt font to be remade, since fontFactor_ may differ on this page.
    haveFont_ = false;
}

void PainterSink::Text(double x, double y, std::string_view text, const FontSpec& font, int32_t color, double width,
                       double height) {
    (void)width;
    (void)height;
    if (text.empty()) return;
    // A mask-pen draw may have left Multiply set; text always paints over.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor c = ColorOf(color);
    if (pdf417::IsBarFont(font.name)) {
        Bars(x, y, text, font, c);
        return;
    }
    if (!haveFont_ || !(font == font_)) {
        font_ = font;
        qfont_ = QtFont(font, fontFactor_);
        haveFont_ = true;
    }
    painter_.setFont(qfont_);
    painter_.setPen(c);
    // drawText places the baseline, so the top y is moved down by the ascent measured on the twip
    // device, matching the layout's measures.
    painter_.drawText(QPointF(x, y + AscentTwips(font)),
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void PainterSink::Line(double x1, double y1, double x2, double y2, const Pen& pen) {
    QColor c = ColorOf(pen.color);
    // Nothing is drawn in the "no operation" mode or the "none" style; Mode may also replace the
    // colour.
    if (!Mode(pen.drawMode, c) || pen.drawStyle == 5) return;
    painter_.setPen(PenOf(pen, c, Qt::RoundCap));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterSink::Box(double x1, double y1, double x2, double y2, const Pen& pen, const Fill& fill) {
    const QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    // The fill comes first so the outline lies over it, and a box with no area has nothing to
    // fill.
    if (fill.style != 1 && r.width() > 0 && r.height() > 0) {
        QColor fc = ColorOf(fill.color);
        if (Mode(pen.drawMode, fc)) painter_.fillRect(r, BrushOf(fill.style, fc));
    }
    QColor c = ColorOf(pen.color);
    if (!Mode(pen.drawMode, c) || pen.drawStyle == 5) return;
    const QPen qpen = PenOf(pen, c, Qt::SquareCap);
    // A box of one point becomes a square of the pen's width centred on it: width 15 at (100, 100)
    // covers 92.5 to 107.5.
    if (r.width() == 0 && r.height() == 0) {
        const double w = qpen.widthF();
        painter_.fillRect(QRectF(r.x() - w / 2, r.y() - w / 2, w, w), c);
        return;
    }
    painter_.setPen(qpen);
    painter_.setBrush(Qt::NoBrush);
    if (r.width() == 0 || r.height() == 0) painter_.drawLine(r.topLeft(), r.bottomRight());  // a hairline
    else painter_.drawRect(r);
}

void PainterSink::Ellipse(double cx, double cy, double rx, double ry, bool arc, double start, double end,
                          bool startToCentre, bool endToCentre, const Pen& pen, const Fill& fill) {
    const QRectF rect(cx - rx, cy - ry, 2 * rx, 2 * ry);
    QPainterPath path;
    bool closed = true;
    if (!arc) {
        path.addEllipse(rect);
    } else {
        // A negative span wraps by 360: start 270°, end 90° gives -180, then 180,
        // counter-clockwise through 0°.
        const double startDeg = start * 180 / std::numbers::pi;
        double span = (end - start) * 180 / std::numbers::pi;
        if (span < 0) span += 360;
        // Either flag closes the path through the centre, so both ends are joined to it.
        if (startToCentre || endToCentre) {
            path.moveTo(cx, cy);
            path.arcTo(rect, startDeg, span);
            path.closeSubpath();
        } else {
            path.arcMoveTo(rect, startDeg);
            path.arcTo(rect, startDeg, span);
            closed = false;
        }
    }
    // An open arc is only stroked, never filled.
    if (closed && fill.style != 1) {
        QColor fc = ColorOf(fill.color);
        if (Mode(pen.drawMode, fc)) painter_.fillPath(path, BrushOf(fill.style, fc));
    }
    QColor c = ColorOf(pen.color);
    if (!Mode(pen.drawMode, c) || pen.drawStyle == 5) return;
    painter_.strokePath(path, PenOf(pen, c, Qt::RoundCap));
}

void PainterSink::PaintPicture(double x, double y, double w, double h, const Picture& picture, double sx, double sy,
                               double sw, double sh) {
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QImage& image = picture.Image();
    const bool whole = sx == 0 && sy == 0 && sw == image.width() && sh == image.height();
    // The source rectangle is mirrored with the image: width 100, sx 10, sw 30 and w < 0 read from
    // x 100 - 10 - 30 = 60.
    if (w < 0 || h < 0) {
        // A negative size paints the picture mirrored.
        const QImage mirrored = image.mirrored(w < 0, h < 0);
        painter_.drawImage(QRectF(x, y, w, h).normalized(), mirrored,
                           QRectF(w < 0 ? image.width() - sx - sw : sx, h < 0 ? image.height() - sy - sh : sy,
                                  sw, sh));
        return;
    }
    // The whole picture goes in as it is, so a PDF holds it once however
    // often it is painted.
    if (whole) painter_.drawImage(QRectF(x, y, w, h), image);
    else painter_.drawImage(QRectF(x, y, w, h), image, QRectF(sx, sy, sw, sh));
}

void PainterSink::StopPainting() {
    if (painter_.isActive()) painter_.end();
}

bool PainterSink::Mode(int16_t drawMode, QColor& color) {
    // Every call starts from plain painting, so Multiply never outlives the draw that asked for
    // it.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    switch (drawMode) {
        case 11: return false;                       // no operation
        case 1: color = Qt::black; return true;      // blackness
        case 16: color = Qt::white; return true;     // whiteness
        case 9:                                      // mask pen: paper AND pen
            // Without blend mode support the mask pen paints as a copy pen.
            if (blendModes_) painter_.setCompositionMode(QPainter::CompositionMode_Multiply);
            return true;
        default: return true;
    }
}

QPen PainterSink::PenOf(const Pen& pen, const QColor& c, Qt::PenCapStyle cap) const {
    QPen p(c);
    // At least one twip wide, so Qt never gets a pen of width 0.
    p.setWidthF(std::max(pen.widthTwips, 1.0));
    p.setCapStyle(cap);
    p.setJoinStyle(Qt::MiterJoin);
    switch (pen.drawStyle) {
        case 1: p.setStyle(Qt::DashLine); break;
        case 2: p.setStyle(Qt::DotLine); break;
        case 3: p.setStyle(Qt::DashDotLine); break;
        case 4: p.setStyle(Qt::DashDotDotLine); break;
        // Styles 0, 6 and any unknown one draw solid.
        default: p.setStyle(Qt::SolidLine); break;
    }
    return p;
}

QBrush PainterSink::BrushOf(int16_t style, const QColor& c) const {
    // Style 0 and unknown styles fill solid.
    Qt::BrushStyle s = Qt::SolidPattern;
    switch (style) {
        case 2: s = Qt::HorPattern; break;
        case 3: s = Qt::VerPattern; break;
        case 4: s = Qt::BDiagPattern; break;
        case 5: s = Qt::FDiagPattern; break;
        case 6: s = Qt::CrossPattern; break;
        case 7: s = Qt::DiagCrossPattern; break;
        default: break;
    }
    QBrush b(c, s);
    // Hatches are drawn in device pixels of the printer.
    if (s != Qt::SolidPattern) b.setTransform(QTransform::fromScale(twipsPerPixel_, twipsPerPixel_));
    return b;
}

void PainterSink::Bars(double x, double y, std::string_view glyphs, const FontSpec& font, const QColor& c) {
    const double m = pdf417::ModuleTwips(font.size);
    const double h = pdf417::RowModules(font.name) * m;
    // The white box under the whole line gives the light modules, so only dark runs are drawn
    // after it.
    painter_.fillRect(QRectF(x, y, static_cast<double>(glyphs.size()) * pdf417::kGlyphModules * m, h), Qt::white);
    QPainterPath path;
    int runStart = -1, module = 0;
    auto close = [&](int at) {
        if (runStart >= 0) path.addRect(QRectF(x + runStart * m, y, (at - runStart) * m, h));
        runStart = -1;
    };
    for (char ch : glyphs) {
        const int bits = pdf417::GlyphBits(ch);
        // Bits are read from the most significant, left to right; module keeps counting across
        // glyphs, so a dark run crossing a glyph edge stays one rectangle, and a glyph with
        // negative bits is all light.
        for (int k = pdf417::kGlyphModules - 1; k >= 0; --k, ++module) {
            const bool dark = bits >= 0 && ((bits >> k) & 1);
            if (dark && runStart < 0) runStart = module;
            else if (!dark) close(module);
        }
    }
    // Flushes a run still open at the line's right end.
    close(module);
    painter_.fillPath(path, c);
}

}  // namespace print::detail
