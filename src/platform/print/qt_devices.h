// The devices that put pages on paper or into files through Qt: the
// built-in PDF printer and the system's printers (print/printers.cpp lists
// them). The system printers' devices are made by the back end that
// print/system_backend.h describes, loaded the first time a system printer
// is listed or looked up. Internal to print/.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "print/device.h"

namespace print::detail {

// The printable area of the PDF printer and the recorder: the page less
// 240 twips (1/6 inch) on every side, as a common laser printer has it.
inline constexpr double kStandardMarginTwips = 240;
// What every printer error and notice says when the scheduler is not running.
inline constexpr const char* kPrintServiceDown = "o serviço de impressão (CUPS) não está a funcionar";
// The printer named does not exist.
inline std::string PrinterMissing(std::string_view name) {
    return "a impressora \"" + std::string(name) + "\" não existe";
}
// Their device pixel: 600 dots per inch.
inline constexpr double kStandardTwipsPerPixel = 2.4;

PageGeometry StandardGeometry(const PageSetup& setup);

// Whether the print service (the CUPS scheduler) answers, asked on a
// connection of its own (one a failed request left broken says nothing).
bool PrintServiceRunning();
// Why a printer queue cannot be printed on now, as the check before each
// job finds it: the print service is not running, or the queue does not
// exist; "" when the service runs and the queue is there. Asked afresh
// whenever a job fails, so that the error names this cause rather than the
// spooler's passing words.
std::string QueueGone(const std::string& name);
// Why a printer asked for by name (in `where`: QUILLAROS_PRINTER, LPDEST,
// PRINTER) cannot be had: it does not exist, or the print service is not
// running; in Portuguese, as the default printer's notice gives it.
std::string AskedPrinterProblem(const std::string& printer, const std::string& where);

std::shared_ptr<Device> MakePdfDevice();
// The system's printers (through the back end; raises the printer error
// when it cannot be loaded).
std::vector<std::string> SystemPrinterNames();
// The user's default printer queue (LPDEST, PRINTER, lpoptions, else the
// scheduler's default); "" when there is none, with `problem` saying why
// when one was asked for and cannot be had (it does not exist, the
// scheduler is not running), in Portuguese.
std::string SystemDefaultPrinterName(std::string& problem);
std::shared_ptr<Device> MakeSystemDevice(const std::string& name);

}  // namespace print::detail
