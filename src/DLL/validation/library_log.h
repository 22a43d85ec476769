// The library's log as the guide service writes it: Orvane_Quillar.log in
// the folder the validation reports go to (the library's folder when it
// takes new files, else the per-user data folder), one time-stamped line per
// call. Writing it never fails the caller.
#pragma once

#include <string>
#include <string_view>

namespace validation {

std::string LibraryLogPath();
void WriteLibraryLog(std::string_view text);

}  // namespace validation
