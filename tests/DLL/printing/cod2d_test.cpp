// The data string of the page symbols, field by field.
#include <gtest/gtest.h>

#include "printing/cod2d.h"
#include "printing/guide_layout.h"
#include "printing_fixture.h"
#include "test_support.h"

namespace {

using namespace printingtest;
using oq::printing::LibraryVersion;

// Strips every blank so the expected strings below can keep a space between fields for reading;
// the data string itself holds none.
std::string NoBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// The two lines of the worked example.
Guide WorkedGuide(const std::string& firstProduct = "C01") {
    // Guide::Worked supplies the header fields; the two lines added here make the records of the
    // worked example, the first with one service entry and the second with none.
    Guide g = Guide::Worked();
    Line one;
    one.product = firstProduct;
    one.quantity = "1500";
    one.contents = "1";
    one.reference = "7";
    g.Add(one, {{"04", "150"}});
    Line two;
    two.zone = "02";
    two.product = "E03";
    two.weight = "100";
    two.quantity = "250";
    two.speed = "2";
    two.format = "1";
    two.pretreatment = "0";
    g.Add(two);
    return g;
}

// The page's data string as the driver composes it, from the arrays.
std::string PageString(const Guide& g, int page, int total, LibraryVersion v) {
    using namespace oq::printing;
    // Builds the data string the way the driver does: the header, then the record count, then one
    // record per line.
    const Variant guia = g.guia();
    const ServicesIndex index(g.serv());
    std::string records;
    int count = 0;
    const com::Array& a = guia.array();
    // Walks the guide array along its second dimension, one column per line, with the product in
    // row 1.
    for (int32_t i = 0; i <= a.UBound(2); ++i) {
        // A C25 line gets no record of its own and is left out of count; the next test shows its
        // weight reaching the record before it as an entry.
        if (vb::CStr(a.at(1, i)) == "C25") continue;
        std::string entries;
        int32_t n = 0;
        // index.For takes a 1-based line number, hence i + 1; Cod2DEntries fills the entry text
        // and its count n, which Cod2DLinha then writes into the record.
        Cod2DEntries(guia, i, index.For(i + 1), entries, n);
        records += Cod2DLinha(guia, i, entries, n);
        ++count;
    }
    return Cod2DData(Cod2DCabecalho(g.cab(), page, total, v), count, records);
}

// The version is written into the header as "05 03 15".
constexpr LibraryVersion kWorkedVersion{5, 3, 15};

TEST(Cod2DData, WorkedExampleByteForByte) {
    const std::string expected = NoBlanks(
        "CR 05 03 15 000000123456 000004567 00000089 6045 0012 01 02 S N N N 0000345 0000000000 000000000000077"
        "02"
        "01 C01 000020 0001500 1 2 0 0 0 0 0000 1 0000000000000 0 1 000000007 01 04 0000150"
        "02 E03 000100 0000250 2 1 0 0 0 0 0000 1 0000000000000 0 1 000000000 00");
    const std::string data = PageString(WorkedGuide(), 1, 2, kWorkedVersion);
    // 206 = an 85-character header, the two-digit count "02", the first record of 55 characters
    // plus one 9-character entry, and the second record of 55 characters with no entries.
    EXPECT_EQ(data.size(), 206u);
    EXPECT_EQ(data, expected);
}

TEST(Cod2DData, C25LineIsFoldedIntoTheLineBefore) {
    for (const char* base : {"C03", "C05", "C50"}) {
        Guide g = Guide::Worked();
        Line first;
        first.product = base;
        g.Add(first, {{"04", "150"}});
        Line c25;
        c25.product = "C25";
        c25.weight = "50";
        g.Add(c25, {{"01", "999"}});  // its own services are carried nowhere
        const PageData d = ParseData(PageString(g, 1, 1, kWorkedVersion));
        ASSERT_EQ(d.records.size(), 1u) << base;
        // The C25 weight 50 becomes entry "250000050", code 25 and seven digits, ahead of the base
        // line's own entry "04" with 150.
        EXPECT_EQ(d.records[0].entries, (std::vector<std::string>{"250000050", "040000150"})) << base;
    }
    // After any other product, or first in the guide, a C25 line is carried nowhere.
    Guide g = Guide::Worked();
    Line c25;
    c25.product = "C25";
    g.Add(c25);
    Line other;
    other.product = "C01";
    g.Add(other);
    g.Add(c25);
    const PageData d = ParseData(PageString(g, 1, 1, kWorkedVersion));
    ASSERT_EQ(d.records.size(), 1u);
    EXPECT_TRUE(d.records[0].entries.empty());
}

TEST(Cod2DData, AbsentFieldsAreZerosAndFlagsFollowThePayment) {
    Guide g;
    // Empties these header fields and every line field, so that each part of the string comes from
    // its empty form.
    for (int f : {1, 2, 3, 12, 13, 14, 17, 18, 19}) g.Set(f, "");
    Line l;
    l.zone = "";
    l.product = "";
    l.weight = "";
    l.quantity = "";
    l.speed = "";
    l.format = "";
    l.discount = "";
    l.scope = "";
    l.contents = "";
    g.Add(l);
    const std::string data = PageString(g, 1, 1, kWorkedVersion);
    EXPECT_EQ(data.substr(0, 2), "CR");
    // Each empty numeric field is zero-filled to its full width rather than dropped, so every
    // later field keeps its offset.
    EXPECT_EQ(data.substr(8, 12), "000000000000");
    EXPECT_EQ(data.substr(29, 8), "00000000");
    EXPECT_EQ(data.substr(37, 4), "0000");  // the julian date too keeps its width
    EXPECT_EQ(data.substr(41, 4), "0000");
    EXPECT_EQ(data.substr(49, 4), "NSNN");  // no payment type reads as credit
    // The 85-character header, the count "01", then one record of 55 characters, entry count "00"
    // included.
    EXPECT_EQ(data.size(), 85u + 2 + 55);
    // The record starts at 87; its first 18 characters are the zone (2), product (3), weight (6)
    // and quantity (7), all zeros when empty.
    EXPECT_EQ(data.substr(87, 18), "000000000000000000");

    // Setting fields 19, 12 and 11 together turns the header to "OP" and the four flags to "NNSS".
    g.Set(19, "2").Set(12, "2").Set(11, "1");
    const std::string op = PageString(g, 1, 1, kWorkedVersion);
    EXPECT_EQ(op.substr(0, 2), "OP");
    EXPECT_EQ(op.substr(49, 4), "NNSS");
}

struct TooLong {
    const char* what;
    std::function<void(Guide&, Line&, std::vector<Service>&)> make;
};

TEST(Cod2DData, AValueLongerThanItsFieldRaisesAndIsNeverCut) {
    // Each case puts a value one character past its field width (reference 9, quantity and service
    // value 7, speed 1, the last header field 15); "x" shows a speed that is not a number raises
    // as well.
    const std::vector<TooLong> cases = {
        {"customer reference of ten", [](Guide&, Line& l, auto&) { l.reference = "1234567890"; }},
        {"quantity of eight digits", [](Guide&, Line& l, auto&) { l.quantity = "12345678"; }},
        {"service value of eight digits", [](Guide&, Line&, auto& s) { s.push_back({"04", "12345678"}); }},
        {"speed of two digits", [](Guide&, Line& l, auto&) { l.speed = "12"; }},
        {"speed not a number", [](Guide&, Line& l, auto&) { l.speed = "x"; }},
        {"commitment of sixteen", [](Guide& g, Line&, auto&) { g.Set(18, "1234567890123456"); }},
    };
    for (const TooLong& c : cases) {
        Guide g = Guide::Worked();
        Line l;
        std::vector<Service> s;
        c.make(g, l, s);
        g.Add(l, s);
        // Any nonzero error number passes; the case's name is printed on failure.
        EXPECT_NE(testsupport::ErrorNumberOf([&] { PageString(g, 1, 1, kWorkedVersion); }), 0) << c.what;
    }
    // The page number has two digits, so page 100 of 100 raises InvalidCall.
    EXPECT_EQ(testsupport::ErrorNumberOf([&] { PageString(Guide::Worked().AddPlain(1), 100, 100, kWorkedVersion); }),
              com::err::InvalidCall);
    // A value already at the width comes back unchanged.
    EXPECT_EQ(oq::printing::ZeroFill(std::string("1234"), 4), "1234");
    EXPECT_EQ(oq::printing::ZeroFill(std::string("Çé"), 4), "00Çé");  // characters, not bytes
}

TEST(Cod2DData, FullPageOfTwelveLines) {
    Guide plain = Guide::Worked();
    // Twelve records with no entries: 85 + 2 + 12 × 55 = 747.
    plain.AddPlain(12);
    EXPECT_EQ(PageString(plain, 1, 1, kWorkedVersion).size(), 747u);

    Guide full = Guide::Worked();
    for (int i = 0; i < 12; ++i) full.Add(Line{}, {{"01", "0"}, {"06", "150"}});
    const std::string data = PageString(full, 1, 1, kWorkedVersion);
    // Each of the twelve records adds two 9-character entries: 747 + 12 × 18 = 963.
    EXPECT_EQ(data.size(), 963u);
    const PageData d = ParseData(data);
    ASSERT_EQ(d.records.size(), 12u);
    for (const Record& r : d.records) EXPECT_EQ(r.entries, (std::vector<std::string>{"010000000", "060000150"}));
}

}  // namespace
