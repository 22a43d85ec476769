// The library's log as the guide service writes it: the same
// Orvane_Quillar.log as the printing's (see printing/print_log.h), one
// time-stamped line per call. Writing it never fails the caller.
#pragma once

#include <string_view>

namespace validation {

void WriteLibraryLog(std::string_view text);

}  // namespace validation
