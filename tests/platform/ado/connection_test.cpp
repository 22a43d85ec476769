// Connection: connection string, opening with the password verifier,
// statements with bound parameters, provider errors and the nesting
// transactions over the shared handle.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "ado/ado_internal.h"
#include "ado/jet.h"
#include "ado_test_util.h"
#include "another_program.h"
#include "another_programs_lock.h"
#include "counted_opens.h"
#include "file_opens.h"
#include "lock_waits.h"
#include "process_locks.h"
#include "unwritable_folder.h"
#include "vb/datetime.h"

using namespace adotest;
using com::Error;
using com::Ref;

// ---------------------------------------------------------------- connection string

TEST(AdoConnectionString, FindsValuesByKey) {
    struct Case {
        const char* text;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Provider=X;Data Source=/tmp/a.db;", "Data Source", "/tmp/a.db"},
        {"data source = /tmp/a b.db ;", "DATA SOURCE", "/tmp/a b.db"},
        {";;Data Source=a.db;;Jet OLEDB:Database Password=QRW7315;", "Jet OLEDB:Database Password", "QRW7315"},
        {"Jet  OLEDB:Database   Password=pw", "jet oledb:database password", "pw"},
        {"Data Source=\"/tmp/x;y.db\";Mode=1", "Data Source", "/tmp/x;y.db"},
        {"Data Source='it''s.db'", "Data Source", "it's.db"},
        {"Data Source=a.db;Data Source=b.db", "Data Source", "b.db"},
        {"Provider=X;garbage;Data Source=a.db", "Data Source", "a.db"},
        {"Provider=X", "Data Source", ""},
        {"", "Data Source", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ado::ConnectionStringValue(c.text, c.key), c.expected) << c.text << " / " << c.key;
}

// ---------------------------------------------------------------- creating and opening

TEST(AdoCreateDatabase, CreatesOwnerOnlyFileAndRefusesAnExistingOne) {
    testsupport::TempDir dir;
    const std::string path = dir.file("new.db");
    ado::CreateDatabase(path, "pw");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string before = testsupport::ReadFile(path);
    Error e = Raised([&] { ado::CreateDatabase(path, "other"); });
    EXPECT_EQ(e.number(), ado::E_FAIL);
    EXPECT_EQ(testsupport::ReadFile(path), before);
    // The first password still opens it.
    auto c = ado::Connection::New();
    c->Open(ConnString(path, "pw"));
    EXPECT_EQ(c->State(), ado::adStateOpen);
}

TEST_F(AdoDb, OpensWithTheRightPasswordOnly) {
    auto good = Open();
    EXPECT_EQ(good->State(), ado::adStateOpen);
    EXPECT_EQ(good->DataSource(), path);

    // Also refused while the physical handle is already open.
    for (const std::string& wrong : {std::string("pw9'x-secret"), std::string(""), std::string("Wrong-Guess-77")}) {
        auto c = ado::Connection::New();
        Error e = Raised([&] { c->Open(ConnString(path, wrong)); });
        EXPECT_EQ(e.number(), ado::DB_SEC_E_AUTH_FAILED) << wrong;
        EXPECT_EQ(e.description(), "Not a valid password.");
        if (!wrong.empty()) {
            EXPECT_EQ(std::string(e.what()).find(wrong), std::string::npos);
        }
        EXPECT_EQ(c->State(), ado::adStateClosed);
    }
    good->Close();

    // And when it is not.
    auto c = ado::Connection::New();
    EXPECT_EQ(Raised([&] { c->Open(ConnString(path, "nope")); }).number(), ado::DB_SEC_E_AUTH_FAILED);
    EXPECT_EQ(c->State(), ado::adStateClosed);
}

// Another program's SQLite database under the live database's name: it
// lacks the verifier's table every database of ours holds from its start,
// and is refused as opened, before anything is written to it: its journal's
// mode stays (bytes 18 and 19 of its header), its change counter too, and a
// log another program left beside it is not checkpointed into it. A new
// database of ours, with no table but the verifier's (as quillar-mkdb
// starts one), opens.
TEST(AdoOpen, AnotherProgramsDatabaseIsRefusedWithNothingWrittenToIt) {
    testsupport::TempDir dir;
    // Another program's database, made and left by SQLite itself.
    const auto made = [&](const std::string& name, const char* sql, bool leaveItsLog = false) {
        const std::string path = dir.file(name);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        if (leaveItsLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
        return path;
    };
    const std::vector<std::string> others = {
        made("notes.db", "CREATE TABLE notas (id INTEGER PRIMARY KEY, texto TEXT); INSERT INTO notas (texto) VALUES ('x')"),
        made("settings.db", "PRAGMA user_version = 7"),  // no table at all
        // In the write-ahead log, with rows still in the log it left.
        made("logged.db",
             "PRAGMA journal_mode = WAL; CREATE TABLE t (a); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)", true),
        // In the write-ahead log, closed: its log went with its program.
        made("closed.db", "PRAGMA journal_mode = WAL; CREATE TABLE t (a); INSERT INTO t VALUES (1)"),
    };
    ASSERT_FALSE(std::filesystem::exists(others[3] + "-wal"));
    ASSERT_GT(std::filesystem::file_size(others[2] + "-wal"), 0u);
    for (const std::string& path : others) {
        SCOPED_TRACE(path);
        const std::string before = testsupport::ReadFile(path);
        const bool logged = std::filesystem::exists(path + "-wal");
        const std::string logBefore = logged ? testsupport::ReadFile(path + "-wal") : std::string();
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto c = ado::Connection::New();
            const Error e = Raised([&] { c->Open(ConnString(path)); });
            EXPECT_EQ(e.number(), ado::E_FAIL);
            EXPECT_EQ(e.nativeError(), ado::kOtherProgramCode);
            EXPECT_EQ(ado::CauseOf(e), ado::Cause::OtherProgram);
            EXPECT_NE(e.description().find("'" + path + "'"), std::string::npos) << e.description();
            EXPECT_EQ(c->State(), ado::adStateClosed);
            // A use of the unopened connection says the same.
            EXPECT_EQ(ado::CauseOf(Raised([&] { c->Query("SELECT 1"); })), ado::Cause::OtherProgram);
        }
        EXPECT_EQ(ado::CauseOfDatabaseFile(path), ado::Cause::OtherProgram);
        EXPECT_EQ(testsupport::ReadFile(path), before) << "the file was written";
        if (logged) {
            EXPECT_EQ(testsupport::ReadFile(path + "-wal"), logBefore) << "its log was checkpointed";
        } else {
            for (const char* beside : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(std::filesystem::exists(path + beside)) << beside;
        }
    }
    // Still in its rollback journal: bytes 18 and 19 of its header.
    EXPECT_EQ(testsupport::ReadFile(others[0]).substr(18, 2), std::string("\x01\x01", 2));

    const std::string ours = dir.file("ours.db");
    ado::CreateDatabase(ours, kPassword);
    auto c = ado::Connection::New();
    c->Open(ConnString(ours));
    EXPECT_EQ(c->State(), ado::adStateOpen);
    EXPECT_EQ(ado::CauseOfDatabaseFile(ours), ado::Cause::None);
}

TEST(AdoOpen, FailuresNameTheFileAndNeverThePassword) {
    testsupport::TempDir dir;
    const std::string missing = dir.file("missing.db");
    const std::string text = dir.file("notes.txt");
    const std::string empty = dir.file("empty.db");
    testsupport::WriteFile(text, "This is not a database, it is a rather long text file with words in it.\n");
    testsupport::WriteFile(empty, "");
    const std::string fake = dir.file("fake.db");
    testsupport::WriteFile(fake, std::string("SQLite format 3", 16) + std::string(4000, '\x5a'));
    const std::string pw = "TopSecret123";

    struct Case {
        std::string connectionString;
        int32_t number;
        std::string description;
    } cases[] = {
        {ConnString(missing, pw), ado::E_FAIL, "Could not find file '" + missing + "'."},
        {ConnString(text, pw), ado::E_FAIL, "Unrecognized database format '" + text + "'."},
        {ConnString(empty, pw), ado::E_FAIL,
         "The database '" + empty + "' is an empty file (0 bytes); nothing was written to it."},
        {ConnString(fake, pw), ado::E_FAIL, "Unrecognized database format '" + fake + "'."},
        {ConnString(dir.path().string(), pw), ado::E_FAIL,
         "The database '" + dir.path().string() + "' is a folder, not a file."},
        {"Provider=X;Jet OLEDB:Database Password=" + pw, ado::E_FAIL, ""},
        // A malformed string that leaves the password inside the file name.
        {"Data Source=" + missing + " Jet OLEDB:Database Password=" + pw, ado::E_FAIL, ""},
    };
    for (const Case& c : cases) {
        auto conn = ado::Connection::New();
        Error e = Raised([&] { conn->Open(c.connectionString); });
        EXPECT_EQ(e.number(), c.number) << c.connectionString;
        if (!c.description.empty()) {
            EXPECT_EQ(e.description(), c.description);
        }
        EXPECT_FALSE(e.description().empty());
        EXPECT_EQ(e.description().find(pw), std::string::npos) << e.description();
        EXPECT_EQ(conn->State(), ado::adStateClosed);
    }
    // Open never creates a database, nor touches the files it refuses.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(testsupport::ReadFile(empty), "");
}

TEST_F(AdoDb, OpenTwiceAndCloseTwiceRaise) {
    auto c = Open();
    EXPECT_EQ(Raised([&] { c->Open(ConnString(path)); }).number(), ado::adErrObjectOpen);
    c->Close();
    Error e = Raised([&] { c->Close(); });
    EXPECT_EQ(e.number(), ado::adErrObjectClosed);
    EXPECT_EQ(e.description(), "Operation is not allowed when the object is closed.");
}

// Opening a database reads its first bytes once, to tell an SQLite file
// from a Jet one (every opening of the file's bytes by our own code is one
// that could drop the process's locks, were the file held): beyond what
// SQLite's own opening takes, one opening of the file. A file in the
// write-ahead log's mode that no program has open (as ours is between two
// runs) is also looked at through SQLite, read-only, before it is opened
// for writing, which would make the log's files beside it were it another
// program's.
TEST_F(AdoDb, OpeningReadsTheFilesHeadOnce) {
    const auto opensDuring = [&](const std::function<void()>& f) { return testsupport::OpensDuring(path, f); };
    const int bySqlite = opensDuring([&] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    });
    ASSERT_EQ(testsupport::ReadFile(path).substr(18, 2), std::string("\x02\x02", 2));
    ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_EQ(opensDuring([&] { Open()->Close(); }), bySqlite + 1 + bySqlite);
    // Open in this process: a new connection shares its handle, and opens
    // nothing of the file.
    auto held = Open();
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    EXPECT_EQ(opensDuring([&] { Open()->Close(); }), 0);
}

// The program's own work on the file beside the connections (a backup, a
// compaction) holds the file as the connections' handles do: nothing of
// ours reads its bytes while it is open.
TEST_F(AdoDb, AFileOpenedWithSqliteItselfIsHeldUntilClosed) {
    int rc = -1;
    std::shared_ptr<sqlite3> db = ado::OpenSqliteHeld(path, SQLITE_OPEN_READONLY, &rc);
    ASSERT_EQ(rc, SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(ado::FileStartUnlessHeld(path, 16), std::nullopt);
    db.reset();
    EXPECT_EQ(ado::FileStartUnlessHeld(path, 16), std::optional<std::string>(std::string("SQLite format 3", 16)));
}

TEST_F(AdoDb, OneHandlePerFileSharedAndReleasedWithTheLastConnection) {
    auto a = Open();
    auto b = Open();
    ASSERT_TRUE(a->handle());
    EXPECT_EQ(a->handle(), b->handle());
    std::weak_ptr<ado::Handle> weak = a->handle();
    a->Close();
    EXPECT_FALSE(weak.expired());
    b->Close();
    EXPECT_TRUE(weak.expired());

    // A file replaced under the same name gets a handle of its own.
    auto old = Open();
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    ado::CreateDatabase(path, "second");
    auto fresh = Open("second");
    EXPECT_NE(fresh->handle(), old->handle());
    old->Close();

    // Another thread has a handle of its own.
    auto c = Open("second");
    ado::Handle* other = nullptr;
    std::thread([&] {
        auto d = Open("second");
        other = d->handle().get();
    }).join();
    EXPECT_NE(other, c->handle().get());
}

// The planner's statistics are kept as SQLite advises for a program that
// keeps its database for years: when the last connection of a file closes,
// the tables whose indexes the planner looked at and that have no (or
// outgrown) statistics are measured; the others are left alone.
TEST_F(AdoDb, ClosingTheLastConnectionMeasuresTheTablesTheQueriesSearched) {
    auto setup = Open();
    setup->Execute("CREATE TABLE searched (k INTEGER, d TEXT)");
    setup->Execute("CREATE INDEX searched_d ON searched (d)");
    setup->Execute("CREATE TABLE untouched (k INTEGER, d TEXT)");
    setup->Execute("CREATE INDEX untouched_d ON untouched (d)");
    setup->BeginTrans();
    for (int i = 0; i < 500; ++i) {
        const std::string day = "2026-01-" + std::to_string(10 + i % 20);
        setup->Execute("INSERT INTO searched (k, d) VALUES (?, ?)", {i, day});
        setup->Execute("INSERT INTO untouched (k, d) VALUES (?, ?)", {i, day});
    }
    setup->CommitTrans();
    setup->Close();

    auto a = Open();
    auto b = Open();
    EXPECT_EQ(a->Query("SELECT k FROM searched WHERE d >= ? AND d < ?", {"2026-01-12", "2026-01-14"})->RecordCount(),
              50);
    a->Close();
    auto measured = [&](const char* table) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        int rows = -1;
        if (sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_stat1 WHERE tbl = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) rows = sqlite3_column_int(st, 0);
        } else {
            rows = 0;  // no statistics table at all
        }
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return rows;
    };
    EXPECT_EQ(measured("searched"), 0) << "another connection still has the file open";
    b->Close();
    EXPECT_EQ(measured("searched"), 1);
    EXPECT_EQ(measured("untouched"), 0);
}

