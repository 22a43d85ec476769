// How long SQLite waits for other programs' locks, counted without waiting:
// while a LockWaits lives, the databases opened in the process sleep through
// SQLite's own file system, whose sleep this replaces by adding the time
// asked for to a count and coming back at once. SQLite's wait for a lock
// (its busy handler) takes its steps by the time it asked for, not by the
// clock, so a wait of five seconds counts 5,000 ms and takes none.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>

namespace testsupport {

// SQLite's own file system with some of its calls replaced (the derived
// class sets them in vfs_), the default one for the databases opened while
// it lives.
class FrontOfSqliteFiles {
public:
    FrontOfSqliteFiles(const FrontOfSqliteFiles&) = delete;
    FrontOfSqliteFiles& operator=(const FrontOfSqliteFiles&) = delete;

protected:
    explicit FrontOfSqliteFiles(const char* name) : real_(sqlite3_vfs_find(nullptr)), vfs_(*real_) {
        vfs_.zName = name;
        vfs_.pNext = nullptr;
    }
    ~FrontOfSqliteFiles() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // Called by the derived class once it has replaced the calls it replaces.
    void Install() { sqlite3_vfs_register(&vfs_, 1); }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
};

class LockWaits : private FrontOfSqliteFiles {
public:
    LockWaits() : FrontOfSqliteFiles("counted-waits") {
        vfs_.xSleep = &Sleep;
        Install();
    }

    // The milliseconds of the waits since the last Reset.
    int64_t WaitedMs() const { return waitedUs() / 1000; }
    void Reset() { waitedUs() = 0; }

private:
    static std::atomic<int64_t>& waitedUs() {
        static std::atomic<int64_t> us{0};
        return us;
    }
    static int Sleep(sqlite3_vfs*, int microseconds) {
        waitedUs() += microseconds;
        return microseconds;
    }
};

}  // namespace testsupport
