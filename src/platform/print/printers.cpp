/*
 * Keeps the process's list of printers and its own default printer in one registry that is never
 * destroyed and is guarded by a recursive mutex. Printers are listed in a fixed order: system
 * queues first, leaving out any whose name the PDF or an added printer takes; then the built-in
 * PDF device; then the devices the process added. System devices are made the first time their
 * name is needed and kept by name. The default is chosen on the first DefaultPrinterName call and
 * kept until it is set again or its added device is removed. PdfFileStem turns a job name into one
 * safe file name.
 */
#include "print/printers.h"

#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "com/hooks.h"
#include "print/qt_devices.h"

namespace print {

namespace {

constexpr int kExclamation = 48;
constexpr const char* kNoticeTitle = "Impressão";

struct Registry {
    // Recursive because FindDevice takes the lock again while DefaultPrinterName and
    // SetDefaultPrinter already hold it.
    std::recursive_mutex mutex;
    std::shared_ptr<Device> pdf = detail::MakePdfDevice();
    std::vector<std::shared_ptr<Device>> added;
    // Entries are never removed, but Devices only returns names the system lists now.
    std::map<std::string, std::shared_ptr<Device>> system;  // made on first use, by name
    // Separates "not chosen yet" from a chosen name; RemoveDevice clears it so the default is
    // chosen again.
    bool haveDefault = false;
    std::string defaultName;
    std::string notice;  // why the default is not the printer asked for
    std::string pdfFolder;
};

// Kept for the life of the process: printing may run while statics go.
Registry& R() {
    static Registry* r = new Registry();
    return *r;
}

// Exact, case-sensitive linear search; the caller must hold the lock.
std::shared_ptr<Device> Added(std::string_view name) {
    for (const auto& d : R().added)
        if (d->Name() == name) return d;
    return nullptr;
}

// Caches the device, so a name always yields the same object; the caller must hold the lock.
std::shared_ptr<Device> SystemDevice(const std::string& name) {
    auto it = R().system.find(name);
    if (it != R().system.end()) return it->second;
    auto d = detail::MakeSystemDevice(name);
    R().system.emplace(name, d);
    return d;
}

// System printers other than those the built-in and added ones hide.
std::vector<std::string> SystemNames() {
    // Without this, a queue called "PDF" or one named like an added printer would be listed twice,
    // while FindDevice would only ever return the built-in or added device.
    std::vector<std::string> names = detail::SystemPrinterNames();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n == kPdfPrinterName || Added(n); }),
                names.end());
    return names;
}

}  // namespace

Ref<Printer> ThePrinter() {
    // Initialised once, safely across threads; the extra reference keeps the count above zero, so
    // no Ref ever frees it.
    static Printer* printer = [] {
        Printer* p = new Printer();
        p->AddRef();  // the process's own: never released
        return p;
    }();
    return Ref<Printer>(printer);
}

Ref<Printer> PrintersCollection::Item(int32_t index) {
    // Valid indexes run from 0 to Count() - 1; anything else raises SubscriptOutOfRange.
    if (index < 0 || index >= Count()) com::Raise(com::err::SubscriptOutOfRange);
    return items_[static_cast<size_t>(index)];
}

const com::DispatchTable* PrintersCollection::Table() const {
    static const com::DispatchTable t = com::DispatchBuilder<PrintersCollection>()
                                            .propGet("Count", &PrintersCollection::Count)
                                            .method("Item", &PrintersCollection::Item)
                                            .build();
    return &t;
}

std::vector<std::shared_ptr<Device>> Devices() {
    std::lock_guard<std::recursive_mutex> lock(R().mutex);
    std::vector<std::shared_ptr<Device>> list;
    for (const std::string& n : SystemNames()) list.push_back(SystemDevice(n));
    list.push_back(R().pdf);
    for (const auto& d : R().added) list.push_back(d);
    return list;
}

Ref<PrintersCollection> Printers() {
    std::vector<Ref<Printer>> items;
    // Devices takes and releases the lock itself, so each Printer is made without holding it.
    for (const auto& d : Devices()) items.push_back(Printer::ForDevice(d->Name()));
    return com::MakeRef<PrintersCollection>(std::move(items));
}

std::shared_ptr<Device> FindDevice(std::string_view name) {
    std::lock_guard<std::recursive_mutex> lock(R().mutex);
    // PDF and added names are checked before the empty-name test, so an empty name returns nullptr
    // without querying or loading the system back end.
    if (name == kPdfPrinterName) return R().pdf;
    if (auto d = Added(name)) return d;
    if (name.empty()) return nullptr;
    for (const std::string& n : SystemNames())
        if (n == name) return SystemDevice(n);
    return nullptr;
}

