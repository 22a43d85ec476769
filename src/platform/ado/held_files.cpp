// The files SQLite holds: which files the data layer's SQLite handles have
// open (SqliteHold), the files SQLite keeps beside each, and the head of a
// file read without opening any of them (ReadFileHead). Why: ado_internal.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ado/ado_internal.h"

namespace ado {

namespace fs = std::filesystem;

namespace {

// The files SQLite handles of the process hold (ado_internal.h, SqliteHold),
// by device and inode. Made once and never destroyed: a handle may end while
// the process's static objects are being destroyed.
struct HeldFile {
    int handles = 0;
    bool sharedMemoryReadOnly = false;
    // Descriptors of ours that came to the file, or to a file SQLite keeps
    // beside it, while it was held (ReadFileHead): closed once no handle
    // holds it.
    std::vector<int> descriptors;
    // The names SQLite was given for the file, each with the number of
    // holds that gave it: SQLite names the files it keeps beside it after
    // them.
    std::map<std::string, int> names;
};
using FileKey = std::pair<unsigned long long, unsigned long long>;
FileKey KeyOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}
std::mutex& HeldMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::map<FileKey, HeldFile>& Held() {
    static auto* held = new std::map<FileKey, HeldFile>;
    return *held;
}

// The files SQLite keeps beside a database, named after the name it was
// given: the write-ahead log, the log's shared memory (on which it holds
// locks of its own) and the rollback journal.
constexpr const char* kKeptBeside[] = {"-wal", "-shm", "-journal"};

// The held file that the file `st` is, or that keeps it beside itself (by
// identity: a hard link or any spelling of the path names the same file);
// null for none. `*companion` tells which. Called with HeldMutex() locked.
HeldFile* HolderOf(const struct stat& st, bool* companion) {
    *companion = false;
    const auto it = Held().find(KeyOf(st));
    if (it != Held().end()) return &it->second;
    for (auto& [key, file] : Held())
        for (const auto& [name, holds] : file.names)
            for (const char* suffix : kKeptBeside) {
                struct stat beside {};
                if (::stat((name + suffix).c_str(), &beside) == 0 && KeyOf(beside) == KeyOf(st)) {
                    *companion = true;
                    return &file;
                }
            }
    return nullptr;
}

}  // namespace

std::string NameForSqlite(const std::string& path) {
    std::error_code ec;
    fs::path canonical = fs::canonical(fs::path(path), ec);
    if (!ec) return canonical.string();
    canonical = fs::absolute(fs::path(path), ec);
    return ec ? path : canonical.lexically_normal().string();
}

bool KeptBesideAHeldFile(const struct stat& st) {
    std::lock_guard<std::mutex> lock(HeldMutex());
    bool companion = false;
    return HolderOf(st, &companion) && companion;
}

SqliteHold::SqliteHold(std::string name, const struct stat& file, bool sharedMemoryReadOnly)
    : held_(true), device_(KeyOf(file).first), inode_(KeyOf(file).second), name_(std::move(name)) {
    std::lock_guard<std::mutex> lock(HeldMutex());
    HeldFile& f = Held()[{device_, inode_}];
    if (f.handles++ == 0) f.sharedMemoryReadOnly = sharedMemoryReadOnly;
    ++f.names[name_];
}

SqliteHold::~SqliteHold() { Leave(); }

SqliteHold::SqliteHold(SqliteHold&& other) noexcept
    : held_(std::exchange(other.held_, false)),
      device_(other.device_),
      inode_(other.inode_),
      name_(std::move(other.name_)) {}

SqliteHold& SqliteHold::operator=(SqliteHold&& other) noexcept {
    if (this != &other) {
        Leave();
        held_ = std::exchange(other.held_, false);
        device_ = other.device_;
        inode_ = other.inode_;
        name_ = std::move(other.name_);
    }
    return *this;
}

void SqliteHold::Leave() noexcept {
    if (!held_) return;
    held_ = false;
    std::lock_guard<std::mutex> lock(HeldMutex());
    const auto it = Held().find({device_, inode_});
    if (it == Held().end()) return;
    const auto name = it->second.names.find(name_);
    if (name != it->second.names.end() && --name->second == 0) it->second.names.erase(name);
    if (--it->second.handles > 0) return;
    // No SQLite handle of ours has the file open now: closing these drops
    // no lock of theirs.
    for (int fd : it->second.descriptors) ::close(fd);
    Held().erase(it);
}

bool SharedMemoryHeldReadOnly(const struct stat& file) {
    std::lock_guard<std::mutex> lock(HeldMutex());
    const auto it = Held().find(KeyOf(file));
    return it != Held().end() && it->second.sharedMemoryReadOnly;
}

FileHead ReadFileHead(const std::string& path, size_t n) {
    using Kind = FileHead::Kind;
    FileHead head;
    const auto failed = [&](Kind kind) {
        head.kind = kind;
        head.error = errno;
        return head;
    };
    // No hold starts or ends meanwhile: a file not held when looked at is
    // opened by no handle of ours before its descriptor is closed, and the
    // names of the files SQLite keeps beside the held ones stay known.
    std::lock_guard<std::mutex> lock(HeldMutex());
    // What is no regular file (a pipe, a device, a folder) is never opened:
    // even an open that does not wait would be a reader of a pipe, which a
    // program writing to it takes for one. The descriptor is checked again,
    // for a path replaced between the two.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return failed(Kind::CannotOpen);
    if (!S_ISREG(st.st_mode)) return head;
    bool companion = false;
    if (HolderOf(st, &companion)) {
        head.kind = companion ? Kind::HeldCompanion : Kind::HeldDatabase;
        return head;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failed(Kind::CannotOpen);
    // The name came to a held file, or to one SQLite keeps beside a held
    // file, after the look (and SQLite may open that one at any time):
    // closing the descriptor would drop the handles' locks on it.
    const auto keptOpen = [&](const struct stat& now) {
        HeldFile* holder = HolderOf(now, &companion);
        if (!holder) return false;
        holder->descriptors.push_back(fd);
        head.kind = companion ? Kind::HeldCompanion : Kind::HeldDatabase;
        head.bytes.clear();
        return true;
    };
    if (::fstat(fd, &st) != 0) {
        const FileHead unknown = failed(Kind::CannotOpen);
        ::close(fd);
        return unknown;
    }
    if (keptOpen(st)) return head;
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return head;
    }
    head.bytes.resize(n);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, head.bytes.data() + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            head.bytes.clear();
            failed(Kind::CannotRead);
            break;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    if (head.kind != Kind::CannotRead) {
        head.bytes.resize(got);
        head.kind = Kind::Read;
    }
    // Looked at again just before the descriptor is closed: a name made
    // one of SQLite's files meanwhile (a file renamed into the place of a
    // log's) keeps it open too.
    if (keptOpen(st)) return head;
    ::close(fd);
    return head;
}

void RaiseUnreadable(const std::string& path, bool reading, int error, const char* source) {
    RaiseAdo(E_FAIL,
             std::string(reading ? "Could not read" : "Could not open") + " the database '" + path +
                 "': " + std::strerror(error) + ".",
             source, CarriedCode(reading ? SQLITE_IOERR_READ : SQLITE_CANTOPEN, error));
}

std::optional<std::string> FileStartUnlessHeld(const std::string& path, size_t n) {
    FileHead head = ReadFileHead(path, n);
    if (head.kind == FileHead::Kind::HeldDatabase || head.kind == FileHead::Kind::HeldCompanion) return std::nullopt;
    return std::move(head.bytes);
}

}  // namespace ado
