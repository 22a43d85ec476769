// The data layer's memory: the free memory given back to the system and
// taken again, the spare blocks of rows bounded by their size, and a setting
// SQLite refuses noted to the log.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "ado/ado_internal.h"
#include "ado_test_util.h"

using namespace adotest;

namespace {

class AdoMemory : public AdoDb {
protected:
    // A table of `rows` rows of about 1 KiB, some hundreds of pages.
    void Fill(ado::Connection& c, int rows) {
        c.Execute("CREATE TABLE t (n INTEGER PRIMARY KEY, text TEXT)");
        c.BeginTrans();
        for (int i = 0; i < rows; ++i)
            c.Execute("INSERT INTO t (n, text) VALUES (?, ?)", {Variant(i), Variant(std::string(1000, 'a' + i % 26))});
        c.CommitTrans();
    }
    // Every row read, as one text.
    std::string ReadAll(ado::Connection& c) {
        std::string all;
        auto rs = c.Query("SELECT n, text FROM t ORDER BY text, n");
        for (; !rs->Eof(); rs->MoveNext()) all += std::to_string(rs->Value(0).lng()) + rs->Value(1).str().substr(0, 1);
        return all;
    }
};

}  // namespace

// Memory given back to the system while another database is open and
// again when none is: the rows read afterwards, into memory taken again, are
// the same.
TEST_F(AdoMemory, MemoryGivenBackIsTakenAgainWhole) {
    std::string before;
    {
        auto c = Open();
        Fill(*c, 2000);
        before = ReadAll(*c);
    }
    testsupport::TempDir other;
    const std::string otherPath = other.file("other.db");
    ado::CreateDatabase(otherPath, kPassword);
    auto held = ado::Connection::New();
    held->Open(ConnString(otherPath));
    held->Execute("CREATE TABLE u (x)");
    for (bool heldOpen : {true, false}) {
        SCOPED_TRACE(heldOpen ? "another database open" : "none open");
        if (!heldOpen) held->Close();
        ado::ReturnFreeMemory();
        auto c = Open();
        EXPECT_EQ(ReadAll(*c), before);
        c->Close();
        ado::ReturnFreeMemory();
        c = Open();
        EXPECT_EQ(ReadAll(*c), before);
    }
}

// The blocks kept for later recordsets stay within 32 MiB of each kind: the
// block a recordset took for one long text, larger than that, is given back.
TEST_F(AdoMemory, SpareRowBlocksAreBoundedBySize) {
    auto c = Open();
    c->Execute("CREATE TABLE t (n INTEGER PRIMARY KEY, text TEXT)");
    c->BeginTrans();
    for (int i = 2; i <= 1000; ++i) c->Execute("INSERT INTO t (n, text) VALUES (?, 'y')", {Variant(i)});
    c->CommitTrans();
    for (size_t mib : {1, 40}) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        c->Execute("DELETE FROM t WHERE n = 1");
        c->Execute("INSERT INTO t (n, text) VALUES (1, ?)", {Variant(std::string(mib << 20, 'x'))});
        const size_t before = ado::SpareRowBytes();
        {
            auto rs = c->Query("SELECT n, text FROM t ORDER BY n");
            EXPECT_EQ(rs->Value(1).str().size(), mib << 20);
        }
        EXPECT_LE(ado::SpareRowBytes(), size_t{64} << 20);
        EXPECT_LT(ado::SpareRowBytes(), before + (size_t{32} << 20));
    }
}

// SQLite takes these settings only before it starts: asked again once it
// runs, it refuses, and the refusal reaches the log sink (also when the sink
// is set after it).
TEST(AdoSettings, ASettingSqliteRefusesIsNoted) {
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
    std::vector<std::string> notes;
    ado::SetLogSink([&](const std::string& text) { notes.push_back(text); });
    EXPECT_FALSE(ado::ConfigureSqlite());
    ado::SetLogSink({});
    ASSERT_FALSE(notes.empty());
    EXPECT_NE(notes.front().find("SQLite refused the page-cache setting"), std::string::npos) << notes.front();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(ado::ConfigureSqlite());
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("SQLite refused"), std::string::npos) << printed;
    std::vector<std::string> later;
    ado::SetLogSink([&](const std::string& text) { later.push_back(text); });
    ado::SetLogSink({});
    EXPECT_FALSE(later.empty()) << "a note made before the sink reaches it when it is set";
}
