// Format patterns the system uses, for dates and numbers.
#include <gtest/gtest.h>

#include "vb/datetime.h"
#include "vb/format.h"
#include "vb_test_util.h"

using com::Variant;

namespace {

// Each row holds a Variant value, a pattern and the text Format must give for them.
struct FormatCase {
    Variant value;
    const char* pattern;
    const char* expected;
};

// The trace names the pattern and the value, so a failing row in a table can be found.
void Check(const FormatCase& c) {
    SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\" value " + testing::PrintToString(c.value));
    EXPECT_EQ(vb::Format(c.value, c.pattern), c.expected);
}

// Monday 5 January 2026, 07:08:09.
com::Date Sample() { return vb::MakeDate(vb::DateParts{2026, 1, 5, 7, 8, 9}); }

// The expected texts use Portuguese day and month names, day-month-year order and dashes in the
// short date.
TEST(Format, DatePatterns) {
    const com::Date d = Sample();
    const com::Date evening = vb::MakeDate(vb::DateParts{2026, 11, 23, 19, 45, 0});
    // Letters ignore case, so "DD-MM-YYYY" matches "dd-mm-yyyy". For 2026-01-05, "q y w ww" gives
    // quarter 1, day of year 5, weekday 2 and week 2. A backslash makes the next character
    // literal. Texts and numbers that read as dates are formatted as dates, other texts come back
    // unchanged, and Null gives an empty text.
    const FormatCase cases[] = {
        {d, "dd-mm-yyyy", "05-01-2026"},
        {d, "mm-dd-yyyy", "01-05-2026"},
        {d, "yyyy-mm-dd", "2026-01-05"},
        {d, "yyyymmdd", "20260105"},
        {d, "hh:nn:ss", "07:08:09"},
        {d, "hhnnss", "070809"},
        {d, "dd-mm-yyyy hh:nn:ss", "05-01-2026 07:08:09"},
        {d, "yyyymmddhhnnss", "20260105070809"},
        {d, "DD-MM-YYYY", "05-01-2026"},
        {d, "dd/mm/yyyy", "05/01/2026"},
        {d, "d-m-yy", "5-1-26"},
        {d, "h:n:s", "7:8:9"},
        // "mm" after an hour or before a second is minutes.
        {d, "hh:mm", "07:08"},
        {d, "mm:ss", "08:09"},
        {d, "yyyymmddhhmmss", "20260105070809"},
        {d, "dd-mm-yyyy hh:mm:ss", "05-01-2026 07:08:09"},
        {d, "dddd, d \"de\" mmmm \"de\" yyyy", "segunda-feira, 5 de janeiro de 2026"},
        {d, "ddd mmm", "seg jan"},
        {d, "dddddd", "segunda-feira, 5 de janeiro de 2026"},
        {d, "ddddd", "05-01-2026"},
        {d, "q y w ww", "1 5 2 2"},
        {evening, "hh:nn AM/PM", "07:45 PM"},
        {evening, "h:nn a/p", "7:45 p"},
        {d, "\\d\\d dd", "dd 05"},
        {d, "c", "05-01-2026 07:08:09"},
        {vb::DateSerial(2026, 1, 5), "dd-mm-yyyy hh:nn:ss", "05-01-2026 00:00:00"},
        // Texts and numbers read as dates.
        {"2026-01-05", "dd-mm-yyyy", "05-01-2026"},
        {"05-01-2026 07:08", "yyyymmddhhnn", "202601050708"},
        {46027.5, "dd-mm-yyyy hh:nn", "05-01-2026 12:00"},
        {"not a date", "dd-mm-yyyy", "not a date"},
        {Variant::Null(), "dd-mm-yyyy", ""},
    };
    for (const FormatCase& c : cases) Check(c);
}

TEST(Format, NumberPatterns) {
    // The decimal separator is a comma and the group separator a point. Rounding works on the
    // decimal digits, so 1.005 gives 1,01 although its double lies below 1.005. Each comma just
    // before the point divides by 1000, and ";" splits the positive, negative and zero sections.
    // Currency holds ten-thousandths: 123456 is 12.3456, which gives 12,35. True counts as -1 and
    // an empty Variant as 0.
    const FormatCase cases[] = {
        {5, "0", "5"},
        {5, "00", "05"},
        {123, "000000", "000123"},
        {1234567, "000000", "1234567"},
        {1234.5, "0.00", "1234,50"},
        {0.5, "#0.00", "0,50"},
        {0.5, "#.00", ",50"},
        {45296.789, "#0.00", "45296,79"},
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {0.0, "#,##0.00", "0,00"},
        {1234567, "#,##0", "1.234.567"},
        {999, "#,##0", "999"},
        {0, "#", ""},
        {7, "#", "7"},
        // Half away from zero, on the decimal digits of the value.
        {12.5, "#", "13"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1.005, "0.00", "1,01"},
        {2.675, "0.00", "2,68"},
        {-0.001, "0.00", "0,00"},
        {0.5, "0.##", "0,5"},
        {3, "0.##", "3,"},
        {1234, "00-00", "12-34"},
        {0.256, "0.0%", "25,6%"},
        {1500000, "#,##0,", "1.500"},
        {5, "0;(0)", "5"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);\"zero\"", "zero"},
        {3, "\"Nº \"0", "Nº 3"},
        {com::Currency{123456}, "0.00", "12,35"},
        {com::Currency{-5}, "0.0000", "-0,0005"},
        {true, "0", "-1"},
        {int16_t{42}, "0000", "0042"},
        {1.5f, "0.00", "1,50"},
        // Numeric texts are numbers; other texts come back unchanged.
        {"1234,5", "#,##0.00", "1.234,50"},
        {" 7 ", "000", "007"},
        {"abc", "0.00", "abc"},
        {"", "0.00", ""},
        {Variant(), "0.00", "0,00"},
    };
    for (const FormatCase& c : cases) Check(c);
}

