#include "validation/library_log.h"

#include <unistd.h>

#include <filesystem>

#include "com/settings.h"
#include "validation/report.h"
#include "vb/log.h"
#include "vb/textfile.h"

namespace validation {

std::string LibraryLogPath() {
    std::string folder = ReportFolder();
    if (::access(folder.c_str(), W_OK) != 0) folder = com::settings::DataFolder();
    return (std::filesystem::path(folder) / "Orvane_Quillar.log").string();
}

void WriteLibraryLog(std::string_view text) {
    try {
        // One entry is one line, whatever the text holds.
        std::string line(text);
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        const std::string path = LibraryLogPath();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        // Windows-1252, as the printing's entries in the same log.
        vb::WriteLog(path, vb::ToCp1252(line));
    } catch (...) {
    }
}

}  // namespace validation
