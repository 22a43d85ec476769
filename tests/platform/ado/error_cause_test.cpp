// What a database error says of the database: the SQLite result code travels
// with the error, and the cause is decided by it, never by the wording (a
// file name may read like a busy error).
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "ado/ado_internal.h"
#include "ado_test_util.h"
#include "another_program.h"
#include "lock_waits.h"
#include "process_locks.h"
#include "unwritable_folder.h"
#include "vb/convert.h"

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

// A database file the system does not let this program open, or read, is
// no damaged file: when its first bytes cannot be read to tell what it is,
// the error says what failed, with the system's words for the log, and its
// cause is that: the file could not be opened (this account may not read
// it; the process has no descriptor left), or reading it failed (as on a
// disk that fails; here a file of the system whose first bytes cannot be
// read).
TEST_F(AdoDb, AFileThatCannotBeOpenedOrReadIsNotTakenForADamagedOne) {
    namespace fs = std::filesystem;
    const auto opening = [](const std::string& file) {
        return Raised([&] { ado::Connection::New()->Open(ConnString(file)); });
    };
    struct Case {
        const char* what;
        std::function<com::Error()> opens;
        int code, systemError;
        ado::Cause cause;
    };
    std::vector<Case> cases = {
        {"this account may not read it",
         [&] {
             const std::string folder = dir.file("locked");
             fs::create_directory(folder);
             // A file of its own that it made unreadable (root, which reads
             // any file, acts as another account meanwhile).
             testsupport::UnwritableFolder account(folder, testsupport::UnwritableFolder::FilesOnly);
             const std::string file = folder + "/data.db";
             testsupport::WriteFile(file, std::string("SQLite format 3", 16));
             fs::permissions(file, fs::perms::none, fs::perm_options::replace);
             return opening(file);
         },
         SQLITE_CANTOPEN, EACCES, ado::Cause::CannotOpen},
        {"a read that fails", [&] { return opening("/proc/self/mem"); }, SQLITE_IOERR_READ, EIO,
         ado::Cause::InputOutput},
    };
    if (!kSanitizersRunTime)
        cases.push_back({"no descriptor left",
                         [&] {
                             std::optional<com::Error> e;
                             WithFreeDescriptors(0, [&] { e = opening(path); });
                             return *e;
                         },
                         ado::kTooManyOpenFilesCode, EMFILE, ado::Cause::TooManyOpenFiles});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const com::Error e = k.opens();
        EXPECT_EQ(ado::CauseOf(e), k.cause) << e.description();
        EXPECT_EQ(e.nativeError(), k.code) << e.description();
        EXPECT_NE(e.description().find(std::strerror(k.systemError)), std::string::npos) << e.description();
    }
    // The database itself opens as ever.
    EXPECT_NO_THROW(Open()->Close());
}

