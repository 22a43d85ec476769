#include "com/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "vb/ini.h"

namespace fs = std::filesystem;

namespace com::settings {

std::string ProgramFolder() {
    // The running program's file does not change while it runs.
    static const std::string folder = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : exe.parent_path().string();
    }();
    return folder;
}

std::string DataFolder() {
    if (const char* h = std::getenv("QUILLAROS_HOME"); h && *h) return h;
    fs::path base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) base = x;
    else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".config";
    else base = fs::current_path();
    return (base / "quillaros").string();
}

std::string IniPath() {
    if (const char* h = std::getenv("QUILLAROS_HOME"); h && *h) return (fs::path(h) / kIniFileName).string();
    const std::string& prog = ProgramFolder();
    if (!prog.empty()) {
        const std::string beside = (fs::path(prog) / kIniFileName).string();
        struct stat st {};
        if (::stat(beside.c_str(), &st) == 0) return beside;
    }
    return (fs::path(DataFolder()) / kIniFileName).string();
}

namespace {

// What tells whether a file changed since it was read.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp StampOf(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.changed = st.st_ctim;
    return s;
}

// The whole file; false when it cannot be read. Only regular files are
// opened (never blocking on a pipe).
bool ReadBytes(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.clear();
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return n == 0;
}

Values Parse(const std::string& bytes) {
    Values v;
    v.conn = vb::ProfileStringFromText(bytes, kSection, "Conn", "", kValueBuffer);
    v.dirBD = vb::ProfileStringFromText(bytes, kSection, "DirBD", "", kValueBuffer);
    v.password = vb::ProfileStringFromText(bytes, kSection, "DBPassword", kDefaultDbPassword, kValueBuffer);
    return v;
}

// Seconds a change must be in the past before the file's times alone are
// trusted to tell the next one (the clock of file times runs in ticks of a
// few milliseconds; some file systems keep whole seconds).
constexpr time_t kSettleSeconds = 2;

struct Cache {
    std::mutex mutex;
    std::string path;  // "" until the first read (IniPath() is never "")
    FileStamp stamp;
    bool settled = false;  // the stamp alone tells a change
    std::string bytes;
    bool readable = false;
    Values values;
};

Cache& TheCache() {
    static Cache c;
    return c;
}

}  // namespace

Values Read() {
    const std::string path = IniPath();
    const FileStamp stamp = StampOf(path);
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.path == path && c.stamp == stamp && (c.settled || !stamp.exists)) return c.values;

    std::string bytes;
    const bool readable = stamp.exists && ReadBytes(path, bytes);
    if (c.path != path || readable != c.readable || bytes != c.bytes)
        c.values = readable ? Parse(bytes) : Parse(std::string());
    c.path = path;
    c.stamp = stamp;
    c.readable = readable;
    c.bytes = std::move(bytes);
    const time_t now = std::time(nullptr);
    const time_t latest = std::max(stamp.modified.tv_sec, stamp.changed.tv_sec);
    c.settled = readable && now - latest >= kSettleSeconds;
    return c.values;
}

std::string ConnectionString(const Values& values) {
    if (values.conn.empty()) return {};
    return values.conn + ";Jet OLEDB:Database Password=" + values.password + ";";
}

}  // namespace com::settings
