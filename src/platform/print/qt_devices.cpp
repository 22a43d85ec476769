// Pages drawn with QPainter: into a PDF file (QPdfWriter) or onto a system
// printer (QPrinter, CUPS). The painter works in twips from the printable
// area's top-left corner, whatever the device's resolution.
#include "print/qt_devices.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cups/cups.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <numbers>

#include "com/hooks.h"
#include "pdf417/pdf417.h"
#include "print/metrics.h"
#include "print/picture.h"
#include "print/printers.h"
#include "vb/format.h"

namespace fs = std::filesystem;

namespace print::detail {

namespace {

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

QColor ColorOf(int32_t color) {
    int r, g, b;
    SplitColor(color, r, g, b);
    return QColor(r, g, b);
}

// Draws the pages of one job on a Qt paint device.
class PainterSink : public JobSink {
public:
    explicit PainterSink(double twipsPerPixel) : twipsPerPixel_(twipsPerPixel) {}

    void BeginPage(const PageSetup& setup) override {
        const QPageLayout layout = LayoutFor(setup);
        if (!painter_.isActive()) {
            device_->setPageLayout(layout);
            if (!painter_.begin(device_)) RaisePrinter(kErrPrinter, BeginFailure());
        } else {
            if (!(layout == layout_)) device_->setPageLayout(layout);
            if (!device_->newPage()) RaisePrinter(kErrPrinter, "nova página");
        }
        layout_ = layout;
        // One unit of the painter is one twip.
        const double scale = device_->logicalDpiY() / 1440.0;
        painter_.resetTransform();
        painter_.scale(scale, scale);
        fontFactor_ = 1.0 / scale;
        blendModes_ = painter_.paintEngine() && painter_.paintEngine()->hasFeature(QPaintEngine::BlendModes);
        haveFont_ = false;
    }

    void EndPage() override {}

