// The journal a database gets from the file system it lies on: the
// write-ahead log on a local one, the rollback journal on a network one
// (the file system's type comes through a probe the tests set).
#include <sqlite3.h>

#include <filesystem>
#include <optional>

#include "ado_test_util.h"
#include "vb/convert.h"

using namespace adotest;

namespace {

// Sets the file-system probe for the life of the object.
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(std::optional<uint32_t> type) {
        ado::SetFileSystemProbe([type](const std::string&) { return type; });
    }
    ~ScopedFileSystem() { ado::SetFileSystemProbe({}); }
};

std::string JournalMode(ado::Connection& c) {
    auto rs = c.Query("PRAGMA journal_mode");
    return rs->Eof() ? std::string() : vb::CStr(rs->Value(0));
}

// A database made on a local disk (so in the log) with a table t of one row.
void MakeLocalDatabase(const std::string& path) {
    ScopedFileSystem local(0xEF53);
    ado::CreateDatabase(path, kPassword);
    auto conn = ado::Connection::New();
    conn->Open(ConnString(path));
    conn->Execute("CREATE TABLE t (x)");
    conn->Execute("INSERT INTO t VALUES (1)");
    ASSERT_EQ(JournalMode(*conn), "wal");
    conn->Close();
}

struct FileSystemCase {
    const char* name;
    std::optional<uint32_t> type;
    const char* journal;
};

// Local file systems keep the log; network ones, FUSE (sshfs and the like
// cannot be told from local FUSE file systems) and an unknown type get the
// rollback journal.
const FileSystemCase kFileSystems[] = {
    {"ext4", 0xEF53, "wal"},
    {"xfs", 0x58465342, "wal"},
    {"btrfs", 0x9123683E, "wal"},
    {"tmpfs", 0x01021994, "wal"},
    {"overlay", 0x794C7630, "wal"},
    {"nfs", 0x6969, "delete"},
    {"smb", 0x517B, "delete"},
    {"smb2", 0xFE534D42, "delete"},
    {"cifs", 0xFF534D42, "delete"},
    {"fuse (sshfs)", 0x65735546, "delete"},
    {"9p", 0x01021997, "delete"},
    {"afs", 0x6B414653, "delete"},
    {"ceph", 0x00C36400, "delete"},
    {"unknown (statfs failed)", std::nullopt, "delete"},
};

}  // namespace

TEST(AdoJournal, ChosenByTheFileSystemOfTheDatabaseWithItsPageCacheAndMap) {
    for (const FileSystemCase& c : kFileSystems) {
        testsupport::TempDir dir;
        // A database made on that file system.
        const std::string made = dir.file("made.db");
        {
            ScopedFileSystem fs(c.type);
            ado::CreateDatabase(made, kPassword);
            auto conn = ado::Connection::New();
            conn->Open(ConnString(made));
            EXPECT_EQ(JournalMode(*conn), c.journal) << c.name << ", made there";
            // Every file gets a page cache of 64 MiB, read through it alone
            // (no memory map).
            EXPECT_EQ(vb::CStr(conn->Query("PRAGMA cache_size")->Value(0)), "-65536") << c.name;
            EXPECT_EQ(ado::kPageCacheKiB, 65536);
            EXPECT_EQ(vb::CStr(conn->Query("PRAGMA mmap_size")->Value(0)), "0") << c.name;
            conn->Close();
        }
        // A database made on a local disk (so in the log) and moved there.
        const std::string moved = dir.file("moved.db");
        MakeLocalDatabase(moved);
        {
            ScopedFileSystem fs(c.type);
            auto conn = ado::Connection::New();
            conn->Open(ConnString(moved));
            EXPECT_EQ(JournalMode(*conn), c.journal) << c.name << ", moved there";
            EXPECT_EQ(vb::CStr(conn->Query("SELECT count(*) FROM t")->Value(0)), "1") << c.name;
            conn->Close();
        }
        if (std::string(c.journal) == "delete") {
            EXPECT_FALSE(std::filesystem::exists(moved + "-wal")) << c.name << ": the log is emptied and removed";
        }
    }
}

// Leaving the log needs the database to itself: while another program has
// it open in the log, the open is refused, and nothing changes; once the
// other program has closed it, it opens with the rollback journal.
TEST(AdoJournal, LeavingTheLogWaitsForTheOtherPrograms) {
    testsupport::TempDir dir;
    const std::string path = dir.file("shared.db");
    MakeLocalDatabase(path);
    // The other program: a connection of its own, which has read the database.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM t", nullptr, nullptr, nullptr), SQLITE_OK);

    ScopedFileSystem nfs(0x6969);
    auto conn = ado::Connection::New();
    const com::Error refused = Raised([&] { conn->Open(ConnString(path)); });
    EXPECT_EQ(refused.number(), ado::E_FAIL);
    EXPECT_NE(refused.description().find("network file system"), std::string::npos) << refused.description();
    EXPECT_NE(refused.description().find(path), std::string::npos) << refused.description();
    EXPECT_EQ(conn->State(), ado::adStateClosed);

    // The other program goes on in the log, undisturbed.
    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO t VALUES (2)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close_v2(other);

    conn->Open(ConnString(path));
    EXPECT_EQ(JournalMode(*conn), "delete");
    EXPECT_EQ(vb::CStr(conn->Query("SELECT group_concat(x) FROM t")->Value(0)), "1,2");
    conn->Close();
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}
