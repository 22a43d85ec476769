// Conversions with the run time's rounding, errors and Portuguese number settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vb/convert.h"
#include "vb/datetime.h"
#include "vb_test_util.h"

using com::Variant;
using vbtest::ErrorOf;

namespace {

// Expected result of a whole-number conversion, or the error it raises.
struct WholeCase {
    Variant in;
    int64_t expected;
    // Error number the conversion must raise, or 0 when it must succeed and return expected.
    int error;
};

// Halves round to the even neighbour before the 16-bit range check. 32767.5 becomes 32768 and
// raises 6, -32768.5 becomes -32768 and fits, and -32768.6 becomes -32769 and does not. "&HFFFF"
// reads as a 16-bit -1 and True gives -1. Currency 25000, scaled by 10000, is 2.5 and gives 2,
// while 25001 gives 3. Empty gives 0, Missing raises 13 as unreadable texts do, and Null raises
// 94.
TEST(Convert, CIntRoundsHalfToEvenAndChecksRange) {
    const WholeCase cases[] = {
        {2.5, 2, 0},
        {3.5, 4, 0},
        {-2.5, -2, 0},
        {1.5, 2, 0},
        {0.5, 0, 0},
        {-0.5, 0, 0},
        {2.5f, 2, 0},
        {2.4999, 2, 0},
        {32767.4, 32767, 0},
        {32767.5, 0, 6},
        {-32768.5, -32768, 0},
        {-32768.6, 0, 6},
        {int32_t{40000}, 0, 6},
        {"2,5", 2, 0},
        {"3,5", 4, 0},
        {" 12 ", 12, 0},
        {"1.234", 1234, 0},  // '.' groups thousands with Portuguese settings
        {"&HFFFF", -1, 0},
        {"-&H10", -16, 0},
        {"", 0, 13},
        {"abc", 0, 13},
        {"12abc", 0, 13},
        {Variant::Null(), 0, 94},
        {Variant(), 0, 0},
        {true, -1, 0},
        {false, 0, 0},
        {com::Currency{25000}, 2, 0},
        {com::Currency{35000}, 4, 0},
        {com::Currency{-25000}, -2, 0},
        {com::Currency{25001}, 3, 0},
        {com::Date{2.5}, 2, 0},
        {Variant::Missing(), 0, 13},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        int16_t got = 0;
        // ErrorOf runs the conversion and gives the number it raised, and got is checked only when
        // no error is expected.
        EXPECT_EQ(ErrorOf([&] { got = vb::CInt(c.in); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(Convert, CLngRoundsHalfToEvenAndChecksRange) {
    const WholeCase cases[] = {
        {-2.5, -2, 0},
        {2147483646.5, 2147483646, 0},
        {2147483647.5, 0, 6},
        {-2147483648.5, -2147483648LL, 0},
        {-2147483649.0, 0, 6},
        {"1e3", 1000, 0},
        {"1,5E1", 15, 0},
        {"&H10000", 65536, 0},
        {"&HFFFFFFFF", -1, 0},
        {"&H100000000", 0, 6},
        {int16_t{-7}, -7, 0},
        {"1.234.567", 1234567, 0},
        {"- 5", -5, 0},
        {"5 5", 0, 13},
        {".", 0, 13},
        {"1e", 0, 13},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        int32_t got = 0;
        EXPECT_EQ(ErrorOf([&] { got = vb::CLng(c.in); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected);
        }
    }
}

// Texts use ',' as the decimal and '.' to group thousands. D marks an exponent as E does, and &H
// and &O read hex and octal. "1e400" raises 6, while "1,2,3" and blank texts raise 13. Currency
// 12345 is 1.2345, a Date gives its serial, and a float widens exactly.
TEST(Convert, CDblReadsLocaleTexts) {
    struct Case {
        Variant in;
        double expected;
        int error;
    } const cases[] = {
        {"1,5", 1.5, 0},
        {"1.234,5", 1234.5, 0},
        {" -3,25 ", -3.25, 0},
        {"+2", 2, 0},
        {",5", 0.5, 0},
        {"1,5E2", 150, 0},
        {"2,5e-1", 0.25, 0},
        {"1D2", 100, 0},
        {"&H1F", 31, 0},
        {"&O17", 15, 0},
        {"1e400", 0, 6},
        {"1,2,3", 0, 13},
        {"abc", 0, 13},
        {"", 0, 13},
        {"   ", 0, 13},
        {com::Currency{12345}, 1.2345, 0},
        {com::Date{46027.5}, 46027.5, 0},
        {true, -1, 0},
        {0.1f, static_cast<double>(0.1f), 0},
        {Variant::Null(), 0, 94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        double got = 0;
        EXPECT_EQ(ErrorOf([&] { got = vb::CDbl(c.in); }), c.error);
        if (c.error == 0) {
            EXPECT_DOUBLE_EQ(got, c.expected);
        }
    }
}

TEST(Convert, CSngOverflowsBeyondSingleRange) {
    EXPECT_FLOAT_EQ(vb::CSng(Variant("1,5")), 1.5f);
    // 1e39 is past the largest float, about 3.4e38, so it overflows.
    EXPECT_EQ(ErrorOf([] { vb::CSng(Variant(1e39)); }), 6);
}

// True and False texts are read regardless of case and with spaces trimmed. Other texts must be
// numbers, and any non-zero one is true, so "0,5" is true and "yes" raises 13.
TEST(Convert, CBoolAcceptsTruthTextsAndNumbers) {
    struct Case {
        Variant in;
        bool expected;
        int error;
    } const cases[] = {
        {"True", true, 0},   {"TRUE", true, 0},  {"false", false, 0}, {" False ", false, 0},
        {"0", false, 0},     {"1", true, 0},     {"-1", true, 0},     {"0,5", true, 0},
        {0, false, 0},       {2.5, true, 0},     {Variant(), false, 0}, {"abc", false, 13},
        {"", false, 13},     {"yes", false, 13}, {Variant::Null(), false, 94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        bool got = false;
        EXPECT_EQ(ErrorOf([&] { got = vb::CBool(c.in); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected);
        }
    }
}

// Singles print to 7 significant digits and doubles to 15, and both switch to E notation past
// that. As a single, 12345678 gives 1,234568E+07; 1/3 gives fifteen 3s; 0.1+0.2 rounds to 0,3;
// 1e15 needs 16 digits and gives 1E+15; 0.00001 is below 0,0001 and is printed in E notation too.
// Negative zero prints 0. Dates print as dd-mm-yyyy plus any time, and a value with no date part
// prints only its time.
TEST(Convert, CStrGivesTheRunTimesTexts) {
    struct Case {
        Variant in;
        const char* expected;
    } const cases[] = {
        {true, "True"},
        {false, "False"},
        {int16_t{-7}, "-7"},
        {int32_t{123456}, "123456"},
        {150.0f, "150"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1,234568E+07"},
        {0.1f, "0,1"},
        {0.5, "0,5"},
        {-1.5, "-1,5"},
        {1.0 / 3, "0,333333333333333"},
        {0.1 + 0.2, "0,3"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {0.0001, "0,0001"},
        {0.00001, "1E-05"},
        {-0.0, "0"},
        {com::Currency{15000}, "1,5"},
        {com::Currency{-12345}, "-1,2345"},
        {com::Currency{70000}, "7"},
        {vb::DateSerial(2026, 1, 15), "15-01-2026"},
        {com::Date{vb::DateSerial(2026, 1, 15).value + vb::TimeSerial(10, 30, 5).value}, "15-01-2026 10:30:05"},
        {vb::TimeSerial(10, 30, 5), "10:30:05"},
        {com::Date{0}, "00:00:00"},
        {"texto", "texto"},
        {Variant(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(vb::CStr(c.in), c.expected);
    }
    EXPECT_EQ(ErrorOf([] { vb::CStr(Variant::Null()); }), 94);
}

// Rounding is half to even at the fourth decimal. 1,23455 ends on an odd 5 and becomes 1,2346,
// 1,23445 stays 1,2344, and 1,234451 is past the half and gives 1,2345. The int64 limit texts
// convert exactly, and 922337203685478 is past the top and overflows.
TEST(Convert, CCurRoundsHalfToEvenAtTheFourthDecimal) {
    struct Case {
        Variant in;
        int64_t scaled;
        int error;
    } const cases[] = {
        {"1,23455", 12346, 0},
        {"1,23445", 12344, 0},
        {"1,234451", 12345, 0},
        {"-1,23455", -12346, 0},
        {2.5, 25000, 0},
        {0.1, 1000, 0},
        {"922337203685477,5807", std::numeric_limits<int64_t>::max(), 0},
        {"-922337203685477,5808", std::numeric_limits<int64_t>::min(), 0},
        {"922337203685478", 0, 6},
        {1e20, 0, 6},
        {int32_t{-3}, -30000, 0},
        {"x", 0, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        com::Currency got;
        EXPECT_EQ(ErrorOf([&] { got = vb::CCur(c.in); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(got.scaled, c.scaled);
        }
    }
}

// Accepts day-month-year with '-' or '/', or year-month-day with '-' or '/', and a T may separate
// the date from the time. A two-digit year 26 gives 2026. Impossible days and months, 24:00, mixed
// separators and a text holding only a number raise 13, though a number itself is taken as a
// serial. 3e6 is past the last day and overflows.
TEST(Convert, CDateReadsNumbersAndDateTexts) {
    const double jan15 = vb::DateSerial(2026, 1, 15).value;
    const double t1030 = vb::TimeSerial(10, 30, 0).value;
    const double t103005 = vb::TimeSerial(10, 30, 5).value;
    struct Case {
        Variant in;
        double expected;
        int error;
    } const cases[] = {
        {"15-01-2026", jan15, 0},
        {"15/01/2026", jan15, 0},
        {"2026-01-15", jan15, 0},
        {"2026/01/15", jan15, 0},
        {"5-1-2026", vb::DateSerial(2026, 1, 5).value, 0},
        {"15-01-26", jan15, 0},
        {" 15-01-2026 10:30 ", jan15 + t1030, 0},
        {"15/01/2026 10:30:05", jan15 + t103005, 0},
        {"2026-01-15 10:30:05", jan15 + t103005, 0},
        {"2026-01-15T10:30:05", jan15 + t103005, 0},
        {"10:30:05", t103005, 0},
        {46027.5, 46027.5, 0},
        {int32_t{-1}, -1, 0},
        {"31-02-2026", 0, 13},
        {"15-13-2026", 0, 13},
        {"15-01-2026 24:00", 0, 13},
        {"15-01/2026", 0, 13},
        {"abc", 0, 13},
        {"", 0, 13},
        {"46027", 0, 13},
        {3e6, 0, 6},
        {Variant::Null(), 0, 94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        com::Date got;
        EXPECT_EQ(ErrorOf([&] { got = vb::CDate(c.in); }), c.error);
        if (c.error == 0) {
            EXPECT_DOUBLE_EQ(got.value, c.expected);
        }
    }
    EXPECT_TRUE(vb::IsDate(Variant("15-01-2026")));
    EXPECT_TRUE(vb::IsDate(Variant(vb::DateSerial(2026, 1, 15))));
    EXPECT_FALSE(vb::IsDate(Variant("31-02-2026")));
    // IsDate refuses a number even though CDate takes it.
    EXPECT_FALSE(vb::IsDate(Variant(46027.0)));
}

TEST(Convert, IsDateAsksTheRuleCDateRaisesBy) {
    // A Date value is a date when CDate takes it, and a text when CDate
    // reads it as one; a number is never a date for IsDate, though CDate
    // takes it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double firstDay = -657434;  // 0100-01-01
    const double lastDay = 2958465;   // 9999-12-31
    // A value is rounded to the whole second before the range check, so lastDay plus 86399.6/86400
    // reaches the next, out-of-range day and raises 6, as NaN and the infinities do.
    struct Case {
        Variant in;
        bool isDate;
        int cdateError;
    } const cases[] = {
        {com::Date{nan}, false, 6},
        {com::Date{-nan}, false, 6},
        {com::Date{inf}, false, 6},
        {com::Date{-inf}, false, 6},
        {com::Date{firstDay}, true, 0},                       // 0100-01-01 00:00:00
        {com::Date{firstDay - 86399.6 / 86400}, true, 0},     // rounds to 0100-01-02
        {com::Date{firstDay - 1}, false, 6},                  // 0099-12-31
        {com::Date{lastDay + 86399.0 / 86400}, true, 0},      // 9999-12-31 23:59:59
        {com::Date{lastDay + 86399.6 / 86400}, false, 6},     // rounds to 10000-01-01
        {com::Date{lastDay + 1}, false, 6},                   // 10000-01-01
        {vb::DateSerial(2026, 1, 15), true, 0},
        {"15-01-2026", true, 0},
        {"15-01-2026 10:30", true, 0},
        {"31-02-2026", false, 13},
        {"abc", false, 13},
        {46027.0, false, 0},
        {int32_t{1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(vb::IsDate(c.in), c.isDate);
        EXPECT_EQ(ErrorOf([&] { vb::CDate(c.in); }), c.cdateError);
    }
}

// Val reads '.' as the decimal whatever the locale and skips spaces, tabs and newlines, so "1615
// 198th Street" gives 1615198. It stops at the first character that cannot continue the number, so
// "1,5" gives 1 and "1.2.3" gives 1.2, and it gives 0 when no number leads. "&HFFFF" is a 16-bit
// -1, but with a trailing & it is 65535.
TEST(Convert, ValReadsTheLeadingNumberWithAFullStop) {
    struct Case {
        const char* in;
        double expected;
    } const cases[] = {
        {" 1 2 3", 123},
        {"1615 198th Street", 1615198},
        {"\t7\n8", 78},
        {"&H1F", 31},
        {"&h1f", 31},
        {"&HFFFF", -1},
        {"&HFFFF&", 65535},
        {"&O17", 15},
        {"12abc", 12},
        {"1.5", 1.5},
        {"1,5", 1},
        {".5", 0.5},
        {"-3.5e2x", -350},
        {"  -  4", -4},
        {"1e", 1},
        {"1.2.3", 1.2},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"&Hxyz", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(vb::Val(std::string_view(c.in)), c.expected);
    }
    EXPECT_EQ(ErrorOf([] { vb::Val(std::string_view("1e999")); }), 6);
}

TEST(Convert, ValOfANonTextGoesThroughCStr) {
    // The value is made a text first, so the decimal comma stops the reading.
    EXPECT_DOUBLE_EQ(vb::Val(Variant(1.5)), 1);
    EXPECT_DOUBLE_EQ(vb::Val(Variant(int32_t{42})), 42);
    EXPECT_DOUBLE_EQ(vb::Val(Variant(" 4 2")), 42);
    EXPECT_DOUBLE_EQ(vb::Val(Variant()), 0);
    EXPECT_EQ(ErrorOf([] { vb::Val(Variant::Null()); }), 94);
    // ScopedLocale makes '.' the decimal and ',' the group separator for its scope, so CStr gives
    // "1.5" and Val reads all of it.
    vbtest::ScopedLocale english('.', ',');
    EXPECT_DOUBLE_EQ(vb::Val(Variant(1.5)), 1.5);
}

// On texts IsNumeric agrees with CDbl. Empty, True and numbers count as numeric; Null, Missing and
// Dates do not.
TEST(Convert, IsNumericFollowsCDbl) {
    struct Case {
        Variant in;
        bool expected;
    } const cases[] = {
        {"12", true},         {"1,5", true},       {"1.000,5", true},  {" -2 ", true},
        {"1e5", true},        {"&H1F", true},      {"abc", false},     {"", false},
        {" ", false},         {"12abc", false},    {"1,2,3", false},   {Variant(), true},
        {Variant::Null(), false}, {true, true},    {int16_t{3}, true}, {com::Currency{1}, true},
        {vb::DateSerial(2026, 1, 1), false},       {Variant::Missing(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(vb::IsNumeric(c.in), c.expected);
    }
    // ParseNumber returns an optional, which is empty for texts that CDbl refuses.
    EXPECT_EQ(vb::ParseNumber("1.234,5"), 1234.5);
    EXPECT_FALSE(vb::ParseNumber("1,2,3").has_value());
}

// Exact halves go to the even neighbour, and anything off the half goes to the nearest whole
// number. Large whole values pass unchanged.
TEST(Convert, RoundHalfEven) {
    const std::pair<double, double> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999999, 2}, {2.5000001, 3}, {-2.5000001, -3}, {7, 7}, {1e300, 1e300},
    };
    for (auto [in, expected] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(vb::RoundHalfEven(in), expected);
    }
}

TEST(Convert, OtherLocaleSwapsTheSeparators) {
    vbtest::ScopedLocale english('.', ',');
    EXPECT_EQ(vb::CStr(Variant(0.5)), "0.5");
    EXPECT_DOUBLE_EQ(vb::CDbl(Variant("1,234.5")), 1234.5);
    // With '.' as the decimal, "2.5" is 2.5, and half to even rounds it to 2.
    EXPECT_EQ(vb::CInt(Variant("2.5")), 2);
    EXPECT_EQ(ErrorOf([] { vb::CDbl(Variant("1.2.3")); }), 13);
}

TEST(Convert, ObjectsConvertThroughTheirDefaultMember) {
    // Conversions read the value FakeField was built with, so "3,5" rounds half to even to 4. A
    // field holding Null raises 94, and Nothing raises 91.
    Variant field(com::MakeRef<vbtest::FakeField>(Variant("3,5")));
    EXPECT_EQ(vb::CInt(field), 4);
    EXPECT_EQ(vb::CStr(field), "3,5");
    EXPECT_TRUE(vb::IsNumeric(field));
    Variant nullField(com::MakeRef<vbtest::FakeField>(Variant::Null()));
    EXPECT_EQ(ErrorOf([&] { vb::CStr(nullField); }), 94);
    EXPECT_EQ(ErrorOf([] { vb::CLng(com::Nothing()); }), 91);
}

TEST(Convert, ByReferenceValuesAreFollowed) {
    Variant target(2.5);
    Variant ref = Variant::ByRef(&target);
    EXPECT_EQ(vb::CInt(ref), 2);
    EXPECT_EQ(vb::CStr(ref), "2,5");
    // CVar follows the reference and returns a value that is not by reference and has the target's
    // type, Double.
    Variant plain = vb::CVar(ref);
    EXPECT_FALSE(plain.isByRef());
    EXPECT_EQ(plain.type(), com::VarType::Double);
}

}  // namespace