// What stands under the live database's name and is no database of ours is
// told by what it is, wherever it is met: a connection's opening and the
// look taken without opening it as a database (CauseOfDatabaseFile, which
// the program's start asks). Nothing is written to any of them, nor made
// beside them. A file whose first page is not an SQLite database's (cut
// short, overwritten) is damaged before SQLite reads it. The sentences name
// the file, and the damaged one's advises a backup, never the compaction,
// which refuses a damaged database.
TEST_F(AdoDb, WhatIsNoDatabaseOfOursIsToldByWhatItIsWithNothingWrittenToIt) {
    namespace fs = std::filesystem;
    const std::string ours = testsupport::ReadFile(path);
    const auto file = [&](const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(dir.file(name), bytes);
        return dir.file(name);
    };
    const std::string folder = dir.file("folder.mdb");
    fs::create_directory(folder);
    std::string other = dir.file("other.db");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notas (texto TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    struct Case {
        std::string path;
        ado::Cause cause;
    } cases[] = {
        {folder, ado::Cause::Folder},
        {file("empty.mdb", ""), ado::Cause::EmptyFile},
        {file("earlier.mdb", testsupport::ReadFile(std::string(OQ_FIXTURES_DIR) + "/import/Tarvelas200_5_3_10.mdb")),
         ado::Cause::EarlierVersion},
        {file("text.mdb", "Lista de clientes\n"), ado::Cause::Damaged},
        {file("header-only.mdb", ours.substr(0, 100)), ado::Cause::Damaged},
        {file("first-page-overwritten.mdb", ours.substr(0, 100) + std::string(ours.size() - 100, 'z')),
         ado::Cause::Damaged},
        {other, ado::Cause::OtherProgram},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        const bool isFolder = fs::is_directory(k.path);
        const std::string before = isFolder ? std::string() : testsupport::ReadFile(k.path);
        EXPECT_EQ(ado::CauseOfDatabaseFile(k.path), k.cause);
        const com::Error e = Raised([&] { ado::Connection::New()->Open(ConnString(k.path)); });
        EXPECT_EQ(ado::CauseOf(e), k.cause) << e.description();
        const std::string sentence = ado::CauseText(k.cause, k.path);
        EXPECT_NE(sentence.find("\"" + k.path + "\""), std::string::npos) << sentence;
        if (isFolder) {
            EXPECT_TRUE(fs::is_empty(k.path));
        } else {
            EXPECT_EQ(testsupport::ReadFile(k.path), before) << "the file was written";
        }
        for (const char* beside : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(k.path + beside)) << beside;
    }
    // A file in the write-ahead log's mode that no program has open (no log
    // beside it) is looked at as it stands: the look makes no log's files
    // beside it, for another program's database as for ours.
    const std::string logged = dir.file("logged.db");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(logged.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE notas (texto TEXT)", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_EQ(testsupport::ReadFile(logged).substr(18, 2), std::string("\x02\x02", 2));
    for (const auto& [file, cause] : {std::pair{logged, ado::Cause::OtherProgram}, std::pair{path, ado::Cause::None}}) {
        SCOPED_TRACE(file);
        const std::string before = testsupport::ReadFile(file);
        ASSERT_FALSE(fs::exists(file + "-wal"));
        EXPECT_EQ(ado::CauseOfDatabaseFile(file), cause);
        EXPECT_EQ(testsupport::ReadFile(file), before);
        for (const char* beside : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(file + beside)) << beside;
    }

    // Damage where neither the header nor the list of tables lies (the last
    // page, an index's) is told by the look too, which reads every page;
    // the file is left as it is.
    const std::string hurt = dir.file("index-damaged.mdb");
    fs::copy_file(path, hurt);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(hurt.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE notas (texto TEXT); "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                               "INSERT INTO notas SELECT printf('nota %d', i) FROM n; "
                               "CREATE INDEX notas_texto ON notas (texto)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // In the log's mode and open in no program, as the live database is
    // between two runs.
    std::string bytes = testsupport::ReadFile(hurt);
    ASSERT_EQ(bytes.substr(18, 2), std::string("\x02\x02", 2));
    ASSERT_FALSE(fs::exists(hurt + "-wal"));
    const std::size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    ASSERT_GT(bytes.size(), 3 * pageSize);
    std::fill(bytes.end() - static_cast<std::ptrdiff_t>(pageSize), bytes.end(), 'z');
    testsupport::WriteFile(hurt, bytes);
    EXPECT_EQ(ado::CauseOfDatabaseFile(hurt), ado::Cause::Damaged);
    EXPECT_EQ(testsupport::ReadFile(hurt), bytes);
    for (const char* beside : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(hurt + beside)) << beside;

    const std::string damaged = ado::CauseText(ado::Cause::Damaged, path);
    EXPECT_EQ(damaged.find("Compactar"), std::string::npos) << damaged;
    EXPECT_NE(damaged.find("cópia de segurança"), std::string::npos) << damaged;
    // Our own database is ours, and is no other cause.
    EXPECT_EQ(ado::CauseOfDatabaseFile(path), ado::Cause::None);
    EXPECT_NO_THROW(Open()->Close());
    // A missing file is told by its opening, which cannot find it.
    EXPECT_EQ(ado::CauseOfDatabaseFile(dir.file("missing.mdb")), ado::Cause::None);
    EXPECT_EQ(ado::CauseOf(Raised([&] { ado::Connection::New()->Open(ConnString(dir.file("missing.mdb"))); })),
              ado::Cause::CannotOpen);
}

// The start's look reads every page of a database of ours that no program
// has open (no log beside it) as the file stands, without SQLite's locks
// (immutable). Another program that opens the file, writes and closes it
// meanwhile (its close copies its log into the file) changes pages under
// the look: what the look then finds is no damage of the file, and a sound
// database is never told as damaged (which would have the clerk put the
// latest backup in its place).
TEST_F(AdoDb, ASoundDatabaseAnotherProgramWritesWhileItIsLookedAtIsNotToldAsDamaged) {
    // Some megabytes of ours, in the log's mode, open in no program.
    testsupport::AnotherProgram other(path);
    ASSERT_EQ(other.Run("CREATE TABLE notas (n INTEGER PRIMARY KEY, texto TEXT); "
                        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 300000) "
                        "INSERT INTO notas SELECT i, printf('nota %08d de um cliente', i) FROM k; "
                        "CREATE INDEX notas_texto ON notas (texto)")
                  .rc,
              SQLITE_OK);
    ASSERT_EQ(testsupport::ReadFile(path).substr(18, 2), std::string("\x02\x02", 2));
    ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
    ASSERT_EQ(ado::CauseOfDatabaseFile(path), ado::Cause::None);

    // The other program writes as each look begins: it opens the file (no
    // log is beside it when the look starts), changes some rows, and closes
    // it again, which copies its log into the file while the look reads.
    std::atomic<int> looks{0};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int seen = 0; !done;) {
            while (!done && looks.load() == seen) std::this_thread::yield();
            seen = looks.load();
            if (done) break;
            const int from = 1 + (seen * 7919) % 299000;
            other.Run("UPDATE notas SET texto = texto || '-alterada' WHERE n BETWEEN " + std::to_string(from) +
                      " AND " + std::to_string(from + 500));
        }
    });
    int tries = 0;
    bool damaged = false;
    while (!damaged && tries < 100) {
        ++tries;
        ++looks;
        damaged = ado::CauseOfDatabaseFile(path) == ado::Cause::Damaged;
    }
    done = true;
    writer.join();
    EXPECT_FALSE(damaged) << "told as damaged at look " << tries;
    // It is sound all the same.
    EXPECT_EQ(other.Run("PRAGMA quick_check").text, "ok");
    EXPECT_EQ(ado::CauseOfDatabaseFile(path), ado::Cause::None);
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

