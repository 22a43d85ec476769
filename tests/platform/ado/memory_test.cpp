// The data layer's memory: the spare blocks of rows bounded by their size;
// and a setting SQLite refuses noted to the log.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "ado/ado_internal.h"
#include "ado_test_util.h"

using namespace adotest;

namespace {

using AdoMemory = AdoDb;

}  // namespace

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
