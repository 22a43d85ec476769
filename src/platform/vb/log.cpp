/*
 * Appends one time-stamped line to a log file, first copying a log grown past kLogRotateBytes to
 * its ".old" file and truncating it.
 */
#include "vb/log.h"

#include <filesystem>
#include <fstream>

#include "vb/datetime.h"
#include "vb/format.h"

namespace vb {

namespace fs = std::filesystem;

void WriteLog(const std::string& logPath, std::string_view text) {
    try {
        std::error_code ec;
        std::ios::openmode mode = std::ios::binary | std::ios::app;
        // An absent file sets ec and skips rotation; appending then creates it.
        const uintmax_t size = fs::file_size(logPath, ec);
        if (!ec && size > kLogRotateBytes) {
            fs::path old(logPath);
            old.replace_extension(".old");
            fs::copy_file(logPath, old, fs::copy_options::overwrite_existing, ec);
            // When the copy fails the line is dropped, so the log is never truncated before its
            // content is saved.
            if (ec) return;
            mode = std::ios::binary | std::ios::trunc;
        }
        std::string line = Format(com::Variant(Now()), "dd-mm-yyyy hh:nn:ss");
        line += '\t';
        line += text;
        line += "\r\n";
        std::ofstream f(logPath, mode);
        if (!f) return;
        f.write(line.data(), static_cast<std::streamsize>(line.size()));
    } catch (...) {
        // The log must never break its caller.
    }
}

}  // namespace vb
