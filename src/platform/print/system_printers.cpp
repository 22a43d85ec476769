// The system's printers through Qt Print Support: a job for a printer queue
// is drawn with QPrinter (the printer's page, margins and resolution) into a
// PDF file laid out as its pages, and handed to the queue through libcups.
// Built as the library of its own that print/system_backend.h describes.
#include "print/system_backend.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cups/cups.h>

#include <map>
#include <mutex>

#include "print/metrics.h"
#include "print/painter_sink.h"
#include "print/qt_devices.h"

namespace print::detail {

namespace {

// The words libcups left about its last failed request, as ": <words>", or
// "" when it left none.
std::string LastCupsReason() {
    const char* why = cupsLastErrorString();
    return why && *why ? std::string(": ") + why : std::string();
}

// The scheduler's answer about a queue before a job goes to it: "" when it
// takes jobs, else why not (in Portuguese, naming the queue). A queue the
// scheduler cannot give is told as the print service not running or the
// queue not existing, whichever holds when asked again.
std::string QueueRefusal(const std::string& name) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (!dest) {
        const std::string reason = LastCupsReason();
        if (std::string gone = QueueGone(name); !gone.empty()) return gone;
        return "não foi possível obter a impressora \"" + name + "\"" + reason;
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
// naming the queue and the reason: the queue gone or the print service
// stopped when that is what a fresh look finds, else the scheduler's.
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
            // The spooler's words about a failed hand-over are often those of
            // its connection ("Success", "No such file or directory", a job
            // that no longer exists): the queue gone or the service stopped
            // is found by asking again, as before the job, and told as such.
            const std::string reason = LastCupsReason();
            if (std::string gone = QueueGone(name_); !gone.empty()) RaisePrinter(kErrPrinter, gone);
            RaisePrinter(kErrPrinter, "a impressora \"" + name_ + "\" recusou o trabalho" + reason);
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
std::vector<std::string> PrinterNames() {
    EnsureGuiApp();
    std::vector<std::string> names;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
    return names;
}

std::shared_ptr<Device> MakeDevice(const std::string& name) { return std::make_shared<SystemDevice>(name); }

}  // namespace

}  // namespace print::detail

extern "C" const print::detail::SystemBackend* quillar_print_system_backend() {
    static const print::detail::SystemBackend backend{&print::detail::PrinterNames, &print::detail::MakeDevice};
    return &backend;
}
