// The log writer: time-stamped lines and the rollover to ".old".
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"
#include "vb/log.h"
#include "vb_test_util.h"

namespace fs = std::filesystem;

namespace {

// The fixed clock makes every line's stamp the same known text, so whole file contents can be
// compared exactly; the log and its ".old" sibling share one temporary folder.
class Log : public testing::Test {
protected:
    // 5 January 2026, 07:08:09.
    vbtest::ScopedClock clock_{46027 + (7 * 3600 + 8 * 60 + 9) / 86400.0};
    testsupport::TempDir dir_;
    std::string log_ = dir_.file("Quillaros.log");
    std::string old_ = dir_.file("Quillaros.old");
};

TEST_F(Log, CreatesTheFileAndAppendsLines) {
    vb::WriteLog(log_, "Primeira linha");
    vb::WriteLog(log_, "CarregaDados-Erro:Ação inválida");
    EXPECT_EQ(testsupport::ReadFile(log_),
              "05-01-2026 07:08:09\tPrimeira linha\r\n"
              "05-01-2026 07:08:09\tCarregaDados-Erro:Ação inválida\r\n");
    EXPECT_FALSE(fs::exists(old_));
}

TEST_F(Log, RollsOverWhenLargerThanTheLimit) {
    // One byte over the 2,000,000-byte limit, so this write must roll over: the whole old log
    // replaces the existing ".old", and the new line starts a fresh log.
    const std::string big = std::string(2000000, 'a') + "z";  // 2,000,001 bytes
    testsupport::WriteFile(log_, big);
    testsupport::WriteFile(old_, "an older copy");

    vb::WriteLog(log_, "nova");

    EXPECT_EQ(fs::file_size(old_), big.size());
    EXPECT_EQ(testsupport::ReadFile(old_), big);
    EXPECT_EQ(testsupport::ReadFile(log_), "05-01-2026 07:08:09\tnova\r\n");
}

// The limit is a strict "larger than". At exactly 2,000,000 bytes the line is appended, adding 26
// bytes: 10 + 1 + 8 for the stamp, a tab, 4 for "mais" and 2 for CR LF.
TEST_F(Log, ALogOfExactlyTheLimitIsAppendedTo) {
    testsupport::WriteFile(log_, std::string(2000000, 'a'));
    vb::WriteLog(log_, "mais");
    EXPECT_FALSE(fs::exists(old_));
    EXPECT_EQ(fs::file_size(log_), 2000000u + std::string("05-01-2026 07:08:09\tmais\r\n").size());
}

// Neither a path whose parent folders are missing nor a path that names a folder may make WriteLog
// throw.
TEST_F(Log, FailuresAreSwallowed) {
    EXPECT_NO_THROW(vb::WriteLog(dir_.file("missing/folder/app.log"), "x"));
    EXPECT_NO_THROW(vb::WriteLog(dir_.path().string(), "x"));  // a folder, not a file
}

}  // namespace