// ---------------------------------------------------------------- Execute

TEST_F(AdoDb, ExecuteBindsEachKindOfValue) {
    auto c = Open();
    c->Execute("CREATE TABLE p (v)");  // no declared type: values stay as bound
    const com::Date when = *vb::FromIso("2024-02-29 13:45:10");
    struct Case {
        Variant value;
        const char* stored;  // as SQLite's quote() shows it
    } cases[] = {
        {Variant(), "NULL"},
        {Variant::Null(), "NULL"},
        {Variant(int16_t{7}), "7"},
        {Variant(int32_t{-123456}), "-123456"},
        {Variant(true), "1"},
        {Variant(false), "0"},
        {Variant(2.5f), "2.5"},
        {Variant(0.125), "0.125"},
        {Variant(com::Currency{123450}), "12.345"},
        {Variant(when), "'2024-02-29 13:45:10'"},
        {Variant("It's \"quoted\"; DROP TABLE p; --"), "'It''s \"quoted\"; DROP TABLE p; --'"},
        {Variant(""), "''"},
    };
    for (const Case& k : cases) {
        c->Execute("DELETE FROM p");
        EXPECT_EQ(c->Execute("INSERT INTO p (v) VALUES (?)", {k.value}), 1);
        auto rs = c->Query("SELECT quote(v) FROM p");
        EXPECT_TRUE(SameValue(rs->Value(0), Variant(k.stored))) << Describe(k.value);
    }

    for (const Variant& bad : {Variant(Ref<com::Object>(c)), Variant(com::Array::FromList({Variant(1)}))}) {
        EXPECT_EQ(Raised([&] { c->Execute("INSERT INTO p (v) VALUES (?)", {bad}); }).number(),
                  com::err::TypeMismatch);
    }
}

