// How many times SQLite opens a database file, counted in front of SQLite's
// own file system (the default one for the databases opened while the
// object lives), and an opening refused on demand, as when a file cannot be
// opened now.
#pragma once

#include <sqlite3.h>

#include <atomic>

#include "lock_waits.h"

namespace testsupport {

class CountedOpens : private FrontOfSqliteFiles {
public:
    CountedOpens() : FrontOfSqliteFiles("counted-opens") {
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        Install();
    }

    // The openings of a database file (not of its journal or log) so far.
    int Opens() const { return opens_; }
    // While true, every opening of a database file fails as SQLite's does
    // for a file it cannot open (SQLITE_CANTOPEN).
    void Refuse(bool refuse) { refuse_ = refuse; }

private:
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<CountedOpens*>(vfs->pAppData);
        if (flags & SQLITE_OPEN_MAIN_DB) {
            ++self->opens_;
            if (self->refuse_) {
                file->pMethods = nullptr;
                return SQLITE_CANTOPEN;
            }
        }
        return self->real_->xOpen(self->real_, name, file, flags, outFlags);
    }

    std::atomic<int> opens_{0};
    std::atomic<bool> refuse_{false};
};

}  // namespace testsupport