// A file SQLite could not open, or read or write, says the system's cause
// in its text; when that cause is that no descriptor was left (the
// process's limit, or the system's), so does the code the error carries.
TEST(SqliteCode, AFileSqliteCouldNotOpenIsToldByTheSystemsCause) {
    struct Case {
        int rc, systemErrno, carried;
        ado::Cause cause;
        const char* text;
    };
    const Case cases[] = {
        {SQLITE_CANTOPEN, EMFILE, ado::kTooManyOpenFilesCode, ado::Cause::TooManyOpenFiles,
         "unable to open database file: Too many open files"},
        {SQLITE_CANTOPEN, ENFILE, ado::kTooManyOpenFilesCode, ado::Cause::TooManyOpenFiles,
         "unable to open database file: Too many open files in system"},
        {SQLITE_IOERR_SHMOPEN, EMFILE, ado::kTooManyOpenFilesCode, ado::Cause::TooManyOpenFiles,
         "unable to open database file: Too many open files"},
        {SQLITE_CANTOPEN, ENOENT, SQLITE_CANTOPEN, ado::Cause::CannotOpen,
         "unable to open database file: No such file or directory"},
        {SQLITE_CANTOPEN, 0, SQLITE_CANTOPEN, ado::Cause::CannotOpen, "unable to open database file"},
        {SQLITE_IOERR_READ, EIO, SQLITE_IOERR_READ, ado::Cause::InputOutput,
         "unable to open database file: Input/output error"},
        {SQLITE_BUSY, EMFILE, SQLITE_BUSY, ado::Cause::InUse, "unable to open database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rc) + " " + std::to_string(c.systemErrno));
        EXPECT_EQ(ado::CarriedCode(c.rc, c.systemErrno), c.carried);
        EXPECT_EQ(ado::CauseOf(com::Error(ado::E_FAIL, "", "", ado::CarriedCode(c.rc, c.systemErrno))), c.cause);
        EXPECT_EQ(ado::SqliteText("unable to open database file", c.rc, c.systemErrno), c.text);
    }
}

// With too few descriptors left, a database opens, or is refused with the
// system's cause, in its text and in its code, wherever the opening failed:
// our look at the file's head, SQLite's own opening of the file, or of the
// write-ahead log's files beside it; never as a file that may be missing.
TEST_F(AdoDb, TooFewDescriptorsLeftAreToldAsSuchWhereverTheOpeningFails) {
    if (kSanitizersRunTime) GTEST_SKIP() << "the sanitizers' run time needs descriptors of its own";
    Open()->Close();  // the write-ahead log made, and gone with the last handle
    std::set<std::string> refusedBy;
    for (int free = 0; free <= 4; ++free) {
        SCOPED_TRACE(std::to_string(free) + " descriptors left");
        std::optional<com::Error> refused;
        WithFreeDescriptors(free, [&] {
            try {
                Ref<ado::Connection> c = Open();
                c->Query("SELECT count(*) FROM sqlite_master");
                c->Close();
            } catch (const com::Error& e) {
                refused = e;
            }
        });
        if (!refused) continue;
        EXPECT_EQ(ado::CauseOf(*refused), ado::Cause::TooManyOpenFiles) << refused->description();
        EXPECT_EQ(refused->nativeError(), ado::kTooManyOpenFilesCode) << refused->description();
        EXPECT_NE(refused->description().find(std::strerror(EMFILE)), std::string::npos) << refused->description();
        refusedBy.insert(refused->description().find("unable to open database file") != std::string::npos
                             ? "SQLite"
                             : "our look");
    }
    EXPECT_EQ(refusedBy, (std::set<std::string>{"SQLite", "our look"}));
    EXPECT_NO_THROW(Open()->Close());
}

namespace {

// A file system whose disk fills up on demand, as SQLite meets a full disk:
// a write fails with an input/output error and the system's error says the
// disk is full (ENOSPC). It stands in front of SQLite's own file system,
// which does the rest, and is the default one while it lives.
class FillingDisk : private testsupport::FrontOfSqliteFiles {
public:
    FillingDisk() : FrontOfSqliteFiles("filling-disk") {
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xGetLastError = &LastError;
        Install();
    }

    void Fill(bool full) { full_ = full; }

private:
    // Our file, followed by SQLite's own file that it passes every call to.
    struct File {
        sqlite3_file base;
        FillingDisk* disk;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real(); }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* disk = static_cast<FillingDisk*>(vfs->pAppData);
        File* file = Of(f);
        file->disk = disk;
        const int rc = disk->real_->xOpen(disk->real_, name, file->real(), flags, outFlags);
        file->base.pMethods = file->real()->pMethods ? &kMethods : nullptr;
        return rc;
    }
    static int LastError(sqlite3_vfs* vfs, int n, char* text) {
        auto* disk = static_cast<FillingDisk*>(vfs->pAppData);
        return disk->full_ ? ENOSPC : disk->real_->xGetLastError(disk->real_, n, text);
    }

    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (Of(f)->disk->full_) return SQLITE_IOERR_WRITE;
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    }

    static constexpr sqlite3_io_methods kMethods = {
        3,
        [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
        [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), d, n, o); },
        &Write,
        [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); },
        [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); },
        [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
        [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
        [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
            return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
        },
        [](sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
    };

    bool full_ = false;
};

}  // namespace

