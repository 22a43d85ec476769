// The built-in PDF printer, drawn with QPainter into a PDF file (QPdfWriter,
// Qt Gui only); the print service's answers through libcups; and the system
// printers, whose devices come from the back end print/system_backend.h
// describes, loaded the first time one is needed.
#include "print/qt_devices.h"

#include <QFile>
#include <QPdfWriter>
#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "com/hooks.h"
#include "com/registry.h"
#include "print/metrics.h"
#include "print/painter_sink.h"
#include "print/printers.h"
#include "print/system_backend.h"
#include "vb/format.h"

namespace fs = std::filesystem;

namespace print::detail {

namespace {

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

// The system printers' back end, loaded from beside this library once, for
// the life of the process. A back end that cannot be loaded is the printer
// error, naming the library and why.
const SystemBackend& TheSystemBackend() {
    static const SystemBackend* backend = nullptr;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        const fs::path folder = fs::path(com::server::LibraryPathOf(reinterpret_cast<const void*>(&MakePdfDevice)))
                                    .parent_path();
        const std::string path = (folder / kSystemBackendLibrary).string();
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        using Entry = const SystemBackend* (*)();
        auto entry = handle ? reinterpret_cast<Entry>(dlsym(handle, kSystemBackendEntry)) : nullptr;
        if (entry) backend = entry();
        if (!backend) {
            const char* why = dlerror();
            const std::string detail = why ? path + ": " + why : path;
            failure = "as impressoras do sistema não estão disponíveis (" + detail + ")";
        }
    });
    if (!backend) RaisePrinter(kErrPrinter, failure);
    return *backend;
}

}  // namespace

PageGeometry StandardGeometry(const PageSetup& setup) {
    double w, h;
    if (!PaperTwips(setup.paperSize, w, h)) PaperTwips(kPaperA4, w, h);
    if (setup.orientation == kLandscape) std::swap(w, h);
    const double m = kStandardMarginTwips;
    return PageGeometry{w, h, m, m, w - 2 * m, h - 2 * m};
}

std::shared_ptr<Device> MakePdfDevice() { return std::make_shared<PdfDevice>(); }

std::vector<std::string> SystemPrinterNames() { return TheSystemBackend().printerNames(); }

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

namespace {

// A connection of its own to the scheduler, closed when it goes; none when
// nothing answers on the scheduler's address.
struct SchedulerConnection {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    SchedulerConnection() = default;
    SchedulerConnection(const SchedulerConnection&) = delete;
    SchedulerConnection& operator=(const SchedulerConnection&) = delete;
    ~SchedulerConnection() {
        if (http) httpClose(http);
    }
};

}  // namespace

bool PrintServiceRunning() {
    SchedulerConnection c;
    if (!c.http) return false;
    ipp_t* answer = cupsDoRequest(c.http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool down = !answer && cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    ippDelete(answer);
    return !down;
}

std::string QueueGone(const std::string& name) {
    SchedulerConnection c;
    if (!c.http) return kPrintServiceDown;
    cups_dest_t* dest = cupsGetNamedDest(c.http, name.c_str(), nullptr);
    if (dest) {
        cupsFreeDests(1, dest);
        return {};
    }
    // The scheduler may have gone while it was asked.
    if (!PrintServiceRunning()) return kPrintServiceDown;
    return PrinterMissing(name);
}

std::string AskedPrinterProblem(const std::string& printer, const std::string& where) {
    // A printer that cannot be had because nothing can is not to blame.
    if (!PrintServiceRunning())
        return std::string(kPrintServiceDown) + ": não é possível imprimir na impressora \"" + printer +
               "\" pedida em " + where;
    return "a impressora \"" + printer + "\" pedida em " + where + " não existe";
}

std::shared_ptr<Device> MakeSystemDevice(const std::string& name) { return TheSystemBackend().makeDevice(name); }

}  // namespace print::detail