TEST(Format, EmptyPatternGivesCStr) {
    // An empty pattern gives the same text as CStr: True for a Boolean, and an empty text for both
    // Empty and Null.
    const FormatCase cases[] = {
        {1.5, "", "1,5"},
        {Sample(), "", "05-01-2026 07:08:09"},
        {"texto", "", "texto"},
        {Variant(), "", ""},
        {Variant::Null(), "", ""},
        {true, "", "True"},
    };
    for (const FormatCase& c : cases) Check(c);
}

TEST(Format, NamedPatterns) {
    // Fixed gives two decimals without groups, Standard adds groups, and Percent multiplies by 100
    // and keeps two decimals.
    const FormatCase cases[] = {
        {1234.5, "Fixed", "1234,50"},
        {1234.5, "Standard", "1.234,50"},
        {0.5, "Percent", "50,00%"},
        {1234.5, "General Number", "1234,5"},
        {Sample(), "Short Date", "05-01-2026"},
        {Sample(), "Long Time", "07:08:09"},
        {Sample(), "Short Time", "07:08"},
        {0, "Yes/No", "No"},
        {2, "True/False", "True"},
    };
    for (const FormatCase& c : cases) Check(c);
}

TEST(Format, FollowsTheLocaleSeparators) {
    // ScopedLocale sets a point as the decimal separator and a comma as the group separator for
    // the scope. Patterns keep their meaning, while both the output and the reading of numeric
    // texts follow the locale.
    vbtest::ScopedLocale english('.', ',');
    EXPECT_EQ(vb::Format(1234567.891, "#,##0.00"), "1,234,567.89");
    EXPECT_EQ(vb::Format("1,234.5", "0.0"), "1234.5");
    EXPECT_EQ(vb::FormatNumberFixed(2.5, 1), "2.5");
}

TEST(Format, FixedAndGroupedNumbers) {
    // FormatNumberFixed writes the given number of decimals without groups and rounds half away
    // from zero. A result that rounds to zero loses its minus sign. FormatNumber groups the
    // thousands and uses two decimals by default.
    EXPECT_EQ(vb::FormatNumberFixed(1234.5, 2), "1234,50");
    EXPECT_EQ(vb::FormatNumberFixed(2.5, 0), "3");
    EXPECT_EQ(vb::FormatNumberFixed(-0.004, 2), "0,00");
    EXPECT_EQ(vb::FormatNumberFixed(0.125, 2), "0,13");
    EXPECT_EQ(vb::FormatNumber(1234.5), "1.234,50");
    EXPECT_EQ(vb::FormatNumber(-1234567.0, 0), "-1.234.567");
    EXPECT_EQ(vb::FormatNumber(0.5, 1, false), "0,5");
}

TEST(Format, ObjectsFormatTheirDefaultMember) {
    // FakeField wraps a Variant, and Format formats the value the object yields rather than the
    // object itself.
    Variant field(com::MakeRef<vbtest::FakeField>(Variant(Sample())));
    EXPECT_EQ(vb::Format(field, "yyyy-mm-dd"), "2026-01-05");
}

// The rarer pieces of a pattern: long letter runs, the other morning marks,
// unclosed texts, and number patterns whose commas, points and percent sign
// stand where the usual ones do not.
TEST(Format, RarerPatternPieces) {
    const com::Date d = Sample();
    const com::Date evening = vb::MakeDate(vb::DateParts{2026, 11, 23, 19, 45, 0});
    const com::Date midnight = vb::DateSerial(2026, 1, 5);
    // "yyy" is "yy" followed by "y", the day of year 5. "ddddddd" and "mmmmm" are the longest run
    // plus one extra letter. "tttt" is literal, and "mm" before "hh" is a month. A lone trailing
    // backslash vanishes, and an unclosed quote runs to the end. In numbers, a second point is
    // literal and a leading comma is ignored. 1500 scaled by one comma is 1.5, which rounds to 2.
    // Extra whole digits fill the leftmost placeholder, so 12345 in "0-0" gives 1234-5. -0.4
    // rounds to 0 without its sign.
    const FormatCase cases[] = {
        {evening, "hh:nn ampm", "07:45 PM"},
        {d, "h AMPM", "7 AM"},
        {d, "h A/P", "7 A"},
        {evening, "h am/pm", "7 pm"},
        {midnight, "h:nn AM/PM", "12:00 AM"},
        {d, "ttttt", "07:08:09"},
        {evening, "ttttt", "19:45:00"},
        {d, "tttt", "tttt"},
        {d, "yyy", "265"},
        {d, "ddddddd", "segunda-feira, 5 de janeiro de 20265"},
        {d, "mmmmm", "janeiro1"},
        {d, "h mmm", "7 jan"},
        {d, "h \"x\" m", "7 x 8"},
        {d, "dd mm hh", "05 01 07"},
        {d, "dd\\", "05"},
        {d, "dd \"abc", "05 abc"},
        {1.25, "0.0.0", "1,2.5"},
        {5, ",0", "5"},
        {1500, "0,", "2"},
        {1234567890, "#,##0,,", "1.235"},
        {12.5, ".00", "12,50"},
        {0.5, "%", "%"},
        {12345, "0-0", "1234-5"},
        {1.5, "0.#0", "1,50"},
        {0, "#0", "0"},
        {-0.4, "0", "0"},
    };
    for (const FormatCase& c : cases) Check(c);
}

}  // namespace