// The whole way a full disk takes, from SQLite's answer to the error the
// caller gets: a write that fails on a full disk is raised as a full disk.
TEST_F(AdoDb, AWriteThatFindsTheDiskFullIsRaisedAsAFullDisk) {
    FillingDisk disk;
    {
        Ref<ado::Connection> c = Open();
        c->Execute("CREATE TABLE t (x)");
        // A page cache of a few pages: the insert writes its pages to the
        // file as it goes, as one larger than the memory does.
        c->Execute("PRAGMA cache_size = 2");
        disk.Fill(true);
        const com::Error e = Raised([&] {
            c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                       "INSERT INTO t SELECT randomblob(4000) FROM n");
        });
        disk.Fill(false);
        EXPECT_EQ(e.nativeError() & 0xff, SQLITE_FULL) << e.description() << " (" << e.nativeError() << ")";
        EXPECT_EQ(ado::CauseOf(e), ado::Cause::DiskFull) << e.description();
        EXPECT_EQ(Count(*c, "t"), 0) << "nothing written";
    }
}

// A read run again to learn why one that waited failed waits no second
// time: within NoLockWait another program's lock is told at once, also by
// a handle opened meanwhile, and the handles wait again once it ends.
// ReadThrough reads a statement through and tells how many rows it gave.
TEST_F(AdoDb, WithinNoLockWaitAnotherProgramsLockIsToldAtOnce) {
    testsupport::LockWaits waits;
    {
        Ref<ado::Connection> c = Open();
        c->Execute("CREATE TABLE t (x)");
        c->Execute("INSERT INTO t VALUES (1), (2), (3)");
        EXPECT_EQ(ado::ReadThrough(*c, "SELECT x FROM t WHERE x > ?", {Variant(1)}), 2);
        EXPECT_EQ(Raised([&] { ado::ReadThrough(*c, "SELECT y FROM t"); }).nativeError(), SQLITE_ERROR);
        auto wait = [&] { return vb::CLng(c->Query("PRAGMA busy_timeout")->Value(0)); };
        {
            ado::NoLockWait once;
            EXPECT_EQ(wait(), 0);
        }
        EXPECT_EQ(wait(), 5000);
        c->Close();
    }
    // It holds the file so firmly, once it has written, that a connection
    // opened meanwhile cannot even read the schema.
    Holder other(path);
    ASSERT_EQ(other.Run("PRAGMA locking_mode = EXCLUSIVE; INSERT INTO t VALUES (4)"), SQLITE_OK);
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once ? "within NoLockWait" : "without");
        std::optional<ado::NoLockWait> scope;
        if (once) scope.emplace();
        waits.Reset();
        const com::Error e = Raised([&] { Open(); });
        EXPECT_EQ(ado::CauseOf(e), ado::Cause::InUse) << e.description();
        EXPECT_EQ(waits.WaitedMs(), once ? 0 : 5000);
    }
}

