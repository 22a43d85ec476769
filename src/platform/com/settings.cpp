#include "com/settings.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace com::settings {

std::string ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string DataFolder() {
    if (const char* h = std::getenv("QUILLAROS_HOME"); h && *h) return h;
    fs::path base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) base = x;
    else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".config";
    else base = fs::current_path();
    return (base / "quillaros").string();
}

std::string IniPath() {
    if (const char* h = std::getenv("QUILLAROS_HOME"); h && *h) return (fs::path(h) / kIniFileName).string();
    std::string prog = ProgramFolder();
    if (!prog.empty()) {
        fs::path beside = fs::path(prog) / kIniFileName;
        std::error_code ec;
        if (fs::exists(beside, ec)) return beside.string();
    }
    return (fs::path(DataFolder()) / kIniFileName).string();
}

}  // namespace com::settings
