// What a database error says of the database: the SQLite result code travels
// with the error, and the cause is decided by it, never by the wording (a
// file name may read like a busy error).
#include <sqlite3.h>

#include <cerrno>
#include <functional>

#include "ado/ado_internal.h"
#include "ado_test_util.h"

using namespace adotest;
using com::Ref;

namespace {

// Another connection to the file, as a second program would hold it.
class Holder {
public:
    explicit Holder(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~Holder() { sqlite3_close(db_); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    int Run(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace

TEST_F(AdoDb, AnErrorCarriesSqlitesResultCodeAndItsCauseFollowsIt) {
    const std::string busyName = dir.file("Guias is busy.mdb");
    const std::string notADatabase = dir.file("notes.mdb");
    testsupport::WriteFile(notADatabase, std::string("SQLite format 3", 16) + std::string(4000, 'z'));
    Ref<ado::Connection> c = Open();
    c->Execute("CREATE TABLE t (x)");
    c->Execute("INSERT INTO t VALUES (1)");
    // This handle's own waits end at once: the code after the wait is the same.
    sqlite3* own = c->handle()->db();
    sqlite3_busy_timeout(own, 0);
    std::unique_ptr<Holder> holder;
    sqlite3_stmt* reading = nullptr;

    struct Case {
        const char* what;
        std::function<void()> hold, fails, release;
        int code;  // the primary result code carried
        ado::Cause cause;
    };
    const std::vector<Case> cases = {
        {"another connection writing",
         [&] {
             holder = std::make_unique<Holder>(path);
             ASSERT_EQ(holder->Run("BEGIN IMMEDIATE"), SQLITE_OK);
         },
         [&] { c->Execute("INSERT INTO t VALUES (2)"); }, [&] { holder.reset(); }, SQLITE_BUSY, ado::Cause::InUse},
        // It holds the file so firmly, once it has written, that a connection
        // opened meanwhile cannot even read the schema (this process's
        // handle is closed first, or it could not have written).
        {"another connection in exclusive locking mode",
         [&] {
             c->Close();
             holder = std::make_unique<Holder>(path);
             ASSERT_EQ(holder->Run("PRAGMA locking_mode = EXCLUSIVE; INSERT INTO t VALUES (3)"), SQLITE_OK);
         },
         [&] { Open(); },
         [&] {
             holder.reset();
             c = Open();
             own = c->handle()->db();
             sqlite3_busy_timeout(own, 0);
         },
         SQLITE_BUSY, ado::Cause::InUse},
        // A statement of this handle still reading the table it drops: a
        // fault of this program, never another program's.
        {"this program's own table lock",
         [&] {
             ASSERT_EQ(sqlite3_prepare_v2(own, "SELECT x FROM t", -1, &reading, nullptr), SQLITE_OK);
             ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);
         },
         [&] { c->Execute("DROP TABLE t"); }, [&] { sqlite3_finalize(reading); }, SQLITE_LOCKED, ado::Cause::None},
        {"a missing file named \"... is busy\"", [] {},
         [&] { ado::Connection::New()->Open(ConnString(busyName)); }, [] {}, SQLITE_CANTOPEN,
         ado::Cause::CannotOpen},
        // SQLite's read-only connection answers as it does for a
        // write-protected file (which a test run as root could still write).
        {"a read-only database", [&] { sqlite3_exec(own, "PRAGMA query_only = 1", nullptr, nullptr, nullptr); },
         [&] { c->Execute("INSERT INTO t VALUES (4)"); },
         [&] { sqlite3_exec(own, "PRAGMA query_only = 0", nullptr, nullptr, nullptr); }, SQLITE_READONLY,
         ado::Cause::ReadOnly},
        // A file that may grow no more (the limit cannot go below its size).
        {"a full disk", [&] { sqlite3_exec(own, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr); },
         [&] { c->Execute("INSERT INTO t VALUES (randomblob(100000))"); },
         [&] { sqlite3_exec(own, "PRAGMA max_page_count = 1073741823", nullptr, nullptr, nullptr); }, SQLITE_FULL,
         ado::Cause::DiskFull},
        {"a file that is no database", [] {}, [&] { ado::Connection::New()->Open(ConnString(notADatabase)); },
         [] {}, SQLITE_NOTADB, ado::Cause::Damaged},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.hold();
        const com::Error e = Raised(k.fails);
        k.release();
        EXPECT_NE(e.number(), 0) << "no error";
        EXPECT_EQ(e.nativeError() & 0xff, k.code) << e.description();
        EXPECT_EQ(ado::CauseOf(e), k.cause) << e.description();
    }
}

// On a full disk SQLite in WAL mode answers with an input/output error (of
// its shared memory, of a write); the system's error says the disk is full,
// and so does the code the error carries.
TEST(SqliteCode, AnInputOutputErrorOfAFullDiskIsCarriedAsAFullDisk) {
    struct Case {
        int rc, systemErrno, carried;
    };
    const Case cases[] = {
        {SQLITE_IOERR_SHMSIZE, ENOSPC, SQLITE_FULL}, {SQLITE_IOERR_WRITE, ENOSPC, SQLITE_FULL},
        {SQLITE_IOERR_FSYNC, ENOSPC, SQLITE_FULL},   {SQLITE_IOERR_WRITE, EIO, SQLITE_IOERR_WRITE},
        {SQLITE_BUSY, ENOSPC, SQLITE_BUSY},          {SQLITE_FULL, 0, SQLITE_FULL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ado::CarriedCode(c.rc, c.systemErrno), c.carried) << c.rc << " " << c.systemErrno;
        const com::Error e(ado::E_FAIL, "disk I/O error", "", ado::CarriedCode(c.rc, c.systemErrno));
        EXPECT_EQ(ado::CauseOf(e) == ado::Cause::DiskFull, c.carried == SQLITE_FULL) << c.rc;
    }
}