// A NoLockWait scope gives every handle back the wait it had before the
// scope, whatever it was, also after nested scopes; a handle opened within
// the scope gets the wait any handle starts with.
TEST_F(AdoDb, NoLockWaitGivesEveryHandleBackTheWaitItHad) {
    Ref<ado::Connection> c = Open();
    auto wait = [](ado::Connection& conn) { return vb::CLng(conn.Query("PRAGMA busy_timeout")->Value(0)); };
    const std::string other = dir.file("other.db");
    ado::CreateDatabase(other, kPassword);
    for (const int32_t had : {250, 0, 5000, 60000}) {
        SCOPED_TRACE(had);
        c->Execute("PRAGMA busy_timeout = " + std::to_string(had));
        ASSERT_EQ(wait(*c), had);
        Ref<ado::Connection> opened;
        {
            ado::NoLockWait outer;
            {
                ado::NoLockWait inner;
                EXPECT_EQ(wait(*c), 0);
            }
            EXPECT_EQ(wait(*c), 0) << "the outer scope still lives";
            opened = ado::Connection::New();
            opened->Open(ConnString(other));
            EXPECT_EQ(wait(*opened), 0);
        }
        EXPECT_EQ(wait(*c), had);
        EXPECT_EQ(wait(*opened), 5000);
        opened->Close();
    }
}

// A database file that may only be read (another account's, 644, in a
// folder every account writes; or the account's own, 444) is opened
// read-only, and SQLite keeps a handle so for its life. Once the file may be
// written, a connection's next transaction or command outside a transaction
// opens the file afresh: a save tried again after the file was mended works
// without closing any window, the connections that only read go on, and
// each writes at its next try.
TEST_F(AdoDb, AFileThatCanBeWrittenAgainIsWrittenWithoutClosingAnything) {
    // As the library saves: a transaction, rolled back when it fails.
    const auto save = [](ado::Connection& c, int x) {
        c.BeginTrans();
        try {
            c.Execute("INSERT INTO t VALUES (?)", {Variant(x)});
            c.CommitTrans();
        } catch (...) {
            c.RollbackTrans();
            throw;
        }
    };
    using testsupport::UnwritableFolder;
    for (const UnwritableFolder::Kept kind : {UnwritableFolder::FilesOnly, UnwritableFolder::OwnFiles}) {
        SCOPED_TRACE(kind == UnwritableFolder::FilesOnly ? "another account's file" : "the account's own file");
        const std::string file = DatabaseInAFolder(kind == UnwritableFolder::FilesOnly ? "another" : "own");
        const std::string folder = std::filesystem::path(file).parent_path();
        Ref<ado::Connection> saving = ado::Connection::New(), listing = ado::Connection::New();
        Ref<ado::Connection> beside = ado::Connection::New();
        {
            UnwritableFolder files(folder, kind);
            saving->Open(ConnString(file));
            listing->Open(ConnString(file));
            beside->OpenBeside(*saving);
            EXPECT_EQ(Count(*listing, "t"), 0);
            for (ado::Connection* c : {saving.get(), listing.get()}) {
                EXPECT_EQ(ado::CauseOf(Raised([&] { save(*c, 1); })), ado::Cause::ReadOnly);
                EXPECT_EQ(ado::CauseOf(Raised([&] { c->Execute("INSERT INTO t VALUES (1)"); })), ado::Cause::ReadOnly);
            }
            // A transaction open on the handle when the file is mended decides
            // for every connection on it until it ends: nothing is opened afresh
            // under it.
            listing->BeginTrans();
            files.MendFiles();
            EXPECT_EQ(ado::CauseOf(Raised([&] { saving->Execute("INSERT INTO t VALUES (1)"); })), ado::Cause::ReadOnly);
            EXPECT_EQ(saving->handle(), listing->handle());
            listing->RollbackTrans();
            save(*saving, 2);
            EXPECT_EQ(Column0(*listing, "SELECT x FROM t"), (std::vector<std::string>{Describe(Variant(int32_t{2}))}));
            listing->Execute("INSERT INTO t VALUES (3)");
            // A save whose parts write on connections opened beside it, each
            // within the transaction of the first.
            saving->BeginTrans();
            beside->BeginTrans();
            beside->Execute("INSERT INTO t VALUES (4)");
            beside->CommitTrans();
            saving->RollbackTrans();
            EXPECT_EQ(Count(*saving, "t"), 2) << "the part was rolled back with the whole";
        }
        for (ado::Connection* c : {saving.get(), listing.get(), beside.get()}) c->Close();
    }
}

