// The POSIX locks this process holds on a file, as the system lists them
// (/proc/locks): SQLite's locks on a database are such locks, and closing
// any descriptor of the file drops every one of them, which SQLite cannot
// know.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// How many POSIX locks (byte ranges) the process holds on the file at
// `path`; -1 when the system's list cannot be read.
inline int LocksHeldOn(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    std::ifstream list("/proc/locks");
    if (!list) return -1;
    // "1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128": the file by its
    // inode (the device the list names is the file system's own, which a
    // stacked file system hides from stat).
    const std::string inode = ":" + std::to_string(st.st_ino);
    const std::string pid = std::to_string(::getpid());
    int held = 0;
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, owner, where;
        if (!(fields >> number >> kind) || kind == "->") continue;  // a lock waited for, not held
        if (!(fields >> advisory >> access >> owner >> where)) continue;
        if (kind == "POSIX" && owner == pid && where.size() > inode.size() &&
            where.compare(where.size() - inode.size(), inode.size(), inode) == 0)
            ++held;
    }
    return held;
}

}  // namespace testsupport
