// The printers the process can print on, and its default printer.
//
// The printers collection lists the system's printers (through Qt's print
// support, CUPS on Linux), then the built-in printer "PDF", which is always
// there, then any printer the process added (the recorder of the tests).
// Each element is a Printer object bound to that printer; DeviceName,
// DriverName and Port describe it.
//
// The default printer is the process's own, shared by the program and the
// library: choosing a printer (SetDefaultPrinter) never changes the system's
// default printer. At the start it is the printer named by $QUILLAROS_PRINTER
// when that names a printer, else the user's default printer queue (LPDEST,
// PRINTER, lpoptions, else the scheduler's default), else "PDF". When a
// printer was asked for (by $QUILLAROS_PRINTER, LPDEST, PRINTER or
// lpoptions) and cannot be had, or the scheduler (CUPS) is not running, the
// change is never silent: a message through the host's message box
// (DefaultPrinterNotice) names the printer asked for and the one used, and,
// when that is "PDF", the folder its files go to (PdfFolderNote).
//
// A printer that cannot be had when it is chosen (SetDefaultPrinter) or
// when a job starts on it is never an error without a reason: the error says
// which it is, the printer does not exist (a queue removed meanwhile) or the
// print service (CUPS) is not running (UnavailableReason).
//
// A system printer's queue is asked before each job whether it exists,
// takes jobs and is not stopped, and the job is handed to it through libcups
// when it ends; a refusal either time raises 482 "Erro de impressora" with
// the queue's name and the reason, and nothing is printed.
//
// The PDF printer writes every print job to a file of its own in the PDF
// folder: the job's name (JobName) with characters that cannot stand in a
// file name replaced by "_", "_", the date and time ("yyyymmdd-hhnnss", the
// run time's clock), and ".pdf"; "_2", "_3", ... before ".pdf" when the name
// is taken. The file appears when the job ends. The folder is the one set
// with SetPdfFolder, else $QUILLAROS_PDF_DIR, else the folder "Quillaros" in
// the user's documents folder; it is created when missing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/object.h"
#include "print/device.h"
#include "print/printer.h"

namespace print {

inline constexpr const char* kPdfPrinterName = "PDF";

// The process's Printer object (as the run time's Printer): tracks the
// default printer until TrackDefault is set to False.
Ref<Printer> ThePrinter();

// Printers: Count, and Item(i) from 0 to Count - 1 (raises 9 outside).
class PrintersCollection : public com::Object {
public:
    std::string_view ClassName() const override { return "Printers"; }
    std::string_view DefaultMember() const override { return "Item"; }
    int32_t Count() { return static_cast<int32_t>(items_.size()); }
    Ref<Printer> Item(int32_t index);
    std::vector<Ref<Printer>>::iterator begin() { return items_.begin(); }
    std::vector<Ref<Printer>>::iterator end() { return items_.end(); }

    explicit PrintersCollection(std::vector<Ref<Printer>> items) : items_(std::move(items)) {}

protected:
    const com::DispatchTable* Table() const override;

private:
    std::vector<Ref<Printer>> items_;
};

// A fresh list of the printers, in the order above.
Ref<PrintersCollection> Printers();
std::vector<std::shared_ptr<Device>> Devices();
// The printer of that device name (exact, case-sensitive), or nullptr.
std::shared_ptr<Device> FindDevice(std::string_view name);

std::string DefaultPrinterName();
// Why the default printer is not the one asked for ("" when it is), as the
// message shown when it was chosen.
std::string DefaultPrinterNotice();
// Whether a printer can be printed on now: it is there; no printer has that
// name; or the print service is not running, so no system printer can be had.
enum class Availability { Available, Missing, NoService };
Availability PrinterAvailability(std::string_view deviceName);
// Why a printer cannot be printed on now, in Portuguese: "" when it can,
// "a impressora "<name>" não existe", "o serviço de impressão (CUPS) não
// está a funcionar".
std::string UnavailableReason(std::string_view deviceName);

// Raises 5 when no printer has that name, the reason after the error's text.
void SetDefaultPrinter(std::string_view deviceName);
void SetDefaultPrinter(const Ref<Printer>& printer);

// Printers the process adds (kept until removed); a name already in the
// list raises 5.
void AddDevice(std::shared_ptr<Device> device);
void RemoveDevice(std::string_view name);

std::string PdfFolder();
// Where the PDF printer puts a print, for every message that sends or points
// the clerk to it: "Na impressora "PDF", cada impressão fica num ficheiro na
// pasta:", a line break, and PdfFolder() (the message's last line).
std::string PdfFolderNote();
// "" goes back to $QUILLAROS_PDF_DIR or the documents folder.
void SetPdfFolder(std::string folder);
// The file name (without folder) the PDF printer gives a job's name.
std::string PdfFileStem(std::string_view jobName);

}  // namespace print
