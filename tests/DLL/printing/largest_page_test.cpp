// The largest page a guide prints, whose symbol every stored symbol shape
// must be able to encode: what it holds, and that no other text typed into
// its typed fields needs a bigger symbol.
#include <gtest/gtest.h>

#include <cctype>

#include "pdf417/pdf417.h"
#include "printing/guide_layout.h"
#include "printing/largest_page.h"
#include "printing_fixture.h"

namespace {

using namespace printingtest;
using oq::printing::LargestPageData;

constexpr size_t kHeader = 85, kCount = 2, kRecord = 55, kEntry = 9;
// Where the typed fields stand: in the header, the credential and the
// commitment number; in a record, the campaign code and the customer
// reference.
struct Field {
    size_t at, width;
};
constexpr Field kHeaderTyped[] = {{53, 7}, {70, 15}};
constexpr Field kRecordTyped[] = {{29, 13}, {44, 9}};

// The page with every typed field holding `pattern`, over and over.
std::string Typed(std::string page, const std::string& pattern, size_t records, size_t recordSize) {
    auto fill = [&](size_t at, size_t width) {
        for (size_t i = 0; i < width; ++i) page[at + i] = pattern[i % pattern.size()];
    };
    for (const Field& f : kHeaderTyped) fill(f.at, f.width);
    for (size_t r = 0; r < records; ++r)
        for (const Field& f : kRecordTyped) fill(kHeader + kCount + r * recordSize + f.at, f.width);
    return page;
}

}  // namespace

// Twelve rows, a line on each, and beside each line the three codes its row
// holds (a fourth, or a thirteenth line, goes to another row, another page);
// every field at its full width, the typed ones in letters.
TEST(LargestPage, ALineOnEveryRowWithTheThreeCodesItsRowHoldsAndEveryFieldFull) {
    using oq::printing::GroupServices;
    using oq::printing::LineNeed;
    using oq::printing::PlaceLines;
    EXPECT_EQ(PlaceLines(std::vector<LineNeed>(12)).pages, 1);
    EXPECT_EQ(PlaceLines(std::vector<LineNeed>(13)).pages, 2);
    auto services = [](int n) {
        com::Array a({{0, 3}, {0, n}});
        for (int k = 0; k < n; ++k) {
            a.at(0, k) = com::Variant(1);
            a.at(1, k) = com::Variant("0" + std::to_string(k + 1));
            a.at(2, k) = com::Variant(std::string(k == 0 ? "9999999" : "0"));
        }
        return com::Variant(std::move(a));
    };
    EXPECT_EQ(GroupServices(services(3)).size(), 1u);
    EXPECT_EQ(GroupServices(services(4)).size(), 2u);

    const std::string page = LargestPageData();
    const size_t recordSize = kRecord + 3 * kEntry;
    EXPECT_EQ(page.size(), kHeader + kCount + 12 * recordSize);
    EXPECT_EQ(page.size(), 1071u);
    const PageData d = ParseData(page);
    EXPECT_EQ(d.page, 1);
    EXPECT_EQ(d.total, 1);
    ASSERT_EQ(d.records.size(), 12u);
    for (const Record& r : d.records) EXPECT_EQ(r.entries.size(), 3u);
    auto letters = [&](size_t at, size_t width) {
        bool small = false, capital = false;
        for (size_t i = at; i < at + width; ++i) {
            if (!std::isalpha(static_cast<unsigned char>(page[i]))) return false;
            (std::islower(static_cast<unsigned char>(page[i])) ? small : capital) = true;
        }
        return small && capital;
    };
    for (const Field& f : kHeaderTyped) EXPECT_TRUE(letters(f.at, f.width)) << page.substr(f.at, f.width);
    for (size_t r = 0; r < 12; ++r)
        for (const Field& f : kRecordTyped) {
            const size_t at = kHeader + kCount + r * recordSize + f.at;
            EXPECT_TRUE(letters(at, f.width)) << page.substr(at, f.width);
        }
}

// The typed fields' letters are those the encoder finds dearest: every
// symbol shape that holds the largest page also holds it with digits,
// capitals, small letters or any other mix of letters and digits typed
// there, at every error level.
TEST(LargestPage, NoOtherTypedTextNeedsABiggerSymbol) {
    const std::string page = LargestPageData();
    const size_t recordSize = kRecord + 3 * kEntry;
    const char* patterns[] = {"9", "A", "a", "aA", "Aa", "AAa", "Aaa", "aAAa", "a1", "A1", "aA1", "1aA", "aAA1"};
    const int columns[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 18, 20, 22, 24, 26, 28, 29, 30};
    const int rows[] = {0, 3, 10, 20, 25, 30, 32, 35, 38, 45, 60, 90};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        const std::string other = Typed(page, pattern, 12, recordSize);
        ASSERT_EQ(other.size(), page.size());
        for (int level = 1; level <= 8; ++level)
            for (int c : columns)
                for (int r : rows) {
                    const pdf417::Options o{level, c, r, false, 0, false};
                    if (pdf417::Holds(page, o)) {
                        EXPECT_TRUE(pdf417::Holds(other, o)) << c << " x " << r << " level " << level;
                    }
                }
    }
}
