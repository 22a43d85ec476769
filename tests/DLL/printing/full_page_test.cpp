// A full page of a guide, whose symbol every stored symbol shape must be
// able to encode: what it holds, and that no page of fewer lines or
// services needs a bigger symbol.
#include <gtest/gtest.h>

#include <cctype>

#include "pdf417/pdf417.h"
#include "printing/full_page.h"
#include "printing_fixture.h"

namespace {

using namespace printingtest;
using oq::printing::FullPageData;

constexpr size_t kHeader = 85, kCount = 2, kRecord = 55, kEntry = 9;
// Where the typed fields stand: in the header, the credential and the
// commitment number; in a record, the campaign code and the customer
// reference.
struct Field {
    size_t at, width;
};
constexpr Field kHeaderTyped[] = {{53, 7}, {70, 15}};
constexpr Field kRecordTyped[] = {{29, 13}, {44, 9}};

bool AllDigits(const std::string& s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The page of a guide of `lines` lines with `services` special services
// each (the first with an amount), every typed field full of digits.
std::string PageOf(int lines, int services) {
    Guide g = Guide::Worked();
    g.Set(13, "9999999").Set(18, std::string(15, '9'));
    for (int l = 0; l < lines; ++l) {
        Line line;
        line.quantity = "9999999";
        line.weight = "999999";
        line.specialQuantity = "9999";
        line.campaign = std::string(13, '9');
        line.reference = std::string(9, '9');
        std::vector<Service> s;
        for (int k = 1; k <= services; ++k) s.push_back({"0" + std::to_string(k), k == 1 ? "9999999" : "0"});
        g.Add(line, s);
    }
    const std::vector<std::string> pages = cls_ImpressaoA::PageData(g.cab(), g.guia(), g.serv());
    EXPECT_EQ(pages.size(), 1u);
    return pages.front();
}

}  // namespace

// Twelve rows, a line on each, and beside each line two special services,
// the first with an amount; every field at its full width, the typed ones
// in digits: 963 characters.
TEST(FullPage, ALineOnEveryRowWithTwoServicesAndTheTypedFieldsInDigits) {
    const std::string page = FullPageData();
    const size_t recordSize = kRecord + 2 * kEntry;
    EXPECT_EQ(page.size(), kHeader + kCount + 12 * recordSize);
    EXPECT_EQ(page.size(), 963u);
    const PageData d = ParseData(page);
    EXPECT_EQ(d.page, 1);
    EXPECT_EQ(d.total, 1);
    ASSERT_EQ(d.records.size(), 12u);
    for (const Record& r : d.records) {
        ASSERT_EQ(r.entries.size(), 2u);
        EXPECT_EQ(r.entries[0].substr(2), "9999999") << "the first service with an amount";
        EXPECT_EQ(r.entries[1].substr(2), "0000000") << "the second without";
    }
    for (const Field& f : kHeaderTyped) EXPECT_TRUE(AllDigits(page.substr(f.at, f.width))) << page.substr(f.at, f.width);
    for (size_t r = 0; r < 12; ++r)
        for (const Field& f : kRecordTyped) {
            const size_t at = kHeader + kCount + r * recordSize + f.at;
            EXPECT_TRUE(AllDigits(page.substr(at, f.width))) << page.substr(at, f.width);
        }
    // A guide's own page of twelve such lines is as long.
    EXPECT_EQ(PageOf(12, 2).size(), page.size());
}

// Every symbol shape that holds the full page holds a page of fewer lines
// or fewer services, at every error level, and a guide's page of twelve
// lines with two services each needs the very same symbols.
TEST(FullPage, NoPageOfFewerLinesOrServicesNeedsABiggerSymbol) {
    const std::string page = FullPageData();
    const int columns[] = {0, 1, 2, 3, 6, 8, 10, 24, 30};
    const int rows[] = {0, 3, 10, 30, 90};
    for (int lines : {1, 6, 11, 12})
        for (int services = 0; services <= 2; ++services) {
            const std::string other = PageOf(lines, services);
            SCOPED_TRACE(std::to_string(lines) + " lines, " + std::to_string(services) + " services");
            ASSERT_LE(other.size(), page.size());
            for (int level = 1; level <= 8; ++level)
                for (int c : columns)
                    for (int r : rows) {
                        const pdf417::Options o{level, c, r, false, 0, false};
                        const bool holds = pdf417::Holds(page, o);
                        if (lines == 12 && services == 2) {
                            EXPECT_EQ(pdf417::Holds(other, o), holds) << c << " x " << r << " level " << level;
                        } else if (holds) {
                            EXPECT_TRUE(pdf417::Holds(other, o)) << c << " x " << r << " level " << level;
                        }
                    }
        }
}