TEST_F(AdoDb, ExecuteReturnsRowsAffectedAndReportsProviderErrors) {
    auto c = Open();
    c->Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, n LONG)");
    EXPECT_EQ(c->Execute("INSERT INTO t VALUES (?, ?, ?)", {1, "A", 10}), 1);
    EXPECT_EQ(c->Execute("INSERT INTO t VALUES (?, ?, ?)", {2, "B", 10}), 1);
    EXPECT_EQ(c->Execute("UPDATE t SET n = n + 1 WHERE n = ?", {10}), 2);
    EXPECT_EQ(c->Execute("UPDATE t SET n = 0 WHERE id = ?", {99}), 0);
    EXPECT_EQ(c->Execute("CREATE TABLE u (x)"), 0);

    struct Case {
        const char* sql;
        std::vector<Variant> params;
        int32_t number;
        const char* inDescription;
    } cases[] = {
        {"INSERT INTO t VALUES (?, ?, ?)", {1, "C", 0}, ado::DB_E_INTEGRITYVIOLATION, "duplicate values"},
        {"INSERT INTO t VALUES (?, ?, ?)", {3, "A", 0}, ado::DB_E_INTEGRITYVIOLATION, "duplicate values"},
        {"INSERT INTO t VALUES (?, ?, ?)", {3, Variant::Null(), 0}, ado::DB_E_INTEGRITYVIOLATION, "NOT NULL"},
        {"INSERT INTO t VALUES (?, ?, ?)", {3, "D"}, ado::DB_E_PARAMNOTOPTIONAL, ""},
        {"INSERT INTO t VALUES (?, ?, ?)", {3, "D", 1, 2}, ado::DB_E_ERRORSINCOMMAND, ""},
        {"INSERT INTO nowhere VALUES (1)", {}, ado::DB_E_ERRORSINCOMMAND, "nowhere"},
        {"SELEKT 1", {}, ado::DB_E_ERRORSINCOMMAND, "syntax error"},
        {"  ;  ", {}, ado::DB_E_NOCOMMAND, ""},
    };
    for (const Case& k : cases) {
        Error e = Raised([&] { c->Execute(k.sql, k.params); });
        EXPECT_EQ(e.number(), k.number) << k.sql;
        EXPECT_NE(e.description().find(k.inDescription), std::string::npos) << e.description();
    }
    EXPECT_EQ(Count(*c, "t"), 2);
    EXPECT_EQ(Raised([&] { c->Execute("INSERT INTO t VALUES (1, 'Z', 0)"); }).description(),
              "The changes you requested to the table were not successful because they would create duplicate "
              "values in the index, primary key, or relationship. Change the data in the field or fields that "
              "contain duplicate data, remove the index, or redefine the index to permit duplicate entries and "
              "try again.");

    c->Close();
    for (auto call : {+[](ado::Connection& x) { x.Execute("DELETE FROM t"); },
                      +[](ado::Connection& x) { x.Query("SELECT 1"); },
                      +[](ado::Connection& x) { x.BeginTrans(); }}) {
        EXPECT_EQ(Raised([&] { call(*c); }).number(), ado::adErrObjectClosed);
    }
}

