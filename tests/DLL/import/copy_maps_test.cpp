// The import's copy tables: the source columns each procedure needs, and how
// a source value becomes a live one.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>

#include "import/copy_maps.h"
#include "import_fixture.h"
#include "vb/datetime.h"

using com::Variant;
using oq::importacao::Kind;

TEST(CopyMaps, EachProcedureReadsTheColumnsOfItsLayout) {
    struct Case {
        const char* procedure;
        std::vector<int> columns;  // customers, contracts, guides, lines, services
        std::vector<int> progress;
    } cases[] = {
        {"ImportaVersao_0514", {11, 9, 16, 19, 4}, {20, 30, 40, 70, 100}},
        {"ImportaVersao_0513", {11, 9, 16, 19, 4}, {20, 30, 40, 70, 100}},
        {"ImportaVersao_05083_0512", {10, 9, 16, 18, 4}, {20, 30, 40, 70, 100}},
        {"ImportaVersaoAntiga_1", {8, 7, 13, 17, 4}, {20, 30, 40, 70, 80}},
        {"ImportaVersaoAntiga_2", {10, 9, 15, 17, 4}, {20, 30, 40, 70, 100}},
        {"ImportaVersaoAntiga_3", {10, 9, 15, 17, 4}, {20, 30, 40, 70, 100}},
        {"ImportaVersaoAntiga_4", {10, 9, 16, 17, 4}, {20, 30, 40, 70, 100}},
        {"ImportaVersaoAntiga_5", {10, 9, 16, 17, 4}, {20, 30, 40, 70, 100}},
        {"ImportaVersaoAntiga_6", {10, 9, 16, 17, 4}, {20, 30, 40, 70, 100}},
        {"ImportaVersaoAntiga_7", {10, 9, 16, 17, 4}, {20, 30, 40, 70, 100}},
        {"ImportaVersaoAntiga_8", {10, 9, 16, 17, 4}, {20, 30, 40, 70, 100}},
        {"ImportaVersaoAntiga_9", {11, 9, 16, 19, 4}, {20, 30, 40, 70, 100}},
    };
    EXPECT_EQ(oq::importacao::Layouts().size(), std::size(cases));
    for (const Case& c : cases) {
        const oq::importacao::Layout* layout = oq::importacao::FindLayout(c.procedure);
        ASSERT_TRUE(layout) << c.procedure;
        std::vector<int> columns, progress;
        for (const auto& t : layout->tables) {
            columns.push_back(oq::importacao::ColumnsNeeded(t));
            progress.push_back(t.progress);
        }
        EXPECT_EQ(columns, c.columns) << c.procedure;
        EXPECT_EQ(progress, c.progress) << c.procedure;
        // Every live column is written once, and every source column read is
        // one the copy checks (its name and kind).
        for (const auto& t : layout->tables) {
            std::set<std::string> names;
            for (const auto& col : t.columns) EXPECT_TRUE(names.insert(col.name).second) << c.procedure << " " << col.name;
            EXPECT_EQ(static_cast<int>(t.reads.size()), oq::importacao::ColumnsNeeded(t)) << c.procedure << " " << t.target;
        }
    }
    EXPECT_EQ(oq::importacao::FindLayout("ImportaVersaoAntiga_10"), nullptr);
}

