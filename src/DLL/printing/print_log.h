// The printing log and the stored per-user print settings.
//
// The log is the library's own: "Orvane_Quillar.log" in the folder the
// library writes its files to (GlobalFrameWork::OutputFolder: the per-user
// data folder, com::settings::DataFolder), or in the data folder when a
// folder set for tests takes no new files. Every entry is one line: the date and time
// ("dd-mm-yyyy hh:nn:ss"), a TAB, the entry as given and CR LF, written in
// Windows-1252. When the log has grown past 2,000,000 bytes it is first
// copied over "Orvane_Quillar.old" and started anew.
//
// The stored print settings are read, never written: the per-user settings
// file "OrvanewinZQV.ini" in the data folder, one section per settings
// section ("Impressao"), one key per setting.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vb/textfile.h"

namespace oq::printing {

inline constexpr const char* kLibraryName = "Orvane_Quillar";
inline constexpr const char* kSettingsApp = "OrvanewinZQV";
inline constexpr const char* kSettingsSection = "Impressao";

// The folder the log goes to: GlobalFrameWork::OutputFolder when new files
// can be made there, else the data folder (created when missing).
std::string LogFolder();
// LogFolder() + "/Orvane_Quillar" ; the log adds ".log", its copy ".old".
std::string LogBasePath();
std::string LogPath();

// The size of a file in bytes, or -1 when there is no such file
// (vb::FileSize).
using vb::FileSize;

// Appends one entry to the log at `logPath`, turning it over first when it
// is too large. Raises 75 (path/file access error) when it cannot write.
void AppendLogLine(const std::string& logPath, const std::string& entry);

// Runs `work`; an error it raises ends it and becomes the log entry
// "<name>-Erro:<description>", handed to `log`. Nothing goes further.
void TrapToLog(const char* name, const std::function<void()>& work,
               const std::function<void(const std::string&)>& log);
// The error's description in such an entry: the text after "-Erro:" (the
// whole entry when it has none).
std::string EntryDescription(const std::string& entry);

// The stored setting `key` of the section, or nullopt when it is absent.
std::string SettingsPath();
std::optional<std::string> StoredSetting(const std::string& section, const std::string& key);

}  // namespace oq::printing