// ---------------------------------------------------------------- transactions

class AdoTrans : public AdoDb {
protected:
    void SetUp() override {
        AdoDb::SetUp();
        a = Open();
        b = Open();
        a->Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, who TEXT)");
    }
    std::vector<std::string> Rows() { return Column0(*a, "SELECT who FROM t ORDER BY id"); }
    Ref<ado::Connection> a, b;
};

TEST_F(AdoTrans, TransactionOfOneConnectionCoversTheOthers) {
    EXPECT_EQ(a->BeginTrans(), 1);
    b->Execute("INSERT INTO t (who) VALUES ('b')");
    a->RollbackTrans();
    EXPECT_TRUE(Rows().empty());

    a->BeginTrans();
    b->Execute("INSERT INTO t (who) VALUES ('b')");
    a->CommitTrans();
    EXPECT_EQ(Rows(), std::vector<std::string>{"String \"b\""});
}

TEST_F(AdoTrans, CommitOfInnerThenRollbackOfOuterRemovesBoth) {
    a->BeginTrans();
    a->Execute("INSERT INTO t (who) VALUES ('a')");
    EXPECT_EQ(b->BeginTrans(), 1);  // nesting levels count per connection
    b->Execute("INSERT INTO t (who) VALUES ('b')");
    b->CommitTrans();
    EXPECT_EQ(Rows().size(), 2u);
    a->RollbackTrans();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(AdoTrans, RollbackOfInnerKeepsTheOutersWork) {
    a->BeginTrans();
    a->Execute("INSERT INTO t (who) VALUES ('a')");
    b->BeginTrans();
    b->Execute("INSERT INTO t (who) VALUES ('b')");
    b->RollbackTrans();
    a->CommitTrans();
    a->Close();
    b->Close();
    // Committed to the file: a fresh handle sees it.
    a = Open();
    EXPECT_EQ(Rows(), std::vector<std::string>{"String \"a\""});
}

TEST_F(AdoTrans, NestingOnOneConnection) {
    EXPECT_EQ(a->BeginTrans(), 1);
    a->Execute("INSERT INTO t (who) VALUES ('outer')");
    EXPECT_EQ(a->BeginTrans(), 2);
    a->Execute("INSERT INTO t (who) VALUES ('inner')");
    a->RollbackTrans();
    EXPECT_EQ(Rows(), std::vector<std::string>{"String \"outer\""});
    EXPECT_EQ(a->BeginTrans(), 2);
    a->Execute("INSERT INTO t (who) VALUES ('inner2')");
    a->CommitTrans();
    a->RollbackTrans();
    EXPECT_TRUE(Rows().empty());

    for (auto call : {&ado::Connection::CommitTrans, &ado::Connection::RollbackTrans}) {
        Error e = Raised([&] { ((*a).*call)(); });
        EXPECT_EQ(e.number(), ado::adErrNoTransaction);
        EXPECT_EQ(e.description(), "No transaction is active.");
    }
}

TEST_F(AdoTrans, OuterEndingFirstLeavesTheInnerNothingToDo) {
    a->BeginTrans();
    b->BeginTrans();
    b->Execute("INSERT INTO t (who) VALUES ('b')");
    a->CommitTrans();  // releases b's savepoint with its own
    b->RollbackTrans();
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Raised([&] { b->CommitTrans(); }).number(), ado::adErrNoTransaction);
}

