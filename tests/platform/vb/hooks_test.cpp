// Host hooks: defaults and replacements.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "com/hooks.h"
#include "vb/datetime.h"

namespace {

// TearDown restores every hook after each test, so a replacement set in one test does not reach
// the next.
class Hooks : public testing::Test {
protected:
    void TearDown() override { com::hooks::ResetAll(); }
};

TEST_F(Hooks, DefaultMessageBoxWritesToStandardErrorAndAnswersTheDefaultButton) {
    struct Case {
        int style;
        int expected;
    } const cases[] = {
        {0, 1},           // OK
        {0x40, 1},        // OK with an icon
        {1, 1},           // OK / Cancel
        {1 | 0x100, 2},   // OK / Cancel, Cancel the default
        {2 | 0x200, 5},   // Abort / Retry / Ignore, Ignore the default
        {3, 6},           // Yes / No / Cancel
        {3 | 0x200, 2},
        {4, 6},           // Yes / No
        {4 | 0x20, 6},    // with a question icon
        {4 | 0x100, 7},   // No the default
        {5, 4},           // Retry / Cancel
    };
    // The low bits of style choose the buttons, and 0x100 or 0x200 makes the second or third
    // button the default. The answer is that button's code, so Yes/No/Cancel with the third button
    // as default answers 2, the same as Cancel in OK/Cancel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        testing::internal::CaptureStderr();
        const int answer = com::hooks::MsgBox("Texto", c.style, "Titulo");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.expected);
        // The default hook prints the title, a colon, a space and the text to standard error.
        EXPECT_NE(err.find("Titulo: Texto"), std::string::npos);
    }
}

TEST_F(Hooks, ReplacedHooksAreCalledUntilReset) {
    std::string seen;
    // Each replacement records or returns fixed values, so every call below can be checked against
    // them.
    com::hooks::SetMessageBox([&](std::string_view text, int style, std::string_view title) {
        seen = std::string(title) + "|" + std::string(text) + "|" + std::to_string(style);
        return 7;
    });
    int pointer = -1;
    com::hooks::SetMousePointer([&](int p) { pointer = p; });
    com::hooks::SetClock([] { return com::Date{46027.25}; });
    com::hooks::SetRandom([] { return 0.5f; });

    EXPECT_EQ(com::hooks::MsgBox("Gravar?", 4, "Guia"), 7);
    EXPECT_EQ(seen, "Guia|Gravar?|4");
    com::hooks::MousePointer(11);
    EXPECT_EQ(pointer, 11);
    EXPECT_EQ(com::hooks::ClockNow().value, 46027.25);
    EXPECT_EQ(com::hooks::Random(), 0.5f);

    // After ResetAll, the mouse hook no longer reaches the lambda, so pointer stays 11, and the
    // clock no longer returns the fixed value.
    com::hooks::ResetAll();
    com::hooks::MousePointer(0);
    EXPECT_EQ(pointer, 11);
    EXPECT_NE(com::hooks::ClockNow().value, 46027.25);
}

TEST_F(Hooks, DefaultClockIsTheLocalTime) {
    const std::time_t before = std::time(nullptr);
    const com::Date now = com::hooks::ClockNow();
    std::tm local{};
    // localtime_r turns the time read before ClockNow into local calendar fields, which MakeDate
    // then converts to a serial.
    localtime_r(&before, &local);
    const com::Date expected =
        vb::MakeDate(vb::DateParts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                   local.tm_min, local.tm_sec});
    // Within a few seconds of the calendar clock read just before.
    EXPECT_NEAR(now.value, expected.value, 5.0 / 86400);
}

TEST_F(Hooks, DefaultRandomIsInTheUnitInterval) {
    float lo = 1, hi = 0;
    // All 1000 draws must lie in [0, 1), with the smallest below 0.1 and the largest above 0.9,
    // which a constant or narrow generator would fail.
    for (int i = 0; i < 1000; ++i) {
        const float r = com::hooks::Random();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_LT(lo, 0.1f);
    EXPECT_GT(hi, 0.9f);
}

}  // namespace
