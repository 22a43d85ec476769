// Dates: building with overflow, splitting, the clock and the ISO texts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "vb/datetime.h"
#include "vb/format.h"
#include "vb_test_util.h"

using com::Variant;
using vbtest::ErrorOf;

namespace {

// Each row feeds a year, month and day to DateSerial. Months past 12 or below 1 carry into the
// year, and days past the month's end or below 1 carry into the month. So (2026, 3, 0) is the last
// day of February: the 28th in 2026 and the 29th in the leap year 2024. Years 0 to 29 read as 2000
// to 2029, 30 to 99 read as 1930 to 1999, and 100 and above stay as given.
TEST(DateTime, DateSerialCarriesMonthsAndDaysOver) {
    struct Case {
        int y, m, d;
        const char* expected;
    } const cases[] = {
        {2026, 1, 5, "2026-01-05 00:00:00"},
        {2026, 13, 1, "2027-01-01 00:00:00"},
        {2026, 3, 0, "2026-02-28 00:00:00"},
        {2024, 3, 0, "2024-02-29 00:00:00"},
        {2026, 0, 1, "2025-12-01 00:00:00"},
        {2026, -1, 1, "2025-11-01 00:00:00"},
        {2026, 1, 32, "2026-02-01 00:00:00"},
        {2026, 12, 32, "2027-01-01 00:00:00"},
        {2026, 1, -30, "2025-12-01 00:00:00"},
        {2026, 25, 1, "2028-01-01 00:00:00"},
        {26, 1, 1, "2026-01-01 00:00:00"},
        {29, 12, 31, "2029-12-31 00:00:00"},
        {30, 1, 1, "1930-01-01 00:00:00"},
        {99, 1, 1, "1999-01-01 00:00:00"},
        {1899, 12, 29, "1899-12-29 00:00:00"},
        {100, 1, 1, "0100-01-01 00:00:00"},
        {9999, 12, 31, "9999-12-31 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(vb::ToIso(vb::DateSerial(c.y, c.m, c.d)), c.expected);
    }
    // The OLE serials themselves.
    EXPECT_EQ(vb::DateSerial(1899, 12, 30).value, 0);
    // Serial 0 is 1899-12-30, so 1899-12-31 is 1 and 1900-01-01 is 2. The count of days goes on to
    // 46023 for 2026-01-01.
    EXPECT_EQ(vb::DateSerial(1900, 1, 1).value, 2);
    EXPECT_EQ(vb::DateSerial(2026, 1, 1).value, 46023);
    EXPECT_EQ(vb::DateSerial(100, 1, 1).value, -657434);
    EXPECT_EQ(vb::DateSerial(9999, 12, 31).value, 2958465);
    // A result after 9999-12-31 or before 0100-01-01 raises error 5. For example, (100, 1, 0)
    // carries back to 0099-12-31.
    EXPECT_EQ(ErrorOf([] { vb::DateSerial(10000, 1, 1); }), 5);
    EXPECT_EQ(ErrorOf([] { vb::DateSerial(100, 1, 0); }), 5);
}

TEST(DateTime, TimeSerialCarriesIntoDays) {
    // A whole day is 1.0, so 12 hours is 0.5 and 25 hours is one day plus 1/24.
    EXPECT_DOUBLE_EQ(vb::TimeSerial(12, 0, 0).value, 0.5);
    EXPECT_DOUBLE_EQ(vb::TimeSerial(25, 0, 0).value, 1 + 1.0 / 24);
    // Negative minutes borrow from the hour, so 12:00 less 15 minutes is 11:45. Likewise, 90
    // seconds carry into 00:01:30.
    EXPECT_EQ(vb::ToIso(vb::TimeSerial(12, -15, 0)), "1899-12-30 11:45:00");
    EXPECT_EQ(vb::ToIso(vb::TimeSerial(0, 0, 90)), "1899-12-30 00:01:30");
    // Before day 0 the fraction still counts forwards from midnight.
    EXPECT_EQ(vb::ToIso(vb::TimeSerial(0, 0, -1)), "1899-12-29 23:59:59");
    // The value is day -1 with the fraction 86399/86400 added away from zero, which gives about
    // -1.99999.
    EXPECT_NEAR(vb::TimeSerial(0, 0, -1).value, -1 - 86399.0 / 86400, 1e-12);
}

// DateParts holds the year, month, day, hour, minute and second in that order.
TEST(DateTime, SplittingDates) {
    struct Case {
        double value;
        vb::DateParts parts;
    } const cases[] = {
        {46027 + (7 * 3600 + 8 * 60 + 9) / 86400.0, {2026, 1, 5, 7, 8, 9}},
        {-1.25, {1899, 12, 29, 6, 0, 0}},
        {-0.5, {1899, 12, 30, 12, 0, 0}},
        {0, {1899, 12, 30, 0, 0, 0}},
        {2, {1900, 1, 1, 0, 0, 0}},
        {60, {1900, 2, 28, 0, 0, 0}},
        {61, {1900, 3, 1, 0, 0, 0}},  // no 29 February 1900
        {46027 + 86399.6 / 86400, {2026, 1, 6, 0, 0, 0}},  // rounds to the next midnight
        {46027 + 3599.4 / 86400, {2026, 1, 5, 0, 59, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const vb::DateParts p = vb::SplitDate(com::Date{c.value});
        EXPECT_EQ(p.year, c.parts.year);
        EXPECT_EQ(p.month, c.parts.month);
        EXPECT_EQ(p.day, c.parts.day);
        EXPECT_EQ(p.hour, c.parts.hour);
        EXPECT_EQ(p.minute, c.parts.minute);
        EXPECT_EQ(p.second, c.parts.second);
        // Building from the parts gives back the same parts.
        EXPECT_EQ(vb::ToIso(vb::MakeDate(p)), vb::ToIso(com::Date{c.value}));
    }
}

TEST(DateTime, PartFunctions) {
    // 46027 + (7*3600 + 8*60 + 9)/86400 gives the same instant as the first SplittingDates row.
    const com::Date d = vb::MakeDate(vb::DateParts{2026, 1, 5, 7, 8, 9});  // a Monday
    EXPECT_EQ(vb::Year(d), 2026);
    EXPECT_EQ(vb::Month(d), 1);
    EXPECT_EQ(vb::Day(d), 5);
    EXPECT_EQ(vb::Hour(d), 7);
    EXPECT_EQ(vb::Minute(d), 8);
    EXPECT_EQ(vb::Second(d), 9);
    // With no second argument Sunday counts as 1, so this Monday is 2. Passing 2 makes Monday day
    // 1.
    EXPECT_EQ(vb::Weekday(d), 2);
    EXPECT_EQ(vb::Weekday(d, 2), 1);
    EXPECT_EQ(vb::Weekday(com::Date{0}), 7);  // 1899-12-30 was a Saturday
    // Day -1 is a Friday, so it gives 6.
    EXPECT_EQ(vb::Weekday(com::Date{-1}), 6);
    // 2024 is a leap year, so its last day is day 366.
    EXPECT_EQ(vb::DayOfYear(vb::DateSerial(2024, 12, 31)), 366);
    // DateOnly drops the fraction and keeps 46027. TimeOnly keeps only the fraction, which then
    // prints on day 0.
    EXPECT_EQ(vb::DateOnly(d).value, 46027);
    EXPECT_EQ(vb::ToIso(vb::TimeOnly(d)), "1899-12-30 07:08:09");
    // Minute 60 of hour 23 carries to midnight of the next day, which is serial 46028.
    EXPECT_EQ(vb::MakeDate(vb::DateParts{2026, 1, 5, 23, 60, 0}).value, 46028);
}

// Each text must parse, print back unchanged and reparse to the same double, so no second is lost
// to rounding either way.
TEST(DateTime, IsoRoundTrip) {
    const char* texts[] = {
        "2026-01-05 07:08:09", "1899-12-30 00:00:00", "1899-12-29 06:00:00", "1800-02-28 23:59:59",
        "0100-01-01 00:00:00", "9999-12-31 23:59:59", "2024-02-29 12:00:00",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        std::optional<com::Date> d = vb::FromIso(t);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(vb::ToIso(*d), t);
        EXPECT_EQ(vb::FromIso(vb::ToIso(*d))->value, d->value);
    }
}

TEST(DateTime, FromIsoForms) {
    // 46027 is 2026-01-05, and t is 07:08:09 as a fraction of a day.
    const double jan5 = 46027;
    const double t = (7 * 3600 + 8 * 60 + 9) / 86400.0;
    struct Case {
        const char* text;
        std::optional<double> expected;
    } const cases[] = {
        {"2026-01-05", jan5},
        {"2026-01-05 07:08:09", jan5 + t},
        {"2026-01-05T07:08:09", jan5 + t},
        {" 2026-01-05 07:08:09 ", jan5 + t},
        {"2026-01-05 07:08", jan5 + (7 * 3600 + 8 * 60) / 86400.0},
        {"2026-01-05 07:08:09.500", jan5 + (7 * 3600 + 8 * 60 + 9.5) / 86400.0},
        {"2026-13-01", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"2026-1-5", std::nullopt},
        {"05-01-2026", std::nullopt},
        {"2026-01-05 25:00:00", std::nullopt},
        {"2026-01-05 7:08:09", std::nullopt},
        {"2026-01-05X07:08:09", std::nullopt},
        {"2026-01-05 07:08:09 x", std::nullopt},
        {"", std::nullopt},
    };
    // The accepted forms are a four-digit-year date alone, or a date followed by a space or T and
    // two-digit hours and minutes, with optional seconds and a fraction, and outer blanks trimmed.
    // Single-digit fields, day-first order, hour 25, any other separator, trailing text and the
    // empty string all give no value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<com::Date> d = vb::FromIso(c.text);
        // This uses ASSERT so that an empty result is never dereferenced below.
        ASSERT_EQ(d.has_value(), c.expected.has_value());
        if (d) {
            // A tolerance of 1e-9 of a day is about 86 microseconds.
            EXPECT_NEAR(d->value, *c.expected, 1e-9);
        }
    }
}

// ScopedClock replaces the clock hook for the scope of the test.
TEST(DateTime, ClockFunctionsReadTheHook) {
    // 5 January 2026, 07:08:09.75
    vbtest::ScopedClock clock(46027 + (7 * 3600 + 8 * 60 + 9.75) / 86400.0);
    // Now drops the .75 of a second, and Today keeps the whole day. Timer gives seconds since
    // midnight with the fraction kept: 7*3600 + 8*60 + 9.75 = 25689.75.
    EXPECT_EQ(vb::ToIso(vb::Now()), "2026-01-05 07:08:09");  // truncated, not rounded
    EXPECT_EQ(vb::Today().value, 46027);
    EXPECT_NEAR(vb::Timer(), 25689.75f, 0.01f);
}

TEST(DateTime, NowKeepsAWholeSecondGivenByTheClock) {
    // 43201/86400 has no exact double, so the stored value may fall just below 12:00:01. Now must
    // still give second 1, not 0.
    vbtest::ScopedClock clock(46027 + 43201.0 / 86400.0);  // 12:00:01.000
    EXPECT_EQ(vb::Second(vb::Now()), 1);
    EXPECT_EQ(vb::Now().value, vb::MakeDate(vb::DateParts{2026, 1, 5, 12, 0, 1}).value);
}

TEST(DateTime, DateToStringForms) {
    EXPECT_EQ(vb::DateToString(vb::DateSerial(2026, 1, 5)), "05-01-2026");
    EXPECT_EQ(vb::DateToString(vb::MakeDate(vb::DateParts{2026, 1, 5, 7, 8, 9})), "05-01-2026 07:08:09");
    EXPECT_EQ(vb::DateToString(vb::TimeSerial(7, 8, 9)), "07:08:09");
    EXPECT_EQ(vb::DateToString(com::Date{-1.25}), "29-12-1899 06:00:00");
}

TEST(DateTime, AValueThatIsNoDateRaisesOverflowInEveryConversion) {
    // A date runs from 0100-01-01 00:00:00 to 9999-12-31 23:59:59, its time
    // rounded to the second. Any other double (NaN, an infinity, a value
    // too large for any whole number) raises 6, as the run time does for a
    // number that is no date, in every conversion that takes a date apart.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // lastSecond is 9999-12-31 23:59:59, the largest value that still converts.
    const double lastSecond = 2958465 + 86399.0 / 86400;
    struct Case {
        double value;
        const char* iso;  // nullptr: no date
    } const cases[] = {
        {nan, nullptr},
        {-nan, nullptr},
        {inf, nullptr},
        {-inf, nullptr},
        {std::numeric_limits<double>::max(), nullptr},
        {-std::numeric_limits<double>::max(), nullptr},
        {1e300, nullptr},
        {9.3e18, nullptr},  // past a 64-bit whole number
        {-9.3e18, nullptr},
        {2030437201.0 * 365, nullptr},
        {2958466.0, nullptr},                       // 10000-01-01
        {2958465 + 86399.6 / 86400, nullptr},       // rounds to 10000-01-01
        {-657435.0, nullptr},                       // 0099-12-31
        {-657435.5, nullptr},
        {lastSecond, "9999-12-31 23:59:59"},
        {2958465.0, "9999-12-31 00:00:00"},
        {-657434.0, "0100-01-01 00:00:00"},
        {-657434.5, "0100-01-01 12:00:00"},
        {-657434 - 86399.6 / 86400, "0100-01-02 00:00:00"},  // rounds to the next midnight
        {46027.5, "2026-01-05 12:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        const com::Date d{c.value};
        // Values in range convert with no error (0), and every other value raises 6.
        const int error = c.iso ? 0 : 6;
        std::string iso;
        EXPECT_EQ(ErrorOf([&] { iso = vb::ToIso(d); }), error);
        if (c.iso) {
            EXPECT_EQ(iso, c.iso);
        }
        // Every function that takes a date apart must agree on the error. This includes the
        // Variant paths through CStr and Format, and CDate from both a double and a date.
        const std::function<void()> conversions[] = {
            [&] { vb::SplitDate(d); },
            [&] {
                int64_t day;
                int seconds;
                vb::SplitDayAndSeconds(d, day, seconds);
            },
            [&] { vb::DateOnly(d); },
            [&] { vb::TimeOnly(d); },
            [&] { vb::Year(d); },
            [&] { vb::Month(d); },
            [&] { vb::Day(d); },
            [&] { vb::Hour(d); },
            [&] { vb::Minute(d); },
            [&] { vb::Second(d); },
            [&] { vb::Weekday(d); },
            [&] { vb::DayOfYear(d); },
            [&] { vb::DateToString(d); },
            [&] { vb::CStr(Variant(d)); },
            [&] { vb::Format(Variant(d), "dd-mm-yyyy hh:nn:ss"); },
            [&] { vb::CDate(Variant(c.value)); },
            [&] { vb::CDate(Variant(d)); },
        };
        // The index in the message names the conversion that disagreed.
        for (size_t i = 0; i < std::size(conversions); ++i) EXPECT_EQ(ErrorOf(conversions[i]), error) << "conversion " << i;
        // A number, or a number's text, that is no date is no date for a
        // date pattern either: Format gives it as CStr does.
        if (!c.iso) {
            // 3000000 lies past 2958465, the last day, so the text comes back as written.
            EXPECT_EQ(vb::Format(Variant(c.value), "dd-mm-yyyy"), vb::CStr(Variant(c.value)));
            EXPECT_EQ(vb::Format(Variant("3000000"), "dd-mm-yyyy"), "3000000");
        }
    }
    // The clock's value too: taken to the second downwards, so its last
    // fraction of a second is still 9999-12-31.
    const struct {
        double value;
        const char* now;  // nullptr: no date
    } clocks[] = {{nan, nullptr},       {inf, nullptr},        {-inf, nullptr},
                  {1e300, nullptr},     {2958466.0, nullptr},  {-657435.0, nullptr},
                  {2958465 + 86399.6 / 86400, "9999-12-31 23:59:59"}, {-657434.0, "0100-01-01 00:00:00"}};
    // Each clock value goes through Now, Today and Timer. 2958465 + 86399.6/86400 is truncated to
    // 23:59:59 rather than rounded into the year 10000.
    for (const auto& c : clocks) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        vbtest::ScopedClock clock(c.value);
        const int error = c.now ? 0 : 6;
        std::string now;
        EXPECT_EQ(ErrorOf([&] { now = vb::ToIso(vb::Now()); }), error);
        if (c.now) {
            EXPECT_EQ(now, c.now);
        }
        EXPECT_EQ(ErrorOf([] { vb::Today(); }), error);
        EXPECT_EQ(ErrorOf([] { vb::Timer(); }), error);
    }
}

// Each case puts an extreme int into the year, month or day. The carries must not wrap, so every
// case lands outside the range of dates and raises 5.
TEST(DateTime, DaysAndMonthsFarOutOfRangeAreRefusedByDateSerial) {
    // Carried in 64 bits, so even the extreme whole numbers land outside
    // the range of dates.
    const struct {
        int y, m, d;
    } cases[] = {{2026, 1, INT_MIN}, {2026, 1, INT_MAX}, {2026, INT_MIN, 1}, {2026, INT_MAX, 1},
                 {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { vb::DateSerial(c.y, c.m, c.d); }), 5);
}

}  // namespace