TEST_F(AdoTrans, CloseRollsBackOpenTransactions) {
    a->BeginTrans();
    a->BeginTrans();
    a->Execute("INSERT INTO t (who) VALUES ('a')");
    a->Close();
    EXPECT_TRUE(Column0(*b, "SELECT who FROM t").empty());
    // The handle is usable afterwards: no transaction is left open.
    b->Execute("INSERT INTO t (who) VALUES ('b')");
    EXPECT_EQ(Raised([&] { b->CommitTrans(); }).number(), ado::adErrNoTransaction);
}

TEST_F(AdoTrans, UncommittedWorkIsInvisibleToAnotherThread) {
    a->BeginTrans();
    a->Execute("INSERT INTO t (who) VALUES ('a')");
    int64_t seen = -1;
    std::thread([&] {
        auto other = Open();
        seen = Count(*other, "t");
    }).join();
    EXPECT_EQ(seen, 0);
    a->CommitTrans();
    std::thread([&] {
        auto other = Open();
        seen = Count(*other, "t");
    }).join();
    EXPECT_EQ(seen, 1);
}

// ---------------------------------------------------------------- the process's locks

// SQLite's locks on a database file are the process's (POSIX locks), and
// closing any descriptor of the file drops every one of them, whatever SQLite
// believes it holds. Nothing of ours reads the file's bytes with a
// descriptor of its own while an SQLite handle of the process has it open:
// not the file opened afresh once a read-only one may be written (the file
// of another account, 644 in a folder every account writes, then made 666),
// not another thread opening it, not the question whether it is a database
// of the earlier versions. So the locks SQLite holds for as long as it has
// the file open stay (those its statements take and let go meanwhile are no
// matter here), another program cannot take the database out of the
// write-ahead log under them (which needs it to itself), and what this one
// commits there every program reads.
TEST_F(AdoDb, WhatReadsTheOpenFileKeepsTheLocksTheProcessHolds) {
    using testsupport::UnwritableFolder;
    struct Step {
        const char* what;
        std::function<void(ado::Connection& saving)> reads;
    };
    const std::vector<Step> steps = {
        {"asking whether it is a database of the earlier versions",
         [](ado::Connection& saving) {
             EXPECT_FALSE(ado::jet::IsJetFile(saving.DataSource()));
             EXPECT_EQ(Raised([&] { ado::jet::RequireJetFile(saving.DataSource()); }).description(),
                       "Unrecognized database format '" + saving.DataSource() + "'.");
         }},
        {"another thread opening it",
         [](ado::Connection& saving) {
             std::thread([&] {
                 Ref<ado::Connection> c = ado::Connection::New();
                 c->Open(ConnString(saving.DataSource()));
                 EXPECT_EQ(c->Query("SELECT count(*) FROM t")->Value(0).lng(), 0);
             }).join();
         }},
        {"the file opened afresh at a write", [](ado::Connection& saving) { saving.Execute("INSERT INTO t VALUES (1)"); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::string file = DatabaseInAFolder(std::to_string(&s - steps.data()));
        const std::string folder = std::filesystem::path(file).parent_path();
        testsupport::AnotherProgram other(file, testsupport::AnotherProgram::AsNobody);
        Ref<ado::Connection> saving = ado::Connection::New(), listing = ado::Connection::New();
        const auto step = [&] {
            UnwritableFolder files(folder, UnwritableFolder::FilesOnly);
            saving->Open(ConnString(file));
            listing->Open(ConnString(file));
            EXPECT_EQ(Count(*listing, "t"), 0);
            files.MendFile(file);
            ASSERT_EQ(testsupport::LastingLocksMissing(file), "") << "the handle holds its locks";
            const testsupport::AnotherProgram::Answer before = other.Run("PRAGMA journal_mode = DELETE");
            EXPECT_NE(before.rc, SQLITE_OK) << "another program took the database out of the log: " << before.text;
            EXPECT_NO_THROW(s.reads(*saving));
            // Asked before another program may take the shared memory for its own.
            ASSERT_EQ(testsupport::LastingLocksMissing(file), "");
            const testsupport::AnotherProgram::Answer after = other.Run("PRAGMA journal_mode = DELETE");
            EXPECT_NE(after.rc, SQLITE_OK) << "another program took the database out of the log: " << after.text;
            // What this program commits, every program reads.
            EXPECT_NO_THROW({
                saving->Execute("INSERT INTO t VALUES (2)");
                EXPECT_EQ(other.Run("SELECT count(*) FROM t").text, std::to_string(Count(*saving, "t")));
            });
        };
        step();
        if (saving->State() == ado::adStateOpen) saving->Close();
        if (listing->State() == ado::adStateOpen) listing->Close();
    }
}

// The files SQLite keeps beside a database it has open, the write-ahead log
// (-wal), its shared memory (-shm) and, on a file system where it keeps the
// rollback journal, the journal (-journal), are SQLite's alone: nothing of
// ours opens one, by whatever name it is asked (another spelling of its
// path, a hard link), since closing a descriptor of the shared memory drops
// the lock by which SQLite tells other programs that the memory is in use,
// and one would then start it afresh under this program's map of it. Asked
// whether such a file is a database of the earlier versions, or asked to open
// it as a database, we answer without opening it.
TEST_F(AdoDb, NothingOfOursOpensTheFilesSqliteKeepsBesideAnOpenDatabase) {
    namespace fs = std::filesystem;
    testsupport::AnotherProgram other(path);
    Ref<ado::Connection> c = Open();
    c->Execute("CREATE TABLE t (x)");
    ASSERT_EQ(testsupport::LastingLocksMissing(path), "") << "the handle holds its locks";
    const std::string shm = path + "-shm";
    const std::string linked = dir.file("linked");
    ASSERT_EQ(::link(shm.c_str(), linked.c_str()), 0);
    fs::create_directory_symlink(dir.path(), dir.file("same folder"));

    struct Asker {
        const char* what;
        std::function<void(const std::string& name)> asks;
    };
    const std::vector<Asker> askers = {
        {"whether it is a database of the earlier versions",
         [](const std::string& name) {
             EXPECT_FALSE(ado::jet::IsJetFile(name));
             EXPECT_EQ(Raised([&] { ado::jet::RequireJetFile(name); }).description(),
                       "Unrecognized database format '" + name + "'.");
         }},
        {"its first bytes", [](const std::string& name) { EXPECT_EQ(ado::FileStartUnlessHeld(name, 16), std::nullopt); }},
        {"a connection on it",
         [](const std::string& name) {
             Ref<ado::Connection> conn = ado::Connection::New();
             const com::Error e = Raised([&] { conn->Open(ConnString(name)); });
             EXPECT_EQ(e.description(), "Unrecognized database format '" + name + "'.");
             EXPECT_EQ(conn->State(), ado::adStateClosed);
         }},
        {"SQLite itself on it (a backup's, a compaction's)",
         [](const std::string& name) {
             int rc = SQLITE_OK;
             EXPECT_EQ(ado::OpenSqliteHeld(name, SQLITE_OPEN_READONLY, &rc), nullptr);
             EXPECT_EQ(rc, SQLITE_NOTADB);
         }},
    };
    // Each name asked by each asker: not one opening of the file it names.
    const auto askAll = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names)
            for (const Asker& a : askers) {
                SCOPED_TRACE(std::string(a.what) + ": " + name);
                EXPECT_EQ(testsupport::OpensDuring(name, [&] { a.asks(name); }), 0);
            }
    };
    {
        SCOPED_TRACE("the write-ahead log and its shared memory");
        askAll({shm, path + "-wal", linked, dir.path().string() + "/./data.db-shm",
                dir.file("same folder") + "/data.db-shm"});
        // Asked before another program may take the shared memory for its own.
        ASSERT_EQ(testsupport::LastingLocksMissing(path), "");
        const testsupport::AnotherProgram::Answer mode = other.Run("PRAGMA journal_mode = DELETE");
        EXPECT_NE(mode.rc, SQLITE_OK) << "another program took the database out of the log: " << mode.text;
        c->Execute("INSERT INTO t VALUES (1)");
        EXPECT_EQ(other.Run("SELECT count(*) FROM t").text, "1");
        c->Close();
    }
    {
        SCOPED_TRACE("the rollback journal of a write under way");
        NetworkFolder network;
        c = Open();
        c->BeginTrans();
        c->Execute("INSERT INTO t VALUES (2)");
        ASSERT_TRUE(fs::exists(path + "-journal"));
        askAll({path + "-journal", dir.file("same folder") + "/data.db-journal"});
        c->CommitTrans();
        EXPECT_EQ(other.Run("SELECT count(*) FROM t").text, "2");
        c->Close();
    }
}