// The account's own database made read-only (444): SQLite makes the log's
// -wal and -shm beside it with the file's permissions, 444, and a handle
// that cannot write them opens them read-only. Once the account mends its
// file (644, the file alone), a save writes, in the same window and after
// every window was closed (the read-only handles leave the log's files as
// they were): the log's files the account owns get the file's permissions
// before SQLite opens them, those SQLite would make them with now. Windows
// opened again while the file was still read-only found a -shm they could
// only read, which SQLite keeps so for every handle of the file in the
// process: a save says so, and writes once those windows are closed.
TEST_F(AdoDb, TheAccountsOwnFileMendedIsWrittenWhateverItsLogsFilesWereMadeWith) {
    using testsupport::UnwritableFolder;
    enum When { InTheSameWindow, OpenedAgainAfterTheMend, OpenedAgainBeforeTheMend };
    for (const When when : {InTheSameWindow, OpenedAgainAfterTheMend, OpenedAgainBeforeTheMend}) {
        SCOPED_TRACE(when == InTheSameWindow          ? "in the same window"
                     : when == OpenedAgainAfterTheMend ? "opened again after every window was closed"
                                                       : "opened again before the file was mended");
        const std::string file = DatabaseInAFolder(std::to_string(when));
        const std::string folder = std::filesystem::path(file).parent_path();
        Ref<ado::Connection> saving = ado::Connection::New(), listing = ado::Connection::New();
        const auto open = [&] {
            saving->Open(ConnString(file));
            listing->Open(ConnString(file));
        };
        const auto close = [&] {
            saving->Close();
            listing->Close();
        };
        {
            UnwritableFolder files(folder, UnwritableFolder::OwnFiles);
            open();
            EXPECT_EQ(Count(*listing, "t"), 0);
            EXPECT_EQ(ado::CauseOf(Raised([&] { saving->Execute("INSERT INTO t VALUES (1)"); })), ado::Cause::ReadOnly);
            if (when != InTheSameWindow) {
                close();
                ASSERT_TRUE(std::filesystem::exists(file + "-shm"));
            }
            if (when == OpenedAgainBeforeTheMend) open();
            // The account mends its own file, the file alone.
            std::filesystem::permissions(file, std::filesystem::perms(0644), std::filesystem::perm_options::replace);
            if (when == OpenedAgainAfterTheMend) open();
            if (when == OpenedAgainBeforeTheMend) {
                EXPECT_EQ(ado::CauseOf(Raised([&] { saving->Execute("INSERT INTO t VALUES (1)"); })),
                          ado::Cause::SharedMemoryReadOnly);
                close();
                open();
            }
            EXPECT_NO_THROW(saving->Execute("INSERT INTO t VALUES (1)"));
            EXPECT_EQ(Count(*listing, "t"), 1);
            for (const char* companion : {"-wal", "-shm"}) {
                std::error_code ec;
                const auto status = std::filesystem::status(file + companion, ec);
                if (!ec) {
                    EXPECT_EQ(status.permissions(), std::filesystem::perms(0644)) << companion;
                }
            }
        }
        close();
    }
}

