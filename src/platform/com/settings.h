// Where the settings file lives. The program and the library read the same
// file from the same place, so they can never open different databases:
//   1. the folder named by $QUILLAROS_HOME, when that variable is set;
//   2. else the program's own folder, when the file is there;
//   3. else $XDG_CONFIG_HOME/quillaros (~/.config/quillaros).
#pragma once

#include <string>

namespace com::settings {

inline constexpr const char* kIniFileName = "Orvane_Quillar.Ini";
inline constexpr const char* kSection = "Quillaro";
// The database password's default, used when the settings file has no
// DBPassword key (the value the earlier versions used).
inline constexpr const char* kDefaultDbPassword = "QRW7315";

// Folder of the running program (/proc/self/exe).
std::string ProgramFolder();
// The data folder: $QUILLAROS_HOME, else $XDG_CONFIG_HOME/quillaros.
std::string DataFolder();
// Full path of the settings file, by the order above.
std::string IniPath();

}  // namespace com::settings
