/*
 * Picks the folder for the library's log, appends timestamped lines to it, and reads stored
 * settings from the per-user ini file. LogFolder feeds LogBasePath and LogPath. AppendLogLine
 * takes any path, and callers pass LogPath(). TrapToLog turns an error raised by a piece of work
 * into a "<name>-Erro:<text>" entry, and EntryDescription splits that text back out. StoredSetting
 * reads through SettingsPath; nothing here writes the settings file.
 */
#include "printing/print_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "com/object.h"
#include "com/settings.h"
#include "ruletables/GlobalFrameWork.h"
#include "vb/datetime.h"
#include "vb/format.h"
#include "vb/ini.h"
#include "vb/log.h"
#include "vb/textfile.h"

namespace oq::printing {

namespace fs = std::filesystem;

namespace {

// A folder counts only when the name is non-empty, it exists, it is a directory, and the process
// may both create files in it and enter it.
bool IsWritableFolder(const std::string& folder) {
    struct stat st {};
    return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

constexpr int32_t kErrFileAccess = 75;

}  // namespace

std::string LogFolder() {
    const std::string out = GlobalFrameWork::OutputFolder();
    if (IsWritableFolder(out)) return out;
    const std::string data = com::settings::DataFolder();
    std::error_code ec;
    // A failure to create the data folder is ignored here, and the folder is returned anyway. A
    // later write to it then raises in AppendLogLine.
    fs::create_directories(data, ec);
    return data;
}

std::string LogBasePath() { return (fs::path(LogFolder()) / kLibraryName).string(); }

std::string LogPath() { return LogBasePath() + ".log"; }

void AppendLogLine(const std::string& logPath, const std::string& entry) {
    std::ios::openmode mode = std::ios::binary | std::ios::app;
    // FileSize gives -1 for a missing file, so a new log is never turned over. On turnover the
    // copy is made first, and a failed copy raises before the log is touched. Then trunc replaces
    // app, so this entry starts the fresh log.
    if (FileSize(logPath) > static_cast<int64_t>(vb::kLogRotateBytes)) {
        fs::path old(logPath);
        old.replace_extension(".old");
        std::error_code ec;
        fs::copy_file(logPath, old, fs::copy_options::overwrite_existing, ec);
        if (ec) com::Raise(kErrFileAccess, {}, "WriteLog");
        mode = std::ios::binary | std::ios::trunc;
    }
    std::string line = vb::Format(com::Variant(vb::Now()), "dd-mm-yyyy hh:nn:ss");
    line += '\t';
    line += entry;
    line += "\r\n";
    // The whole line is converted, the date and CR LF included, so every byte written is
    // Windows-1252.
    const std::string bytes = vb::ToCp1252(line);
    std::ofstream f(logPath, mode);
    if (!f) com::Raise(kErrFileAccess, {}, "WriteLog");
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    // Checking again after close catches write errors that only show when the buffer is flushed.
    if (!f) com::Raise(kErrFileAccess, {}, "WriteLog");
}

void TrapToLog(const char* name, const std::function<void()>& work,
               const std::function<void(const std::string&)>& log) {
    std::string entry;
    try {
        work();
        // On success nothing is logged. Exceptions of other types are not caught and leave this
        // function.
        return;
    } catch (const com::Error& e) {
        entry = std::string(name) + "-Erro:" + e.description();
    } catch (const std::exception& e) {
        entry = std::string(name) + "-Erro:" + e.what();
    }
    log(entry);
}

std::string EntryDescription(const std::string& entry) {
    static const std::string kMark = "-Erro:";
    const size_t at = entry.find(kMark);
    // Cuts at the first mark, so "Print-Erro:Disk full" gives "Disk full".
    return at == std::string::npos ? entry : entry.substr(at + kMark.size());
}

std::string SettingsPath() {
    return (fs::path(com::settings::DataFolder()) / (std::string(kSettingsApp) + ".ini")).string();
}

std::optional<std::string> StoredSetting(const std::string& section, const std::string& key) {
    // A default no stored value can hold tells an absent key from an empty one.
    static const std::string kAbsent = "\x01\x02";
    std::string v = vb::GetPrivateProfileString(section, key, kAbsent, SettingsPath(), 32768);
    // Only the sentinel default comes back for a missing key, so an empty stored value still
    // returns "".
    if (v == kAbsent) return std::nullopt;
    return v;
}

}  // namespace oq::printing