// A failed opening afresh is held back far longer than a slow run takes.
struct LongRetry {
    std::chrono::steady_clock::duration was = ado::SetReopenRetryAfter(std::chrono::hours(1));
    ~LongRetry() { ado::SetReopenRetryAfter(was); }
    LongRetry() = default;
    LongRetry(const LongRetry&) = delete;
    LongRetry& operator=(const LongRetry&) = delete;
};

// A read-only handle of a file that may be written now is traded at a write
// for the file opened afresh. When that opening fails, it is not tried again
// at every write (each would repeat the opening, the schema's read, the
// password's check and the wait for the write lock): only once the file,
// its folder or the log's files beside it change (their permissions, their
// owner, the file itself), or some seconds later; meanwhile a write tells
// why at once, and a connection opened meanwhile shares the read-only
// handle. When the file opens but another program holds the write lock, the
// handle opened afresh is kept, and the next write waits for that lock as
// any write does, without opening the file again.
TEST_F(AdoDb, AFreshOpeningThatFailsIsNotRepeatedAtEveryWrite) {
    Open()->Execute("CREATE TABLE t (x)");  // the file is in the write-ahead log
    testsupport::AnotherProgram other(path);
    testsupport::LockWaits waits;
    testsupport::CountedOpens opens;
    LongRetry longRetry;
    struct Case {
        const char* what;
        std::function<void()> hold, release;
        ado::Cause cause;
    };
    const std::vector<Case> cases = {
        {"the file cannot be opened now", [&] { opens.Refuse(true); },
         [&] {
             opens.Refuse(false);
             // A change of the files: the log's shared memory is this
             // account's own (it made it).
             namespace fs = std::filesystem;
             const bool exec = (fs::status(path + "-shm").permissions() & fs::perms::owner_exec) != fs::perms::none;
             fs::permissions(path + "-shm", fs::perms::owner_exec,
                             exec ? fs::perm_options::remove : fs::perm_options::add);
         },
         ado::Cause::CannotOpen},
        {"another program holds the write lock",
         [&] { ASSERT_EQ(other.Open("BEGIN IMMEDIATE").rc, SQLITE_OK); }, [&] { other.Close(); },
         ado::Cause::InUse},
    };
    for (const Case& k : cases) {
        for (const bool readFirst : {false, true}) {
            SCOPED_TRACE(k.what);
            SCOPED_TRACE(readFirst ? "a connection opened to read before any write" : "a write first");
            Ref<ado::Connection> saving = ado::Connection::New(), reading = ado::Connection::New();
            {
                testsupport::UnwritableFolder files(dir.path(), testsupport::UnwritableFolder::FilesOnly);
                saving->Open(ConnString(path));
                EXPECT_EQ(Count(*saving, "t"), 0);
                files.MendFile(path);
                k.hold();
                const int before = opens.Opens();
                // A window opened to read before any write: the file is
                // opened afresh for it, and when that fails, the read-only
                // handle serves it.
                if (readFirst) {
                    EXPECT_NO_THROW(reading->Open(ConnString(path)));
                    EXPECT_NO_THROW(EXPECT_EQ(Count(*reading, "t"), 0));
                    EXPECT_EQ(opens.Opens() - before, 1);
                }
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(ado::CauseOf(Raised([&] { saving->Execute("INSERT INTO t VALUES (1)"); })), k.cause)
                        << i;
                    EXPECT_EQ(opens.Opens() - before, 1) << "the file is opened afresh once, not at every write";
                }
                // A connection opened meanwhile shares the handle there is.
                Ref<ado::Connection> listing = ado::Connection::New();
                listing->Open(ConnString(path));
                EXPECT_EQ(Count(*listing, "t"), 0);
                EXPECT_EQ(opens.Opens() - before, 1);
                listing->Close();
                k.release();
                saving->Execute("INSERT INTO t VALUES (1)");
                EXPECT_EQ(Count(*saving, "t"), 1);
                EXPECT_LE(opens.Opens() - before, 2);
                saving->Execute("DELETE FROM t");
            }
            if (readFirst) reading->Close();
            saving->Close();  // the last handle, which can write, removes the log's files
        }
    }
}