// Of the log's files the account owns, only one it cannot write is given
// the file's permissions, those SQLite gives the files it makes (read and
// write bits only, never the file's set-user-id, set-group-id or sticky
// bits); one it can write is left as it is. The change is made with no
// descriptor of the file that could drop the locks the process's handles
// hold on it (a read-only handle has the file and its -shm open): those
// SQLite holds for as long as it has the file open stay, and another
// program cannot take the database out of the write-ahead log.
TEST_F(AdoDb, OnlyTheLogsFilesThatCannotBeWrittenAreGivenTheFilesReadAndWriteBits) {
    namespace fs = std::filesystem;
    const std::string file = DatabaseInAFolder("own");
    testsupport::AnotherProgram other(file);
    Ref<ado::Connection> reading = ado::Connection::New(), saving = ado::Connection::New();
    const auto step = [&] {
        testsupport::UnwritableFolder files(fs::path(file).parent_path(), testsupport::UnwritableFolder::OwnFiles);
        reading->Open(ConnString(file));
        EXPECT_EQ(Count(*reading, "t"), 0);
        ASSERT_TRUE(fs::exists(file + "-shm"));
        ASSERT_TRUE(fs::exists(file + "-wal"));
        ASSERT_EQ(testsupport::LastingLocksMissing(file), "") << "the read-only handle holds its locks";
        fs::permissions(file, fs::perms(0644) | fs::perms::set_uid, fs::perm_options::replace);
        fs::permissions(file + "-shm", fs::perms(0600), fs::perm_options::replace);
        saving->Open(ConnString(file));  // the file opened afresh
        EXPECT_NE(saving->handle(), reading->handle());
        EXPECT_EQ(fs::status(file + "-wal").permissions(), fs::perms(0644));
        EXPECT_EQ(fs::status(file + "-shm").permissions(), fs::perms(0600)) << "it could be written";
        // Asked before another program may take the shared memory for its own.
        ASSERT_EQ(testsupport::LastingLocksMissing(file), "");
        const testsupport::AnotherProgram::Answer mode = other.Run("PRAGMA journal_mode = DELETE");
        EXPECT_NE(mode.rc, SQLITE_OK) << "another program took the database out of the log: " << mode.text;
    };
    step();
    if (reading->State() == ado::adStateOpen) reading->Close();
    if (saving->State() == ado::adStateOpen) saving->Close();
}