    void Text(double x, double y, std::string_view text, const FontSpec& font, int32_t color, double width,
              double height) override {
        (void)width;
        (void)height;
        if (text.empty()) return;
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
        painter_.drawText(QPointF(x, y + AscentTwips(font)),
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

    void Line(double x1, double y1, double x2, double y2, const Pen& pen) override {
        QColor c = ColorOf(pen.color);
        if (!Mode(pen.drawMode, c) || pen.drawStyle == 5) return;
        painter_.setPen(PenOf(pen, c, Qt::RoundCap));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }

    void Box(double x1, double y1, double x2, double y2, const Pen& pen, const Fill& fill) override {
        const QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
        if (fill.style != 1 && r.width() > 0 && r.height() > 0) {
            QColor fc = ColorOf(fill.color);
            if (Mode(pen.drawMode, fc)) painter_.fillRect(r, BrushOf(fill.style, fc));
        }
        QColor c = ColorOf(pen.color);
        if (!Mode(pen.drawMode, c) || pen.drawStyle == 5) return;
        const QPen qpen = PenOf(pen, c, Qt::SquareCap);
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

    void Ellipse(double cx, double cy, double rx, double ry, bool arc, double start, double end, bool startToCentre,
                 bool endToCentre, const Pen& pen, const Fill& fill) override {
        const QRectF rect(cx - rx, cy - ry, 2 * rx, 2 * ry);
        QPainterPath path;
        bool closed = true;
        if (!arc) {
            path.addEllipse(rect);
        } else {
            const double startDeg = start * 180 / std::numbers::pi;
            double span = (end - start) * 180 / std::numbers::pi;
            if (span < 0) span += 360;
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
        if (closed && fill.style != 1) {
            QColor fc = ColorOf(fill.color);
            if (Mode(pen.drawMode, fc)) painter_.fillPath(path, BrushOf(fill.style, fc));
        }
        QColor c = ColorOf(pen.color);
        if (!Mode(pen.drawMode, c) || pen.drawStyle == 5) return;
        painter_.strokePath(path, PenOf(pen, c, Qt::RoundCap));
    }

    void PaintPicture(double x, double y, double w, double h, const Picture& picture, double sx, double sy,
                      double sw, double sh) override {
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QImage& image = picture.Image();
        const bool whole = sx == 0 && sy == 0 && sw == image.width() && sh == image.height();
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

protected:
    virtual QPageLayout LayoutFor(const PageSetup& setup) = 0;
    virtual std::string BeginFailure() = 0;

    void StopPainting() {
        if (painter_.isActive()) painter_.end();
    }

    QPagedPaintDevice* device_ = nullptr;
    QPainter painter_;

private:
    // Applies the draw mode; false when nothing is to be drawn.
    bool Mode(int16_t drawMode, QColor& color) {
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        switch (drawMode) {
            case 11: return false;                       // no operation
            case 1: color = Qt::black; return true;      // blackness
            case 16: color = Qt::white; return true;     // whiteness
            case 9:                                      // mask pen: paper AND pen
                if (blendModes_) painter_.setCompositionMode(QPainter::CompositionMode_Multiply);
                return true;
            default: return true;
        }
    }

    QPen PenOf(const Pen& pen, const QColor& c, Qt::PenCapStyle cap) const {
        QPen p(c);
        p.setWidthF(std::max(pen.widthTwips, 1.0));
        p.setCapStyle(cap);
        p.setJoinStyle(Qt::MiterJoin);
        switch (pen.drawStyle) {
            case 1: p.setStyle(Qt::DashLine); break;
            case 2: p.setStyle(Qt::DotLine); break;
            case 3: p.setStyle(Qt::DashDotLine); break;
            case 4: p.setStyle(Qt::DashDotDotLine); break;
            default: p.setStyle(Qt::SolidLine); break;
        }
        return p;
    }

    QBrush BrushOf(int16_t style, const QColor& c) const {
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

    // A line of the PDF417 bar font: light modules white, dark ones in the
    // text colour, each run of dark modules one rectangle.
    void Bars(double x, double y, std::string_view glyphs, const FontSpec& font, const QColor& c) {
        const double m = pdf417::ModuleTwips(font.size);
        const double h = pdf417::RowModules(font.name) * m;
        painter_.fillRect(QRectF(x, y, static_cast<double>(glyphs.size()) * pdf417::kGlyphModules * m, h), Qt::white);
        QPainterPath path;
        int runStart = -1, module = 0;
        auto close = [&](int at) {
            if (runStart >= 0) path.addRect(QRectF(x + runStart * m, y, (at - runStart) * m, h));
            runStart = -1;
        };
        for (char ch : glyphs) {
            const int bits = pdf417::GlyphBits(ch);
            for (int k = pdf417::kGlyphModules - 1; k >= 0; --k, ++module) {
                const bool dark = bits >= 0 && ((bits >> k) & 1);
                if (dark && runStart < 0) runStart = module;
                else if (!dark) close(module);
            }
        }
        close(module);
        painter_.fillPath(path, c);
    }

    double twipsPerPixel_;
    QPageLayout layout_;
    double fontFactor_ = 1;
    bool blendModes_ = false;
    bool haveFont_ = false;
    FontSpec font_;
    QFont qfont_;
};

// ---------------------------------------------------------------- the PDF printer

std::string TimeStamp() {
    return vb::Format(com::Variant(com::hooks::ClockNow()), "yyyymmdd-hhnnss");
}

// The file a PDF job is written to, beside the PDF it will become: it
// remembers whether every byte reached the disk (a full disk, a file-size
// limit), which the PDF engine does not tell.
class PartFile : public QFile {
public:
    using QFile::QFile;
    bool Whole() const { return whole_; }
    void close() override {
        if (isOpen() && !flush()) whole_ = false;
        QFile::close();
        if (error() != QFileDevice::NoError) whole_ = false;
    }

protected:
    qint64 writeData(const char* data, qint64 len) override {
        const qint64 n = QFile::writeData(data, len);
        if (n != len) whole_ = false;
        return n;
    }

private:
    bool whole_ = true;
};

// A job of the PDF printer: its pages go to a temporary file in the PDF
// folder ("<name>.pdf.part"), renamed to its name when the job ends whole,
// removed otherwise; a PDF in the folder is always a whole job.
class PdfSink : public PainterSink {
public:
    PdfSink(const JobSettings& settings, const std::string& folder) : PainterSink(kStandardTwipsPerPixel) {
        EnsureGuiApp();
        std::error_code ec;
        fs::create_directories(folder, ec);
        const std::string stem = PdfFileStem(settings.name) + "_" + TimeStamp();
        for (int n = 1;; ++n) {
            fs::path p = fs::path(folder) / (stem + (n > 1 ? "_" + std::to_string(n) : std::string()) + ".pdf");
            fs::path part = p;
            part += ".part";
            if (!fs::exists(p, ec) && !fs::exists(part, ec)) {
                final_ = p.string();
                part_ = part.string();
                break;
            }
        }
        file_ = std::make_unique<PartFile>(QString::fromStdString(part_));
        if (!file_->open(QIODevice::WriteOnly)) RaisePrinter(kErrPrinter, "não foi possível escrever " + final_);
        writer_ = std::make_unique<QPdfWriter>(file_.get());
        writer_->setResolution(1440);
        writer_->setCreator(QStringLiteral("Quillaros"));
        writer_->setTitle(QString::fromStdString(settings.name));
        device_ = writer_.get();
    }

    ~PdfSink() override {
        if (!done_) Discard();
    }

    std::string Finish() override {
        StopPainting();  // writes the file
        writer_.reset();
        file_->close();
        done_ = true;
        std::error_code ec;
        if (file_->Whole()) fs::rename(part_, final_, ec);
        if (!file_->Whole() || ec) {
            fs::remove(part_, ec);
            RaisePrinter(kErrPrinter, "não foi possível escrever " + final_);
        }
        return final_;
    }

    void Abort() override {
        Discard();
        done_ = true;
    }

protected:
    QPageLayout LayoutFor(const PageSetup& setup) override {
        const double m = kStandardMarginTwips / 20.0;  // points
        return QPageLayout(QPageSize(PageSizeIdOf(setup.paperSize)), OrientationOf(setup.orientation),
                           QMarginsF(m, m, m, m), QPageLayout::Point);
    }
    std::string BeginFailure() override { return "não foi possível escrever " + final_; }

private:
    void Discard() {
        StopPainting();
        writer_.reset();
        if (file_) file_->close();
        std::error_code ec;
        fs::remove(part_, ec);
    }

    std::string final_;
    std::string part_;
    std::unique_ptr<PartFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    bool done_ = false;
};

class PdfDevice : public Device {
public:
    std::string Name() const override { return kPdfPrinterName; }
    std::string Driver() const override { return "Quillaros PDF"; }
    std::string Port() const override { return PdfFolder(); }
    PageGeometry Geometry(const PageSetup& setup) const override { return StandardGeometry(setup); }
    double TwipsPerPixel() const override { return kStandardTwipsPerPixel; }
    std::unique_ptr<JobSink> StartJob(const JobSettings& settings) override {
        return std::make_unique<PdfSink>(settings, PdfFolder());
    }
};

// ---------------------------------------------------------------- system printers

// The scheduler's answer about a queue before a job goes to it: "" when it
// takes jobs, else why not (in Portuguese, naming the queue).
std::string QueueRefusal(const std::string& name) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (!dest) {
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return kPrintServiceDown;
        return "a impressora \"" + name + "\" não existe";
    }
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    std::string refusal;
    if (accepting && std::string_view(accepting) == "false")
        refusal = "a impressora \"" + name + "\" não aceita trabalhos";
    else if (state && std::string_view(state) == "5")
        refusal = "a impressora \"" + name + "\" está parada";
    cupsFreeDests(1, dest);
    return refusal;
}

// A job for a system printer: the pages are drawn into a PDF file laid out
// as the printer's pages, which goes to the printer's queue through libcups
// when the job ends. The scheduler's answer is checked both before the first
// page (the queue exists and takes jobs) and when the file is handed over
// (it gave the job a number); either refusal is the printer error 482,
// naming the queue and the reason.
class SystemSink : public PainterSink {
public:
    SystemSink(const QPrinterInfo& info, double twipsPerPixel, const JobSettings& settings)
        : PainterSink(twipsPerPixel), name_(info.printerName().toStdString()), title_(settings.name),
          copies_(settings.copies) {
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        layout_ = printer_->pageLayout();
        file_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/quillaros-job-XXXXXX.pdf"));
        if (!file_->open()) RaisePrinter(kErrPrinter, "não foi possível preparar o trabalho para \"" + name_ + "\"");
        file_->close();
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(file_->fileName());
        printer_->setDocName(QString::fromStdString(settings.name));
        printer_->setCreator(QStringLiteral("Quillaros"));
        printer_->setFullPage(false);
        device_ = printer_.get();
    }

    ~SystemSink() override {
        if (!done_) {
            printer_->abort();
            StopPainting();
        }
    }

    std::string Finish() override {
        done_ = true;
        StopPainting();  // writes the file
        const std::string copies = std::to_string(copies_ > 0 ? copies_ : 1);
        cups_option_t* options = nullptr;
        const int count = cupsAddOption("copies", copies.c_str(), 0, &options);
        const std::string path = file_->fileName().toStdString();
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name_.c_str(), path.c_str(), title_.c_str(), count, options);
        cupsFreeOptions(count, options);
        if (job <= 0) {
            if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) RaisePrinter(kErrPrinter, kPrintServiceDown);
            const char* why = cupsLastErrorString();
            RaisePrinter(kErrPrinter, "a impressora \"" + name_ + "\" recusou o trabalho" +
                                          (why && *why ? std::string(": ") + why : std::string()));
        }
        return {};
    }

    void Abort() override {
        done_ = true;
        printer_->abort();
        StopPainting();
    }

protected:
    QPageLayout LayoutFor(const PageSetup& setup) override {
        // The printer's own page, whatever the PDF engine would make of it.
        QPageLayout layout = layout_;
        layout.setPageSize(QPageSize(PageSizeIdOf(setup.paperSize)), layout.minimumMargins());
        layout.setOrientation(OrientationOf(setup.orientation));
        return layout;
    }
    std::string BeginFailure() override { return name_; }

private:
    std::string name_;
    std::string title_;
    int copies_;
    QPageLayout layout_;
    std::unique_ptr<QTemporaryFile> file_;
    std::unique_ptr<QPrinter> printer_;
    bool done_ = false;
};

class SystemDevice : public Device {
public:
    explicit SystemDevice(const std::string& name) : name_(name) {
        EnsureGuiApp();
        info_ = QPrinterInfo::printerInfo(QString::fromStdString(name));
        QPrinter probe(info_, QPrinter::HighResolution);
        twipsPerPixel_ = probe.resolution() > 0 ? 1440.0 / probe.resolution() : kStandardTwipsPerPixel;
        driver_ = info_.makeAndModel().toStdString();
        if (driver_.empty()) driver_ = "CUPS";
        port_ = info_.location().toStdString();
        if (port_.empty()) port_ = name;
    }

    std::string Name() const override { return name_; }
    std::string Driver() const override { return driver_; }
    std::string Port() const override { return port_; }
    double TwipsPerPixel() const override { return twipsPerPixel_; }

    PageGeometry Geometry(const PageSetup& setup) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        const int key = setup.orientation * 1000 + setup.paperSize;
        auto it = geometry_.find(key);
        if (it != geometry_.end()) return it->second;
        QPrinter probe(info_, QPrinter::HighResolution);
        QPageLayout layout = probe.pageLayout();
        layout.setPageSize(QPageSize(PageSizeIdOf(setup.paperSize)), layout.minimumMargins());
        layout.setOrientation(OrientationOf(setup.orientation));
        const QRectF paper = layout.fullRect(QPageLayout::Point);
        const QRectF area = layout.paintRect(QPageLayout::Point);
        PageGeometry g{paper.width() * 20, paper.height() * 20, area.left() * 20, area.top() * 20,
                       area.width() * 20, area.height() * 20};
        geometry_.emplace(key, g);
        return g;
    }

    std::unique_ptr<JobSink> StartJob(const JobSettings& settings) override {
        if (std::string refusal = QueueRefusal(name_); !refusal.empty()) RaisePrinter(kErrPrinter, refusal);
        if (info_.isNull()) RaisePrinter(kErrPrinterInfo, name_);
        return std::make_unique<SystemSink>(info_, twipsPerPixel_, settings);
    }

private:
    std::string name_;
    std::string driver_;
    std::string port_;
    QPrinterInfo info_;
    double twipsPerPixel_ = kStandardTwipsPerPixel;
    mutable std::mutex mutex_;
    mutable std::map<int, PageGeometry> geometry_;
};

}  // namespace

PageGeometry StandardGeometry(const PageSetup& setup) {
    double w, h;
    if (!PaperTwips(setup.paperSize, w, h)) PaperTwips(kPaperA4, w, h);
    if (setup.orientation == kLandscape) std::swap(w, h);
    const double m = kStandardMarginTwips;
    return PageGeometry{w, h, m, m, w - 2 * m, h - 2 * m};
}

std::shared_ptr<Device> MakePdfDevice() { return std::make_shared<PdfDevice>(); }

std::vector<std::string> SystemPrinterNames() {
    EnsureGuiApp();
    std::vector<std::string> names;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
    return names;
}

std::string SystemDefaultPrinterName(std::string& problem) {
    problem.clear();
    // The user's default (LPDEST, PRINTER, lpoptions), else the scheduler's.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest) {
        std::string name = dest->name;
        cupsFreeDests(1, dest);
        return name;
    }
    const std::string why = cupsLastErrorString() ? cupsLastErrorString() : "";
    for (const char* var : {"LPDEST", "PRINTER"}) {
        const char* asked = std::getenv(var);
        if (asked && *asked) {
            problem = AskedPrinterProblem(asked, var);
            return {};
        }
    }
    if (why.find("does not exist") != std::string::npos) {
        problem = "a impressora predefinida do utilizador (lpoptions) não existe";
        return {};
    }
    // No default anywhere: is the scheduler there at all?
    if (!PrintServiceRunning()) problem = kPrintServiceDown;
    return {};
}

bool PrintServiceRunning() {
    ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool down = !answer && cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    ippDelete(answer);
    return !down;
}

std::string AskedPrinterProblem(const std::string& printer, const std::string& where) {
    // A printer that cannot be had because nothing can is not to blame.
    if (!PrintServiceRunning())
        return std::string(kPrintServiceDown) + ": não é possível imprimir na impressora \"" + printer +
               "\" pedida em " + where;
    return "a impressora \"" + printer + "\" pedida em " + where + " não existe";
}

std::shared_ptr<Device> MakeSystemDevice(const std::string& name) { return std::make_shared<SystemDevice>(name); }

}  // namespace print::detail