// Another program's lock that kept the file from opening afresh ends when
// that program lets go, which no file shows: it does not hold the next
// opening back as a lasting failure does (while the files stay as they
// were, for some seconds). The write after the lock is let go opens the file
// afresh and is made.
TEST_F(AdoDb, AnotherProgramsLockDoesNotHoldTheNextOpeningAfreshBack) {
    // On a folder of another machine SQLite keeps the rollback journal, and
    // another program's exclusive lock keeps the file opened afresh from
    // reading even its schema.
    NetworkFolder network;
    const std::string file = DatabaseInAFolder("shared");
    testsupport::AnotherProgram other(file);
    testsupport::LockWaits waits;  // the waits for its lock counted, not waited
    LongRetry longRetry;
    Ref<ado::Connection> saving = ado::Connection::New();
    {
        testsupport::UnwritableFolder files(std::filesystem::path(file).parent_path(),
                                            testsupport::UnwritableFolder::FilesOnly);
        saving->Open(ConnString(file));
        EXPECT_EQ(Count(*saving, "t"), 0);
        files.MendFile(file);
        ASSERT_EQ(other.Open("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT").rc, SQLITE_OK);
        EXPECT_EQ(ado::CauseOf(Raised([&] { saving->Execute("INSERT INTO t VALUES (1)"); })), ado::Cause::InUse);
        EXPECT_GT(waits.WaitedMs(), 0) << "the opening afresh waited for the lock";
        other.Close();
        EXPECT_NO_THROW(saving->Execute("INSERT INTO t VALUES (1)"));
        EXPECT_EQ(Count(*saving, "t"), 1);
    }
    saving->Close();
}
