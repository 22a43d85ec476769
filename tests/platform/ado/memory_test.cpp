// The data layer's memory: the spare blocks of rows bounded by their size,
// a page cache set for a scope and restored after it, and a setting SQLite
// refuses noted to the log.
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ado/ado_internal.h"
#include "ado_test_util.h"
#include "vb/convert.h"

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

// A scope gives the file's page cache its size while it lasts, seen by every
// connection on the file, and restores the size it found when it ends, also
// when the work inside it raised; scopes nest.
TEST_F(AdoMemory, APageCacheScopeRestoresTheSizeItFound) {
    auto c = Open();
    auto beside = Open();
    const auto size = [&] { return vb::CStr(beside->Query("PRAGMA cache_size")->Value(0)); };
    ASSERT_EQ(size(), "-65536");
    {
        ado::PageCacheScope outer(*c, 2000);
        EXPECT_EQ(size(), "-2000");
        {
            ado::PageCacheScope inner(*c, 512);
            EXPECT_EQ(size(), "-512");
        }
        EXPECT_EQ(size(), "-2000");
    }
    EXPECT_EQ(size(), "-65536");

    c->Execute("PRAGMA cache_size = 300");  // a size in pages is restored as it was
    EXPECT_THROW(
        {
            ado::PageCacheScope scope(*c, 2000);
            EXPECT_EQ(size(), "-2000");
            throw std::runtime_error("a read that fails");
        },
        std::runtime_error);
    EXPECT_EQ(size(), "300");

    c->Close();
    EXPECT_EQ(Raised([&] { ado::PageCacheScope scope(*c, 2000); }).number(), ado::adErrObjectClosed);
    EXPECT_EQ(Raised([&] { ado::PageCacheHeldKiB(*c); }).number(), ado::adErrObjectClosed);
    EXPECT_EQ(size(), "300");
}

// The memory a page cache holds grows with the pages read, up to its size;
// a smaller size gives the pages beyond it back.
TEST_F(AdoMemory, APageCacheHoldsThePagesReadUpToItsSize) {
    auto c = Open();
    c->Execute("CREATE TABLE t (x BLOB)");
    c->BeginTrans();
    for (int i = 0; i < 2000; ++i) c->Execute("INSERT INTO t VALUES (zeroblob(4000))");
    c->CommitTrans();
    c->Query("SELECT sum(length(x)) FROM t");
    const int64_t held = ado::PageCacheHeldKiB(*c);
    EXPECT_GT(held, 8000);
    EXPECT_LT(held, 12000);
    {
        ado::PageCacheScope scope(*c, 2000);
        EXPECT_LE(ado::PageCacheHeldKiB(*c), 2100);
        c->Query("SELECT sum(length(x)) FROM t");
        EXPECT_LE(ado::PageCacheHeldKiB(*c), 2100);
    }
    c->Query("SELECT sum(length(x)) FROM t");
    EXPECT_GT(ado::PageCacheHeldKiB(*c), 8000);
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
