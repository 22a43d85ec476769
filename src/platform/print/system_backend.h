// The system printers' back end: the devices of the system's printer queues
// drawn through QPrinter (Qt Print Support, which brings Qt Widgets). It is
// a library of its own, libquillar_print_system.so beside the platform
// library, which print/qt_devices.cpp loads (dlopen) the first time a system
// printer is listed or looked up, so that what never asks for one (the
// widget-free program library, the tools, the tests of the platform and the
// library) never loads Qt Widgets. Internal to print/.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/device.h"

namespace print::detail {

// The file name of the back end's library, and the function it exports.
inline constexpr const char* kSystemBackendLibrary = "libquillar_print_system.so";
inline constexpr const char* kSystemBackendEntry = "quillar_print_system_backend";

struct SystemBackend {
    // The system's printer queues, as Qt's print support lists them.
    std::vector<std::string> (*printerNames)();
    // The device of one of them.
    std::shared_ptr<Device> (*makeDevice)(const std::string& name);
};

}  // namespace print::detail

// The back end's entry (kSystemBackendEntry).
extern "C" const print::detail::SystemBackend* quillar_print_system_backend();