// The same file while another account's program has it open: that program
// made the log's shared memory (-shm) with the file's permissions then
// (644), and this account cannot write it. SQLite keeps that memory
// read-only for every handle of the file in the process while one is open,
// and the file opened afresh cannot be written either, however the file's
// permissions are mended. A save says so, not that the file can only be
// read (it can be written), and what helps: closing this program's windows
// that use the database, and then the other program (the last program to
// close the database removes the log's files). The connection keeps its
// handle, and the file is not opened afresh at every write.
TEST_F(AdoDb, AFileWhoseSharedMemoryIsAnotherAccountsTellsItAndKeepsItsHandle) {
    Open()->Execute("CREATE TABLE t (x)");  // the file is in the write-ahead log
    testsupport::AnotherProgram other(path);
    using testsupport::UnwritableFolder;
    struct Case {
        const char* what;
        std::function<void(UnwritableFolder&)> mend, afterwards;
    };
    const std::vector<Case> cases = {
        {"the file made writable while the other program has it open",
         [&](UnwritableFolder& files) { files.MendFile(path); }, [&](UnwritableFolder&) { other.Close(); }},
        {"every file made writable once the other program has ended",
         [&](UnwritableFolder& files) {
             other.Close();
             files.MendFiles();
         },
         [](UnwritableFolder&) {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Another account's program has the file open, and writes, before
        // this one opens it.
        ASSERT_EQ(other.Open("INSERT INTO t VALUES (9)").rc, SQLITE_OK);
        ASSERT_TRUE(std::filesystem::exists(path + "-shm"));
        Ref<ado::Connection> saving = ado::Connection::New();
        {
            UnwritableFolder files(dir.path(), UnwritableFolder::FilesOnly);
            saving->Open(ConnString(path));
            const int64_t rows = Count(*saving, "t");
            k.mend(files);
            const ado::Handle* opened = saving->handle().get();
            for (int i = 0; i < 2; ++i) {
                const com::Error e = Raised([&] { saving->Execute("INSERT INTO t VALUES (1)"); });
                EXPECT_EQ(ado::CauseOf(e), ado::Cause::SharedMemoryReadOnly) << e.description();
                EXPECT_EQ(saving->handle().get(), opened) << "the handle is kept";
                EXPECT_FALSE(opened->mayReopen) << "and not opened afresh again";
            }
            // This program's windows closed, then the other program.
            saving->Close();
            k.afterwards(files);
            saving->Open(ConnString(path));
            saving->Execute("INSERT INTO t VALUES (2)");
            EXPECT_EQ(Count(*saving, "t"), rows + 1);
            saving->Close();
        }
    }
}

// A connection whose Open failed keeps why: every later use that needs the
// database tries the Open again and, while the cause lasts, raises the same
// error, its number, text and SQLite code (a record object keeps such a
// connection and reports it at its first use), never that the connection is
// closed (3704) or unusable (3709); once the cause is gone, the use is done. The
// folder's case is a clerk's: the folder and database of another account,
// where the write-ahead log cannot be made and not even a read can be done.
TEST_F(AdoDb, AConnectionWhoseOpenFailedRaisesItsCauseAtEveryUse) {
    Open()->Execute("CREATE TABLE t (x)");  // the file is in the write-ahead log
    const std::string missing = dir.file("missing.db");
    struct Failure {
        const char* what;
        std::function<std::unique_ptr<testsupport::UnwritableFolder>()> make;
        std::string path;
        ado::Cause cause;
    };
    const std::vector<Failure> failures = {
        {"a folder the log cannot be made in", [&] { return std::make_unique<testsupport::UnwritableFolder>(dir.path()); },
         path, ado::Cause::FolderReadOnly},
        {"a file that is not there", [] { return nullptr; }, missing, ado::Cause::CannotOpen},
    };
    com::Error opening(0, "");
    struct Use {
        const char* what;
        std::function<void(const Ref<ado::Connection>&)> use;
    };
    const std::vector<Use> uses = {
        {"Execute", [](const Ref<ado::Connection>& c) { c->Execute("INSERT INTO t VALUES (1)"); }},
        {"Query", [](const Ref<ado::Connection>& c) { c->Query("SELECT x FROM t"); }},
        {"Execute by name", [](const Ref<ado::Connection>& c) { com::Get(Variant(c), "Execute", {Variant("SELECT 1")}); }},
        {"BeginTrans", [](const Ref<ado::Connection>& c) { c->BeginTrans(); }},
        {"CommitTrans", [](const Ref<ado::Connection>& c) { c->CommitTrans(); }},
        {"FirstOnHandle", [](const Ref<ado::Connection>& c) { c->FirstOnHandle("work"); }},
        {"ReadThrough", [](const Ref<ado::Connection>& c) { ado::ReadThrough(*c, "SELECT x FROM t"); }},
        {"a recordset opened on it",
         [](const Ref<ado::Connection>& c) {
             Ref<ado::Recordset> rs = ado::Recordset::New();
             rs->putref_ActiveConnection(c);
             rs->put_Source("SELECT x FROM t");
             rs->Open();
         }},
        {"a connection opened beside it, then used",
         [&](const Ref<ado::Connection>& c) {
             Ref<ado::Connection> beside = ado::Connection::New();
             EXPECT_EQ(Raised([&] { beside->OpenBeside(*c); }).nativeError(), opening.nativeError());
             beside->Query("SELECT x FROM t");
         }},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        Ref<ado::Connection> c = ado::Connection::New();
        {
            const auto folder = f.make();
            opening = Raised([&] { c->Open(ConnString(f.path)); });
            ASSERT_EQ(ado::CauseOf(opening), f.cause) << opening.description();
            for (const Use& u : uses) {
                const com::Error e = Raised([&] { u.use(c); });
                EXPECT_EQ(e.number(), opening.number()) << u.what << ": " << e.description();
                EXPECT_EQ(e.description(), opening.description()) << u.what;
                EXPECT_EQ(e.nativeError(), opening.nativeError()) << u.what;
            }
        }
        // Closing what is not open stays the caller's slip.
        EXPECT_EQ(Raised([&] { c->Close(); }).number(), ado::adErrObjectClosed);
        if (f.path == path) {
            // The cause gone (the folder can be written again), the next use
            // opens the connection again and is done: a record that keeps
            // it recovers.
            // A connection opened beside it tries that Open again, as its
            // own, and is opened; so is the connection at its next use.
            Ref<ado::Connection> beside = ado::Connection::New();
            beside->OpenBeside(*c);
            EXPECT_EQ(beside->State(), ado::adStateOpen);
            EXPECT_EQ(beside->Query("SELECT x FROM t")->RecordCount(), 0);
            beside->Close();
            EXPECT_EQ(c->Query("SELECT x FROM t")->RecordCount(), 0);
            EXPECT_EQ(c->State(), ado::adStateOpen);
        } else {
            // While it lasts, each use tries again and raises it again.
            EXPECT_EQ(ado::CauseOf(Raised([&] { c->Query("SELECT x FROM t"); })), f.cause);
            c->Open(ConnString(path));  // an Open that succeeds forgets the failure
        }
        c->Close();
        EXPECT_EQ(Raised([&] { c->Query("SELECT x FROM t"); }).number(), ado::adErrObjectClosed);
    }
}
