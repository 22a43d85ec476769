#include "validation/library_log.h"

#include <string>

#include "printing/print_log.h"

namespace validation {

void WriteLibraryLog(std::string_view text) {
    try {
        // One entry is one line, whatever the text holds.
        std::string line(text);
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        oq::printing::AppendLogLine(oq::printing::LogPath(), line);
    } catch (...) {
        // The log never fails the check that writes it.
    }
}

}  // namespace validation
