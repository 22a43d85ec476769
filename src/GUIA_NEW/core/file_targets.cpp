#include "core/file_targets.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <vector>

#include "ado/ado.h"
#include "com/object.h"
#include "com/registry.h"
#include "com/settings.h"
#include "core/Module1_core.h"
#include "vb/textfile.h"

namespace fs = std::filesystem;

namespace core {

namespace {

[[noreturn]] void RaiseFileError(int errnum) { com::Raise(vb::FileErrorNumber(errnum)); }

// The file a path finally names: symbolic links followed one by one (also
// to a file that is not there), relative paths made absolute.
fs::path FollowLinks(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p.lexically_normal();
}

const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

void RemoveWithCompanions(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    for (const char* suffix : kCompanions) fs::remove(path + suffix, ec);
}

// Removes from `folder` the temporaries of `tag` that no live process holds
// locked (their writer died part-way), with their companion files: "." +
// tag + "-XXXXXX", and "." + name + "." + tag + "-XXXXXX" as earlier
// versions named them.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& tag) {
    const std::regex pattern("\\.(?:.+\\.)?" + tag + "-[A-Za-z0-9]{6}(-journal|-wal|-shm)?");
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    std::vector<fs::path> stale;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::smatch m;
        std::error_code kind;
        if (!std::regex_match(name, m, pattern) || it->is_symlink(kind) || !it->is_regular_file(kind)) continue;
        if (m[1].matched) {
            // A companion whose temporary is gone.
            const std::string base = it->path().string();
            if (!fs::exists(fs::symlink_status(base.substr(0, base.size() - m[1].length())))) stale.push_back(it->path());
            continue;
        }
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) stale.push_back(it->path());
        ::close(fd);
    }
    for (const fs::path& p : stale) RemoveWithCompanions(p.string());
}

// The permissions of a new file: what the process's mask leaves of rw-rw-rw-.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

constexpr int kDeviceWaitMs = 10000;
std::atomic<int> deviceWaitMs{kDeviceWaitMs};

// The program's own files besides the database, by the names they have now.
std::vector<std::string> OwnFiles() {
    const fs::path data = com::settings::DataFolder();
    std::vector<std::string> files = {
        com::settings::IniPath(),
        Module1::ChoicesPath(),
        com::RegistryPath(),
        (data / "OrvanewinZQV.ini").string(),  // the library's stored print settings
    };
    // The logs, each turned over to its .old copy when it grows too large.
    for (const std::string& log : {Module1::LogPath(), (data / "Orvane_Quillar.log").string()}) {
        files.push_back(log);
        files.push_back(fs::path(log).replace_extension(".old").string());
    }
    return files;
}

}  // namespace

std::string LiveDatabase() {
    const std::string source = ado::ConnectionStringValue(Module1::gConnString, "Data Source");
    return source.empty() ? Module1::PathInDirBD(Module1::kDbFileName) : source;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec) return same;
    }
    return fs::weakly_canonical(FollowLinks(a), ec) == fs::weakly_canonical(FollowLinks(b), ec);
}

bool ApplicationFile(const std::string& target) {
    if (target.empty()) return false;
    auto isDatabase = [&](const std::string& database) {
        if (SameFile(target, database)) return true;
        for (const char* suffix : kCompanions)
            if (SameFile(target, database + suffix)) return true;
        return false;
    };
    // The live database, and the database folder's one when that is another file.
    const std::string live = LiveDatabase();
    const std::string inFolder = Module1::PathInDirBD(Module1::kDbFileName);
    if (isDatabase(live) || (inFolder != live && isDatabase(inFolder))) return true;
    for (const std::string& own : OwnFiles())
        if (SameFile(target, own)) return true;
    return false;
}

void SetDeviceWait(int milliseconds) { deviceWaitMs = milliseconds > 0 ? milliseconds : kDeviceWaitMs; }

ReplacingFile::ReplacingFile(const std::string& target, const std::string& tag, bool deviceInPlace) {
    if (target.empty()) com::Raise(52);
    const fs::path file = FollowLinks(target);
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A pipe or a socket would take the text only while a reader waits
        // (opening one with none holds the caller), and never whole; a
        // folder or a disk is no file to write over.
        if (!deviceInPlace || !S_ISCHR(st.st_mode)) com::Raise(75);
        OpenDevice(target);
        return;
    }
    target_ = file.string();
    const fs::path folder = file.parent_path();
    // A name the folder does not take is told before anything is written.
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax > 0 && file.filename().string().size() > static_cast<size_t>(nameMax)) com::Raise(52);
    RemoveStaleTemporaries(folder, tag);
    std::string temp = (folder / ("." + tag + "-XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) RaiseFileError(errno);
    // Held until the temporary is renamed or removed: a temporary nobody
    // holds locked is one whose writer died.
    ::flock(fd, LOCK_EX);
    fd_ = fd;
    path_ = temp;
    temporary_ = true;
}

void ReplacingFile::OpenDevice(const std::string& device) {
    // Opened without waiting (a port whose printer is off holds a plain
    // open), never as the process's terminal; checked again once open, in
    // case the name was given to something else meanwhile.
    const int fd = ::open(device.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RaiseFileError(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        com::Raise(75);
    }
    fd_ = fd;
    target_ = path_ = device;
}

void ReplacingFile::Write(std::string_view bytes) {
    if (fd_ < 0) com::Raise(52);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
            continue;
        }
        if (written == 0) com::Raise(57);  // a device that takes no more
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) RaiseFileError(errno);
        // A device that takes nothing now: wait a while for it, not for ever.
        pollfd ready{fd_, POLLOUT, 0};
        int events = 0;
        do {
            events = ::poll(&ready, 1, deviceWaitMs);
        } while (events < 0 && errno == EINTR);
        if (events < 0) RaiseFileError(errno);
        if (events == 0) com::Raise(57);
    }
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
    if (temporary_) RemoveWithCompanions(path_);
    temporary_ = false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void ReplacingFile::Commit(bool ownerOnly) {
    if (!temporary_) {
        Discard();
        return;
    }
    struct stat st {};
    const mode_t mode =
        ownerOnly ? (S_IRUSR | S_IWUSR) : ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    ::fchmod(fd_, mode);
    if (::fsync(fd_) != 0 || ::rename(path_.c_str(), target_.c_str()) != 0) RaiseFileError(errno);
    temporary_ = false;
    Discard();
    // The new name itself reaches the disk.
    const int dir = ::open(fs::path(target_).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace core
