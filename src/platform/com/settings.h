// Where the settings file lives, and its values as the program and the
// library take them. Both read the same file from the same place, so they can
// never open different databases:
//   1. the folder named by $QUILLAROS_HOME, when that variable is set;
//   2. else the program's own folder, when the file is there;
//   3. else $XDG_CONFIG_HOME/quillaros (~/.config/quillaros).
#pragma once

#include <cstddef>
#include <string>

namespace com::settings {

inline constexpr const char* kIniFileName = "Orvane_Quillar.Ini";
inline constexpr const char* kSection = "Quillaro";
// The database password's default, used when the settings file has no
// DBPassword key (the value the earlier versions used).
inline constexpr const char* kDefaultDbPassword = "QRW7315";
// Every value is taken with at most kValueBuffer - 1 (399) characters.
inline constexpr size_t kValueBuffer = 400;

// The message both the program and the library show when the settings give
// no connection string, and its title.
inline constexpr const char* kIniErrorText =
    "Erro na leitura do ficheiro INI.\r\nSaia da aplicação e verifique a existencia do mesmo.";
inline constexpr const char* kIniErrorTitle = "Doro Quillaros";

// Folder of the running program (/proc/self/exe), found once.
std::string ProgramFolder();
// The data folder: $QUILLAROS_HOME, else $XDG_CONFIG_HOME/quillaros.
std::string DataFolder();
// Full path of the settings file, by the order above.
std::string IniPath();

// The values of section Quillaro.
struct Values {
    std::string conn;      // Conn, "" when absent
    std::string dirBD;     // DirBD, "" when absent
    std::string password;  // DBPassword, kDefaultDbPassword when absent
};

// The values of the settings file at IniPath() as it stands. The last values
// read are kept with the file's identity (device, inode, size, modification
// and change times): an unchanged file is not read again, a changed,
// replaced, removed or newly created one is. A file changed less than two
// seconds before it was last read is read again each time (its times may not
// yet tell a second change within the same clock tick), but parsed again
// only when its bytes differ. Safe to call from several threads.
Values Read();

// Conn followed by the password clause
// ("<Conn>;Jet OLEDB:Database Password=<password>;"); "" when Conn is empty.
std::string ConnectionString(const Values& values);

}  // namespace com::settings