TEST(CopyMaps, SourceValuesBecomeLiveValues) {
    const com::Date withTime = vb::MakeDate({2005, 6, 5, 12, 34, 0});
    struct Case {
        Kind kind;
        Variant source;
        std::string expected;  // Describe() of the result, or "error N"
    } cases[] = {
        {Kind::Bare, Variant(int32_t{5}), "Long 5"},
        {Kind::Bare, Variant::Null(), "Null"},
        {Kind::Bare, Variant("12"), "Long 12"},
        {Kind::Bare, Variant(2.5), "Double 2,5"},
        {Kind::Bare, Variant(true), "Long -1"},
        {Kind::Bare, Variant("12a"), "error 13"},
        {Kind::Whole, Variant(2.5), "Long 2"},
        {Kind::Whole, Variant(3.5), "Long 4"},
        {Kind::Whole, Variant::Null(), "Null"},
        {Kind::Whole, Variant("x"), "error 13"},
        {Kind::Whole, Variant(3e10), "error 6"},
        {Kind::Short, Variant(int32_t{500}), "Integer 500"},
        {Kind::Short, Variant(int32_t{70000}), "error 6"},
        {Kind::Text, Variant::Null(), "''"},
        {Kind::Text, Variant("Sant'Ana"), "'Sant'Ana'"},
        {Kind::Text, Variant(int32_t{12}), "'12'"},
        {Kind::TaxNumber, Variant::Null(), "'0'"},
        {Kind::TaxNumber, Variant(""), "'0'"},
        {Kind::TaxNumber, Variant("501000100"), "'501000100'"},
        {Kind::YesNo, Variant(true), "True"},
        {Kind::YesNo, Variant(int32_t{0}), "False"},
        {Kind::YesNo, Variant(int32_t{5}), "True"},
        {Kind::YesNo, Variant::Null(), "Null"},
        {Kind::FlagYesNo, Variant(true), "True"},
        {Kind::FlagYesNo, Variant::Null(), "False"},
        {Kind::FlagShort, Variant(true), "Integer 1"},
        {Kind::FlagShort, Variant(false), "Integer 0"},
        {Kind::FlagShort, Variant::Null(), "Integer 0"},
        {Kind::FlagShort, Variant(int32_t{-1}), "Integer 1"},  // equal to True
        {Kind::FlagShort, Variant(int32_t{1}), "Integer 0"},   // not equal to True
        {Kind::FlagText, Variant(true), "'1'"},
        {Kind::FlagText, Variant(false), "'0'"},
        {Kind::DateOnly, Variant(withTime), "Date 2005-06-05 00:00:00"},
        {Kind::DateOnly, Variant::Null(), "Null"},
        {Kind::DateTime, Variant(withTime), "Date 2005-06-05 12:34:00"},
        {Kind::DateTime, Variant("xx"), "error 13"},
        // A value that is no date (NaN, past 9999-12-31, before 0100-01-01)
        // overflows, as the run time's dates do.
        {Kind::DateOnly, Variant(com::Date{std::numeric_limits<double>::quiet_NaN()}), "error 6"},
        {Kind::DateOnly, Variant(com::Date{std::numeric_limits<double>::infinity()}), "error 6"},
        {Kind::DateOnly, Variant(com::Date{2958466.0}), "error 6"},
        {Kind::DateOnly, Variant(com::Date{-657435.0}), "error 6"},
        {Kind::DateOnly, Variant(com::Date{7.4e14}), "error 6"},
        {Kind::DateOnly, Variant(com::Date{2958465.75}), "Date 9999-12-31 00:00:00"},
        {Kind::DateTime, Variant(com::Date{std::numeric_limits<double>::quiet_NaN()}), "error 6"},
        {Kind::DateTime, Variant(com::Date{2958466.0}), "error 6"},
        {Kind::DateTime, Variant(1e300), "error 6"},
    };
    for (const Case& c : cases) {
        std::string got;
        try {
            got = Describe(oq::importacao::Convert(c.kind, c.source));
        } catch (const com::Error& e) {
            got = "error " + std::to_string(e.number());
        }
        EXPECT_EQ(got, c.expected) << "kind " << static_cast<int>(c.kind) << " of " << Describe(c.source);
    }
}

TEST(CopyMaps, OnlyTextThatCanBeRealTextIsStoredAsTheBoxesShowIt) {
    // UTF-8 without a NUL; a tab and the ends of a line as they stand, a
    // vertical tab (a word processor's pasted line break) as a line feed,
    // any other control character as a blank.
    const std::optional<std::string> refused;
    const struct {
        std::string text;
        std::optional<std::string> stored;
    } cases[] = {
        {"", ""},
        {"Sant'Ana Lda", "Sant'Ana Lda"},
        {"Valor máx. 250 €", "Valor máx. 250 €"},
        {"Linha 1\r\nLinha 2\tfim", "Linha 1\r\nLinha 2\tfim"},
        {"\xF0\x9F\x93\xA6 caixa", "\xF0\x9F\x93\xA6 caixa"},  // U+1F4E6, four bytes
        {"Linha 1\vLinha 2\v", "Linha 1\nLinha 2\n"},          // vertical tabs
        {"a\x01" "b", "a b"},
        {"a\x1b" "b", "a b"},
        {"a\x0c" "b\x1f", "a b "},                            // form feed, unit separator
        {"a\x7f" "b", "a b"},                                  // DEL
        {"a\xC2\x85" "b", "a b"},                              // U+0085, a C1 control
        {"\xC2\x80\xC2\x9F", "  "},                           // the first and last C1
        {"a\xC2\xA0" "b", "a\xC2\xA0" "b"},                     // U+00A0, no control
        {std::string("a\0b", 3), refused},                     // a NUL
        {std::string("\0", 1), refused},
        {"\xFF\xFE" "Amadora", refused},                       // not UTF-8
        {"a\xC3", refused},                                    // cut short
        {"a\xC3\x28", refused},                                // a lead byte without its continuation
        {"\xC0\xAF", refused},                                 // "/" in two bytes
        {"\xC0\x80", refused},                                 // a NUL in two bytes
        {"\xED\xA0\x80", refused},                            // a surrogate
        {"\xF4\x90\x80\x80", refused},                        // past U+10FFFF
        {"a\x01\xFF", refused},                                // a control, then no UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(oq::importacao::StorableText(c.text), c.stored) << c.text;
}
