// String functions count characters, not bytes, in Portuguese texts.
#include <gtest/gtest.h>

#include "vb/strings.h"
#include "vb_test_util.h"

using vbtest::ErrorOf;

namespace {

// Lengths and positions are in code points, not UTF-8 bytes: "ação" is 6 bytes but Len gives 4.
// Counts past the end are clamped, and a Mid start past the end gives "".
TEST(Strings, LenLeftRightMidCountCharacters) {
    EXPECT_EQ(vb::Len("ação"), 4);
    EXPECT_EQ(vb::Len(""), 0);
    EXPECT_EQ(vb::Len("Nº 5"), 4);
    EXPECT_EQ(vb::Left("ação", 2), "aç");
    EXPECT_EQ(vb::Left("ação", 10), "ação");
    EXPECT_EQ(vb::Left("ação", 0), "");
    EXPECT_EQ(vb::Right("ação", 2), "ão");
    EXPECT_EQ(vb::Right("ação", 9), "ação");
    // Mid is 1-based: characters 3 and 4 of "Paço de Arcos" are "ço", though "ç" takes two bytes.
    EXPECT_EQ(vb::Mid("Paço de Arcos", 3, 2), "ço");
    EXPECT_EQ(vb::Mid("ação", 3), "ão");
    EXPECT_EQ(vb::Mid("ação", 2, 100), "ção");
    EXPECT_EQ(vb::Mid("abc", 5), "");
    EXPECT_EQ(vb::Mid("abc", 2, 0), "");
}

TEST(Strings, ArgumentsOutOfRangeRaiseInvalidCall) {
    const std::function<void()> calls[] = {
        [] { vb::Mid("abc", 0); },
        [] { vb::Mid("abc", 1, -1); },
        [] { vb::Left("abc", -1); },
        [] { vb::Right("abc", -1); },
        [] { vb::InStr(0, "abc", "a"); },
        [] { vb::InStrRev("abc", "a", 0); },
        [] { vb::Space(-1); },
        [] { vb::String(2, ""); },
        [] { vb::Split("a b", " ", -2); },
        [] { vb::Replace("abc", "a", "b", 0); },
        [] { vb::Asc(""); },
        [] { vb::Chr(256); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        // The lambdas print nothing useful, so the index tells which call failed to raise 5.
        SCOPED_TRACE(i);
        EXPECT_EQ(ErrorOf(calls[i]), 5);
    }
}

// InStr gives a 1-based character position, or 0 for no match. An empty search text answers
// `start` itself (start 3 on "abc" gives 3), while a start past the last character gives 0 (start
// 4 on "abc").
TEST(Strings, InStrFindsCharacterPositions) {
    struct Case {
        int64_t start;
        const char* text;
        const char* find;
        vb::Compare compare;
        int64_t expected;
    } const cases[] = {
        {1, "São João", "João", vb::Compare::Binary, 5},
        {6, "São João São", "São", vb::Compare::Binary, 10},
        {1, "abc", "x", vb::Compare::Binary, 0},
        {1, "abc", "", vb::Compare::Binary, 1},
        {3, "abc", "", vb::Compare::Binary, 3},
        {1, "", "a", vb::Compare::Binary, 0},
        {4, "abc", "c", vb::Compare::Binary, 0},
        {1, "AÇÃO", "ção", vb::Compare::Binary, 0},
        {1, "AÇÃO", "ção", vb::Compare::Text, 2},
        {2, "ÉéÉ", "é", vb::Compare::Text, 2},
    };
    // Binary compares exact characters, so "AÇÃO" has no "ção". Text folds case, accented letters
    // included, and finds it at 2; with start 2 in "ÉéÉ", the "é" at 2 is found.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find);
        EXPECT_EQ(vb::InStr(c.start, c.text, c.find, c.compare), c.expected);
    }
    // The overload without a start searches from 1. "car" is at character 4 of "açúcar", though
    // two 2-byte letters come before it.
    EXPECT_EQ(vb::InStr("açúcar", "car"), 4);
}

TEST(Strings, InStrRevFindsTheLastOccurrenceWithinStart) {
    EXPECT_EQ(vb::InStrRev("a,b,c", ","), 4);
    // Start 3 limits the search to "a,b", so the last comma is at 2.
    EXPECT_EQ(vb::InStrRev("a,b,c", ",", 3), 2);
    EXPECT_EQ(vb::InStrRev("çaça", "ç"), 3);
    EXPECT_EQ(vb::InStrRev("abcabc", "abc", 5), 1);  // the match must end by `start`
    EXPECT_EQ(vb::InStrRev("abc", "x"), 0);
    EXPECT_EQ(vb::InStrRev("abc", "B", -1, vb::Compare::Text), 2);
    EXPECT_EQ(vb::InStrRev("abc", "a", 9), 0);
}

// Case mapping covers accented Latin letters and also "ÿ" and "œ", whose upper forms are "Ÿ" and
// "Œ"; "º" has no case and stays as it is.
TEST(Strings, CaseMappingCoversLatin1Letters) {
    EXPECT_EQ(vb::UCase("ação º ñ ü ÿ œ"), "AÇÃO º Ñ Ü Ÿ Œ");
    EXPECT_EQ(vb::LCase("ÉDIFÍCIO ÀS ÇÃ"), "édifício às çã");
    EXPECT_EQ(vb::UCase("ß × ÷ µ"), "ß × ÷ µ");  // no upper-case form in the code page
    EXPECT_EQ(vb::LCase("ABC-xyz 123"), "abc-xyz 123");
}

TEST(Strings, TrimRemovesBlanksOnly) {
    EXPECT_EQ(vb::Trim("  a b  "), "a b");
    EXPECT_EQ(vb::LTrim("  a "), "a ");
    EXPECT_EQ(vb::RTrim("  a "), "  a");
    // Only spaces are trimmed; tab, CR and LF are kept at either end.
    EXPECT_EQ(vb::Trim("\ta \r\n"), "\ta \r\n");
    EXPECT_EQ(vb::Trim("   "), "");
}

// Split yields an empty array for an empty text. It splits on a space by default and returns the
// whole text as one element for an empty delimiter. A limit leaves the rest in the last element,
// and a limit of 0 returns nothing.
TEST(Strings, SplitAndJoin) {
    using V = std::vector<std::string>;
    EXPECT_EQ(vb::Split("a;b;;c", ";"), (V{"a", "b", "", "c"}));
    EXPECT_EQ(vb::Split(""), V{});
    EXPECT_EQ(vb::Split("São João"), (V{"São", "João"}));
    EXPECT_EQ(vb::Split("abc", ""), V{"abc"});
    EXPECT_EQ(vb::Split("a b c", " ", 2), (V{"a", "b c"}));
    EXPECT_EQ(vb::Split("a b", " ", 0), V{});
    // With Text compare both "x" and "X" are delimiters, so the adjacent pairs "xX" and "Xx" each
    // yield an empty element between them.
    EXPECT_EQ(vb::Split("1xX2Xx3", "x", -1, vb::Compare::Text), (V{"1", "", "2", "", "3"}));
    // A lone delimiter gives two empty elements, one on each side.
    EXPECT_EQ(vb::Split(";", ";"), (V{"", ""}));
    EXPECT_EQ(vb::Join({"a", "ç", ""}, ";"), "a;ç;");
    EXPECT_EQ(vb::Join({}), "");
    EXPECT_EQ(vb::Join(vb::Split("x - y - z", " - "), "+"), "x+y+z");
}

TEST(Strings, ReplaceEveryOccurrence) {
    EXPECT_EQ(vb::Replace("aXbXc", "X", "ç"), "açbçc");
    EXPECT_EQ(vb::Replace("ação ação", "ção", "cao"), "acao acao");
    // The result holds only the text from `start` on: start 3 drops "ab", and "cabc" becomes
    // "caXc".
    EXPECT_EQ(vb::Replace("abcabc", "b", "X", 3), "caXc");  // starts at `start`
    EXPECT_EQ(vb::Replace("aaa", "a", "b", 1, 2), "bba");
    EXPECT_EQ(vb::Replace("aAa", "A", "-", 1, -1, vb::Compare::Text), "---");
    EXPECT_EQ(vb::Replace("abc", "", "x"), "abc");
    // Each match in the original text is replaced once, so a replacement that contains the search
    // text does not loop.
    EXPECT_EQ(vb::Replace("aa", "a", "aa"), "aaaa");
}

// A numeric code is taken modulo 256 and read in the code page, not Unicode: 65 + 256 gives "A"
// and 128 gives "€". A text argument repeats only its first character.
TEST(Strings, RepeatedCharacters) {
    EXPECT_EQ(vb::Space(3), "   ");
    EXPECT_EQ(vb::Space(0), "");
    EXPECT_EQ(vb::String(3, "ção"), "ççç");
    EXPECT_EQ(vb::String(2, 65), "AA");
    EXPECT_EQ(vb::String(1, 128), "€");
    EXPECT_EQ(vb::String(1, 65 + 256), "A");
}

TEST(Strings, StrCompBinaryAndText) {
    EXPECT_EQ(vb::StrComp("a", "b"), -1);
    EXPECT_EQ(vb::StrComp("b", "a"), 1);
    // In binary order the lower-case letters sort after their upper-case forms, so "ação" is
    // greater.
    EXPECT_EQ(vb::StrComp("ação", "AÇÃO"), 1);
    EXPECT_EQ(vb::StrComp("ação", "AÇÃO", vb::Compare::Text), 0);
    EXPECT_EQ(vb::StrComp("z", "é"), -1);  // byte order puts accented letters last
    EXPECT_TRUE(vb::EqualsNoCase("Conn", "CONN"));
    EXPECT_FALSE(vb::EqualsNoCase("Conn", "Con"));
}

TEST(Strings, CharacterCodes) {
    EXPECT_EQ(vb::Asc("€uro"), 128);
    EXPECT_EQ(vb::Asc("ç"), 231);
    EXPECT_EQ(vb::Asc("A"), 65);
    EXPECT_EQ(vb::Chr(231), "ç");
    EXPECT_EQ(vb::Chr(128), "€");
    EXPECT_EQ(vb::Chr(13) + vb::Chr(10), vb::vbCrLf);
    EXPECT_EQ(vb::AscW("ç"), 231);
    // Asc gives the code-page value (128 for "€"), while AscW gives the Unicode value 8364.
    EXPECT_EQ(vb::AscW("€"), 8364);
    EXPECT_EQ(vb::ChrW(8364), "€");
    // A negative ChrW code wraps to 16 bits, so -1 is treated as 0xFFFF.
    EXPECT_EQ(vb::ChrW(-1), vb::ChrW(0xFFFF));
    EXPECT_EQ(vb::StrReverse("ação"), "oãça");
}

// A byte that is not valid UTF-8 counts as one character and is carried through every function,
// and through code points, unchanged.
TEST(Strings, InvalidUtf8BytesCountAsOneCharacterAndSurvive) {
    const std::string cp1252 = "A\xE7o\xE3";  // "Açoã" in Windows-1252
    EXPECT_EQ(vb::Len(cp1252), 4);
    EXPECT_EQ(vb::Mid(cp1252, 2, 2), "\xE7o");
    EXPECT_EQ(vb::UCase(cp1252), "A\xE7O\xE3");
    EXPECT_EQ(vb::FromCodePoints(vb::ToCodePoints(cp1252)), cp1252);
}

}  // namespace