std::string DefaultPrinterName() {
    std::string notice;
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> lock(R().mutex);
        // Only the first call decides and may show a notice; later calls return the kept name
        // silently.
        if (R().haveDefault) return R().defaultName;
        std::string problem;
        // The variable wins when it names a printer. If it names a missing printer X while the
        // system default Y exists, Y is used and the notice still gives X's problem.
        if (const char* e = std::getenv("QUILLAROS_PRINTER"); e && *e) {
            if (FindDevice(e)) name = e;
            else problem = detail::AskedPrinterProblem(e, "QUILLAROS_PRINTER");
        }
        if (name.empty()) {
            std::string systemProblem;
            const std::string sys = detail::SystemDefaultPrinterName(systemProblem);
            if (!sys.empty() && FindDevice(sys)) name = sys;
            else if (!sys.empty() && problem.empty()) problem = detail::PrinterMissing(sys);
            if (problem.empty()) problem = systemProblem;
        }
        if (name.empty()) name = kPdfPrinterName;
        R().defaultName = name;
        R().haveDefault = true;
        if (!problem.empty()) {
            // Capitalises the reason's first byte so that it can open the sentence.
            problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
            notice = problem + ". A impressão vai para a impressora \"" + name + "\".";
            // The clerk is told where the files go as well, not only that they do.
            if (name == kPdfPrinterName) notice += "\r\n" + PdfFolderNote();
        }
        R().notice = notice;
    }
    // Never a silent change of printer: the host shows it (the program in a
    // message box; without a host, on standard error).
    if (!notice.empty()) com::hooks::MsgBox(notice, kExclamation, kNoticeTitle);
    return name;
}

std::string DefaultPrinterNotice() {
    std::lock_guard<std::recursive_mutex> lock(R().mutex);
    return R().haveDefault ? R().notice : std::string();
}

Availability PrinterAvailability(std::string_view deviceName) {
    if (FindDevice(deviceName)) return Availability::Available;
    // The scheduler is only asked after the lookup has failed, to tell a missing queue from a
    // stopped service.
    return detail::PrintServiceRunning() ? Availability::Missing : Availability::NoService;
}

std::string UnavailableReason(std::string_view deviceName) {
    switch (PrinterAvailability(deviceName)) {
        case Availability::Available: return {};
        case Availability::Missing: return detail::PrinterMissing(deviceName);
        case Availability::NoService: break;
    }
    return detail::kPrintServiceDown;
}

void SetDefaultPrinter(std::string_view deviceName) {
    {
        std::lock_guard<std::recursive_mutex> lock(R().mutex);
        if (FindDevice(deviceName)) {
            R().defaultName = std::string(deviceName);
            R().haveDefault = true;
            return;
        }
    }
    // Raised outside the lock; UnavailableReason checks the printer again to say why it was not
    // found.
    com::Raise(com::err::InvalidCall,
               com::ErrorText(com::err::InvalidCall) + " (" + UnavailableReason(deviceName) + ")");
}

void SetDefaultPrinter(const Ref<Printer>& printer) {
    if (!printer) com::Raise(com::err::ObjectNotSet);
    SetDefaultPrinter(printer->DeviceName());
}

void AddDevice(std::shared_ptr<Device> device) {
    std::lock_guard<std::recursive_mutex> lock(R().mutex);
    if (!device) com::Raise(com::err::InvalidCall);
    const std::string name = device->Name();
    // Only PDF and added names are checked here; an added name can shadow a system queue, which
    // SystemNames then hides.
    if (name.empty() || name == kPdfPrinterName || Added(name)) com::Raise(com::err::InvalidCall);
    R().added.push_back(std::move(device));
}

void RemoveDevice(std::string_view name) {
    std::lock_guard<std::recursive_mutex> lock(R().mutex);
    auto& a = R().added;
    a.erase(std::remove_if(a.begin(), a.end(), [&](const auto& d) { return d->Name() == name; }), a.end());
    // Removing the default device makes the next DefaultPrinterName choose again, and possibly
    // show a new notice.
    if (R().haveDefault && R().defaultName == name) R().haveDefault = false;  // chosen again when next asked
}

std::string PdfFolder() {
    std::lock_guard<std::recursive_mutex> lock(R().mutex);
    // Tried in order: the folder set here, then $QUILLAROS_PDF_DIR, then Documents/Quillaros (from
    // Qt, else $HOME, else "."). Nothing is cached and the folder is not created here.
    if (!R().pdfFolder.empty()) return R().pdfFolder;
    if (const char* e = std::getenv("QUILLAROS_PDF_DIR"); e && *e) return e;
    std::string docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (docs.empty()) {
        const char* home = std::getenv("HOME");
        docs = (std::filesystem::path(home && *home ? home : ".") / "Documents").string();
    }
    return (std::filesystem::path(docs) / "Quillaros").string();
}

std::string PdfFolderNote() {
    // The folder on a line of its own, so that a long one is not broken in
    // the middle of the sentence.
    return std::string("Na impressora \"") + kPdfPrinterName + "\", cada impressão fica num ficheiro na pasta:\r\n" +
           PdfFolder();
}

void SetPdfFolder(std::string folder) {
    std::lock_guard<std::recursive_mutex> lock(R().mutex);
    R().pdfFolder = std::move(folder);
}

std::string PdfFileStem(std::string_view jobName) {
    // One file name, never a path: separators, control characters and the
    // characters other systems refuse become "_"; no leading dot.
    std::string stem;
    for (unsigned char c : jobName) {
        // Bytes of 0x80 and above pass unchanged, so UTF-8 text survives.
        const bool bad = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                         c == '"' || c == '<' || c == '>' || c == '|';
        stem += bad ? '_' : static_cast<char>(c);
    }
    while (!stem.empty() && (stem.front() == '.' || stem.front() == ' ')) stem.erase(stem.begin());
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    // The limit is 100 bytes, not characters.
    if (stem.size() > 100) {
        stem.resize(100);
        // Do not leave half a UTF-8 character at the end.
        while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80) stem.pop_back();
        if (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0x80)) stem.pop_back();
    }
    // A name that cleans down to nothing, such as "...", becomes "Quillaros".
    return stem.empty() ? std::string("Quillaros") : stem;
}

}  // namespace print
