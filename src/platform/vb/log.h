// The log writer: one time-stamped line per call, appended to a text file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vb {

// Above this size (in bytes) the log is copied to its ".old" file and
// started anew before the next line is written.
inline constexpr uintmax_t kLogRotateBytes = 2000000;

// Appends "dd-mm-yyyy hh:nn:ss" (vb::Now), a TAB, the text as given and
// CR LF to the file, creating it when absent. When the file is larger than
// kLogRotateBytes it is first copied over the file of the same path with the
// extension ".old" and emptied, so it then holds only the new line. Any
// failure is swallowed: writing the log never breaks the caller.
void WriteLog(const std::string& logPath, std::string_view text);

}  // namespace vb
