// The POSIX locks this process holds on a file, as the system lists them
// (/proc/locks): SQLite's locks on a database are such locks, and closing
// any descriptor of the file drops every one of them, which SQLite cannot
// know.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// A byte range of a file locked by this process.
struct LockRange {
    bool write = false;
    unsigned long long first = 0, last = 0;  // last: ULLONG_MAX for "to the file's end"
};

// The POSIX locks the process holds on the file at `path`, each a byte
// range; empty when the file or the system's list cannot be read.
inline std::vector<LockRange> LocksOn(const std::string& path) {
    std::vector<LockRange> held;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return held;
    std::ifstream list("/proc/locks");
    // "1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128": the file by its
    // inode (the device the list names is the file system's own, which a
    // stacked file system hides from stat).
    const std::string inode = ":" + std::to_string(st.st_ino);
    const std::string pid = std::to_string(::getpid());
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, owner, where, first, last;
        if (!(fields >> number >> kind) || kind == "->") continue;  // a lock waited for, not held
        if (!(fields >> advisory >> access >> owner >> where >> first >> last)) continue;
        if (kind == "POSIX" && owner == pid && where.size() > inode.size() &&
            where.compare(where.size() - inode.size(), inode.size(), inode) == 0)
            held.push_back({access == "WRITE", std::stoull(first), last == "EOF" ? ULLONG_MAX : std::stoull(last)});
    }
    return held;
}

// How many POSIX locks (byte ranges) the process holds on the file at
// `path`; -1 when the file cannot be looked at.
inline int LocksHeldOn(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(LocksOn(path).size());
}

// True when the process holds a lock on byte `at` of the file at `path`.
inline bool HoldsLockOn(const std::string& path, unsigned long long at) {
    for (const LockRange& r : LocksOn(path))
        if (r.first <= at && at <= r.last) return true;
    return false;
}

// The locks SQLite's handles of a database in the write-ahead log hold for
// as long as they have it open, whatever their statements take and let go
// meanwhile: the shared lock on the database file (its first byte), which
// keeps another program from taking the database out of the log, and the
// lock on the shared memory's "in use" byte, which keeps another program
// from starting that memory afresh under this one's map of it.
inline constexpr unsigned long long kSqliteSharedByte = 0x40000002ull;
inline constexpr unsigned long long kSqliteSharedMemoryInUseByte = 128;
// What of them the process holds on the database at `path` ("" for both;
// else what it lacks), for a test's message.
inline std::string LastingLocksMissing(const std::string& path) {
    std::string missing;
    if (!HoldsLockOn(path, kSqliteSharedByte)) missing += "the shared lock on the database file; ";
    if (!HoldsLockOn(path + "-shm", kSqliteSharedMemoryInUseByte))
        missing += "the lock on the shared memory's \"in use\" byte; ";
    return missing;
}

}  // namespace testsupport
