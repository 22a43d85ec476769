// One copy of a guide through the page driver, recorded: pages, rows,
// page numbers, the quantity total, the notes and each page's symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <functional>
#include <set>
#include <sstream>

#include "pdf417/pdf417.h"
#include "printing_fixture.h"

namespace {

using namespace printingtest;

// Row (mm below the top) of a text of a detail or services row.
int RowOf(const RecordedOp* op, double topY = 0) { return static_cast<int>(std::lround(op->y1 / kTw - topY - 0.5)); }
// Rounds to a tenth of a millimetre so positions compare exactly with values such as 55 or 99.5.
double XOf(const RecordedOp* op) { return std::round(op->x1 / kTw * 10) / 10; }

// Loads a guide into imp_, runs PrintCopy and reads the recorded pages; the helpers pick cells out
// by their position in millimetres.
class DriverTest : public PrintingTest {
protected:
    // The quantity cells of a page (x 55 mm): row -> quantity.
    std::map<int, std::string> Quantities(const print::RecordedPage& p) {
        std::map<int, std::string> out;
        for (const RecordedOp* op : PlainTexts(p))
            if (XOf(op) == 55 && op->font.size == 8) out[RowOf(op)] = op->text;
        return out;
    }
    // The services cells of a page: row -> "x:text" in print order.
    std::map<int, std::vector<std::string>> Services(const print::RecordedPage& p) {
        std::map<int, std::vector<std::string>> out;
        for (const RecordedOp* op : PlainTexts(p)) {
            const double x = XOf(op);
            // Codes stand between 126 and 134 mm and the amount at 154 mm; rows 42 to 108 are the
            // twelve detail rows, 6 mm apart.
            if (op->font.size == 8 && x >= 118 && x <= 154 && RowOf(op) >= 42 && RowOf(op) <= 108) {
                std::ostringstream s;
                s << x << ":" << op->text;
                out[RowOf(op)].push_back(s.str());
            }
        }
        return out;
    }
    PageData Symbol(size_t job, size_t pg) {
        // DecodeRecordedSymbol reads back the PDF417 symbol drawn on the page; a page without one
        // fails the expectation and gives an empty PageData.
        const auto data = DecodeRecordedSymbol(page(job, pg));
        EXPECT_TRUE(data.has_value()) << "page " << pg + 1;
        return data ? ParseData(*data) : PageData{};
    }
    std::string PageNumberText(const print::RecordedPage& p, double y) {
        for (const RecordedOp* op : PlainTexts(p))
            if (XOf(op) == 230 && std::abs(op->y1 / kTw - y) < 0.01) return op->text;
        return {};
    }
    std::vector<std::string> Quantities(const PageData& d) {
        std::vector<std::string> q;
        for (const Record& r : d.records) q.push_back(r.quantity);
        return q;
    }
    // The digits printed in the quantity-total cells, by x.
    std::map<double, std::string> TotalDigits(const print::RecordedPage& p) {
        std::map<double, std::string> out;
        for (const RecordedOp* op : PlainTexts(p))
            if (std::abs(op->y1 / kTw - 115) < 0.01 && op->text.size() == 1) out[XOf(op)] = op->text;
        return out;
    }
};

TEST_F(DriverTest, TwelveLinesFillOnePage) {
    Guide g = Guide::Worked();
    g.AddPlain(12).LoadInto(*imp_);
    int32_t n = 0;
    // Calcula_TotalidadePaginas gives the page count before anything prints; twelve plain lines
    // need one page.
    EXPECT_EQ(imp_->Calcula_TotalidadePaginas(n), 1);
    PrintCopy();
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_TRUE(jobs()[0].finished);
    ASSERT_EQ(jobs()[0].pages.size(), 1u);  // no page after the twelfth row
    const auto& p = page(0, 0);
    const auto q = Quantities(p);
    ASSERT_EQ(q.size(), 12u);
    // Rows run from 42 to 108 mm, 6 mm apart: 42 + 11 × 6 = 108.
    EXPECT_EQ(q.begin()->first, 42);
    EXPECT_EQ(q.rbegin()->first, 108);
    // 167 mm holds the page total and 175 mm the page's own number.
    EXPECT_EQ(PageNumberText(p, 167), " 1 ");
    EXPECT_EQ(PageNumberText(p, 175), " 1 ");
    EXPECT_EQ(PageNumberText(p, 159), "12");
    // 1001 + ... + 1012 = 12078, the units at 99.5 mm and each digit 4 mm left.
    EXPECT_EQ(TotalDigits(p), (std::map<double, std::string>{{99.5, "8"}, {95.5, "7"}, {91.5, "0"}, {87.5, "2"}, {83.5, "1"}}));
    const PageData d = Symbol(0, 0);
    EXPECT_EQ(d.page, 1);
    EXPECT_EQ(d.total, 1);
    EXPECT_EQ(d.records.size(), 12u);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(DriverTest, QuantityTotalOneDigitPerCellFromTheRight) {
    Guide g = Guide::Worked();
    Line l;
    l.quantity = "1500";
    g.Add(l).LoadInto(*imp_);
    // PrintCopy(5, 10) sets a top margin of 5 and a left one of 10 mm, so the total row moves from
    // 115 to 120 mm and 10 mm comes off each x.
    PrintCopy(5, 10);
    std::map<double, std::string> digits;
    for (const RecordedOp* op : PlainTexts(page(0, 0)))
        if (std::abs(op->y1 / kTw - 120) < 0.01 && op->text.size() == 1) digits[XOf(op) - 10] = op->text;
    // 1500 gives the units "0" at 99.5 mm, then "0", "5" and "1", each 4 mm further left.
    EXPECT_EQ(digits, (std::map<double, std::string>{{99.5, "0"}, {95.5, "0"}, {91.5, "5"}, {87.5, "1"}}));
}

TEST_F(DriverTest, ThirteenLinesTakeTwoPagesAndTheTotalIsOnTheLast) {
    Guide g = Guide::Worked();
    Line l;
    l.quantity = "1500";
    for (int i = 0; i < 13; ++i) g.Add(l);
    g.LoadInto(*imp_);
    PrintCopy();
    ASSERT_EQ(jobs().size(), 1u);
    ASSERT_EQ(jobs()[0].pages.size(), 2u);
    EXPECT_EQ(Quantities(page(0, 0)).size(), 12u);
    // The thirteenth line opens the second page on its first row, 42 mm.
    EXPECT_EQ(Quantities(page(0, 1)), (std::map<int, std::string>{{42, "1500"}}));
    for (int pg = 0; pg < 2; ++pg) {
        EXPECT_EQ(PageNumberText(page(0, pg), 167), " 2 ");
        EXPECT_EQ(PageNumberText(page(0, pg), 175), " " + std::to_string(pg + 1) + " ");
    }
    EXPECT_EQ(FindText(page(0, 0), "Total : "), nullptr);
    ASSERT_NE(FindText(page(0, 1), "Total : "), nullptr);
    // 13 x 1500 = 19500.
    EXPECT_EQ(TotalDigits(page(0, 1)),
              (std::map<double, std::string>{{99.5, "0"}, {95.5, "0"}, {91.5, "5"}, {87.5, "9"}, {83.5, "1"}}));
    const PageData first = Symbol(0, 0), second = Symbol(0, 1);
    EXPECT_EQ(first.page, 1);
    EXPECT_EQ(first.total, 2);
    EXPECT_EQ(first.records.size(), 12u);
    EXPECT_EQ(second.page, 2);
    EXPECT_EQ(second.total, 2);
    EXPECT_EQ(second.records.size(), 1u);
}

TEST_F(DriverTest, ALineThatDoesNotFitTheTwelfthRowMovesWholeAndOnce) {
    Guide g = Guide::Worked();
    g.AddPlain(11);
    Line moving;
    moving.quantity = "2012";
    moving.campaign = "CAMP12";
    // Four zero-valued services fill three codes on the line's row and one on the row below; on
    // row 108 that second row would fall past the page, so the whole line moves.
    g.Add(moving, {{"01", "0"}, {"02", "0"}, {"03", "0"}, {"05", "0"}});
    Line after;
    after.quantity = "2013";
    g.Add(after);
    g.LoadInto(*imp_);
    int32_t n = 0;
    // The page count already takes the move into account.
    EXPECT_EQ(imp_->Calcula_TotalidadePaginas(n), 2);
    PrintCopy();
    ASSERT_EQ(jobs().at(0).pages.size(), 2u);
    const auto& first = page(0, 0);
    const auto q1 = Quantities(first);
    EXPECT_EQ(q1.size(), 11u);
    EXPECT_EQ(q1.count(108), 0u);  // nothing of the moved line on the old page
    EXPECT_TRUE(Services(first).empty());
    const auto& second = page(0, 1);
    EXPECT_EQ(Quantities(second), (std::map<int, std::string>{{42, "2012"}, {54, "2013"}}));
    EXPECT_EQ(Services(second), (std::map<int, std::vector<std::string>>{{42, {"134:01", "130:02", "126:03"}},
                                                                       {48, {"134:05"}}}));
    for (int pg = 0; pg < 2; ++pg) EXPECT_EQ(PageNumberText(page(0, pg), 167), " 2 ");
    EXPECT_EQ(Quantities(Symbol(0, 0)).size(), 11u);
    // The symbols follow the printed pages: the moved line is recorded on page 2, its quantity
    // zero-filled to seven digits.
    EXPECT_EQ(Quantities(Symbol(0, 1)), (std::vector<std::string>{"0002012", "0002013"}));
    // The moved line's campaign note names the row it stands on, once.
    EXPECT_NE(FindText(second, "Linha 1- CAMP12; "), nullptr);
    // No note names the row the line would have had on the first page.
    for (const RecordedOp* op : PlainTexts(second)) EXPECT_EQ(op->text.find("Linha 12"), std::string::npos);
}

struct ServicesCase {
    const char* name;
    std::vector<Service> services;
    std::map<int, std::vector<std::string>> rows;  // row -> "x:text"
    int nextLine;                                   // row of the line after it
};

TEST_F(DriverTest, ServicesRowsHoldThreeCodesAndOneAmount) {
    // A row holds up to three codes and one amount, so a second valued service starts a new row
    // while zero services share the row they fall on. The next line starts on the row after the
    // last services row; when all fit on the line's own row it stands at 48 mm.
    const std::vector<ServicesCase> cases = {
        {"none", {}, {}, 48},
        {"one valued", {{"04", "150"}}, {{42, {"134:04", "154:1,50€"}}}, 48},
        {"two zero and one valued: one row",
         {{"01", "0"}, {"02", "0"}, {"06", "1234"}},
         {{42, {"134:01", "130:02", "126:06", "154:12,34€"}}},
         48},
        {"three zero: one row, no empty row after it",
         {{"01", "0"}, {"02", "0"}, {"03", "0"}},
         {{42, {"134:01", "130:02", "126:03"}}},
         48},
        {"one zero and two valued: two rows",
         {{"01", "0"}, {"04", "150"}, {"06", "5"}},
         {{42, {"134:01", "130:04", "154:1,50€"}}, {48, {"126:06", "154:,05€"}}},
         54},
        {"three valued: three rows, each once",
         {{"04", "100"}, {"06", "200"}, {"07", "300"}},
         {{42, {"134:04", "154:1,00€"}}, {48, {"126:06", "154:2,00€"}}, {54, {"126:07", "154:3,00€"}}},
         60},
        {"valued then zero: the zero service is kept",
         {{"04", "100"}, {"06", "200"}, {"01", "0"}},
         {{42, {"134:04", "154:1,00€"}}, {48, {"134:06", "130:01", "154:2,00€"}}},
         54},
        {"six zero: two rows",
         {{"01", "0"}, {"02", "0"}, {"03", "0"}, {"05", "0"}, {"08", "0"}, {"09", "0"}},
         {{42, {"134:01", "130:02", "126:03"}}, {48, {"134:05", "130:08", "126:09"}}},
         54},
    };
    for (const ServicesCase& c : cases) {
        rec_->Clear();
        Guide g = Guide::Worked();
        Line l;
        l.quantity = "1";
        g.Add(l, c.services);
        Line next;
        next.quantity = "2";
        g.Add(next);
        g.LoadInto(*imp_);
        PrintCopy();
        ASSERT_EQ(jobs().size(), 1u) << c.name;
        const auto& p = page(0, 0);
        EXPECT_EQ(Services(p), c.rows) << c.name;
        EXPECT_EQ(Quantities(p).at(c.nextLine), "2") << c.name;
        const PageData d = Symbol(0, 0);
        ASSERT_EQ(d.records.size(), 2u) << c.name;
        // The symbol carries every service as an entry, however many rows it took.
        EXPECT_EQ(d.records[0].entries.size(), c.services.size()) << c.name;
    }
}

TEST_F(DriverTest, ServicesRunningPastThePageEndGoOnFromTheFirstRow) {
    Guide g = Guide::Worked();
    g.AddPlain(10);
    Line big;
    big.quantity = "2011";
    std::vector<Service> nine;
    // Nine zero services, codes "01" to "09", need three rows of three.
    for (int i = 1; i <= 9; ++i) nine.push_back({"0" + std::to_string(i), "0"});
    g.Add(big, nine);  // three rows: 108 is its second
    Line after;
    after.quantity = "2012";
    g.Add(after);
    g.LoadInto(*imp_);
    PrintCopy();
    ASSERT_EQ(jobs().at(0).pages.size(), 2u);
    // Ten plain lines fill rows 42 to 96, so the big line starts at 102 and its third services row
    // goes to row 42 of page 2, with the next line at 48.
    EXPECT_EQ(Services(page(0, 0)), (std::map<int, std::vector<std::string>>{
                                        {102, {"134:01", "130:02", "126:03"}}, {108, {"134:04", "130:05", "126:06"}}}));
    EXPECT_EQ(Services(page(0, 1)), (std::map<int, std::vector<std::string>>{{42, {"134:07", "130:08", "126:09"}}}));
    EXPECT_EQ(Quantities(page(0, 1)), (std::map<int, std::string>{{48, "2012"}}));
    // The line is recorded, with all its entries, where its last row stands.
    const PageData first = Symbol(0, 0), second = Symbol(0, 1);
    EXPECT_EQ(first.records.size(), 10u);
    ASSERT_EQ(second.records.size(), 2u);
    EXPECT_EQ(second.records[0].entries.size(), 9u);
    EXPECT_EQ(second.total, 2);
    EXPECT_EQ(PageNumberText(page(0, 1), 175), " 2 ");
}

TEST_F(DriverTest, PageCountMatchesThePagesPrinted) {
    // Guides whose rows fill their pages in many ways: the count printed on
    // every page and in every symbol is the number of pages that came out.
    for (int seed = 1; seed <= 12; ++seed) {
        rec_->Clear();
        Guide g = Guide::Worked();
        // Each seed gives 15 + 3 × seed lines with 0 to 6 services, k = (i × seed + i / 3) mod 7,
        // valued where (j + i) is a multiple of 3, so line heights fall differently across page
        // ends.
        for (int i = 0; i < 15 + seed * 3; ++i) {
            std::vector<Service> s;
            const int k = (i * seed + i / 3) % 7;
            for (int j = 0; j < k; ++j) s.push_back({"1" + std::to_string(j), (j + i) % 3 == 0 ? "120" : "0"});
            Line l;
            // Quantities are 1, 2, 3 and so on, so each one names its line in the symbols.
            l.quantity = std::to_string(i + 1);
            g.Add(l, s);
        }
        g.LoadInto(*imp_);
        int32_t n = 0;
        const int32_t total = imp_->Calcula_TotalidadePaginas(n);
        PrintCopy();
        ASSERT_EQ(jobs().size(), 1u);
        const auto& pages = jobs()[0].pages;
        ASSERT_EQ(static_cast<int32_t>(pages.size()), total) << "seed " << seed;
        std::set<std::string> lines;
        for (size_t pg = 0; pg < pages.size(); ++pg) {
            const PageData d = Symbol(0, pg);
            EXPECT_EQ(d.page, static_cast<int>(pg) + 1);
            EXPECT_EQ(d.total, total);
            // insert fails when a line's quantity shows up in a second record.
            for (const Record& r : d.records) EXPECT_TRUE(lines.insert(r.quantity).second) << "recorded twice";
            EXPECT_EQ(PageNumberText(pages[pg], 167), " " + std::to_string(total) + " ");
            EXPECT_EQ(FindText(pages[pg], "Total : ") != nullptr, pg + 1 == pages.size());
            for (const auto& [row, q] : Quantities(pages[pg])) EXPECT_TRUE(row >= 42 && row <= 108) << row;
        }
        EXPECT_EQ(static_cast<int>(lines.size()), g.lines()) << "every line recorded once";
    }
}

TEST_F(DriverTest, C07OfFormat07PrintsAndEncodesFormat1AndKeepsItsFormat) {
    Guide g = Guide::Worked();
    Line l;
    l.product = "C07";
    // A C07 line in format "07" is shown and encoded as "1", while the guide array keeps "07" in
    // row 6 of the line's column.
    l.format = "07";
    g.Add(l);
    g.LoadInto(*imp_);
    PrintCopy();
    const auto& p = page(0, 0);
    const RecordedOp* format = nullptr;
    for (const RecordedOp* op : PlainTexts(p))
        if (XOf(op) == 90 && RowOf(op) == 42) format = op;
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->text, "1");
    EXPECT_EQ(Symbol(0, 0).records.at(0).format, '1');
    EXPECT_EQ(vb::CStr(imp_->get_arrGuia().array().at(6, 0)), "07");
}

TEST_F(DriverTest, CampaignNotesFollowTheObservations) {
    Guide g = Guide::Worked();
    // Field 10 holds the observations; its 17 characters are padded to 130, which puts the
    // campaign notes on the block's second line.
    g.Set(10, "Entregar de manhã");
    g.AddPlain(2);
    Line l;
    l.campaign = "PROMO7";
    g.Add(l);
    g.LoadInto(*imp_);
    PrintCopy();
    const auto& p = page(0, 0);
    EXPECT_NE(FindText(p, "Linha 3- PROMO7; "), nullptr);
    const RecordedOp* obs = FindText(p, "Entregar de manhã" + std::string(130 - 17, ' '));
    ASSERT_NE(obs, nullptr);  // the block again, the notes on its second line
    EXPECT_NEAR(obs->y1, 157.5 * kTw, 0.01);
}

TEST_F(DriverTest, TheSymbolStandsAtTheTopRightWhateverTheLeftMargin) {
    Guide g = Guide::Worked();
    g.AddPlain(1).LoadInto(*imp_);
    // Top margin 10 mm, left margin 20 mm.
    PrintCopy(10, 20);
    const auto& p = page(0, 0);
    std::vector<const RecordedOp*> bars;
    for (const RecordedOp& op : p.ops)
        if (op.IsBarText()) bars.push_back(&op);
    ASSERT_FALSE(bars.empty());
    // The right edge stays at 261 mm although the left margin is 20 mm.
    EXPECT_NEAR(bars.front()->x2, 261 * kTw, 0.01);
    EXPECT_NEAR(bars.front()->y1, 12 * kTw, 0.01);
    EXPECT_EQ(bars.front()->font.name, "PDF417c");  // ratio 1
    EXPECT_FLOAT_EQ(bars.front()->font.size, 8);     // size index 2
    // After the symbol the printer's font is Arial again.
    EXPECT_EQ(printer_->FontName(), "Arial");
}

TEST_F(DriverTest, SymbolFontFollowsTheParameters) {
    struct Case {
        std::vector<std::string> params;  // empty: no parameter row
        const char* font;
        float size;
    };
    // Without a parameter row the symbol is drawn in PDF417c2 at 4 points; each row gives the font
    // name and size listed with it, and every symbol still decodes.
    const std::vector<Case> cases = {
        {{}, "PDF417c2", 4},
        {{"3", "2", "10", "0", "2", "0", "1", "0", "1", "0", "0", ""}, "PDF417c4", 10},
        {{"2,9", "0", "10", "0", "2", "0", "0", "0", "1", "0", "0", ""}, "PDF417c2", 8},
    };
    for (const Case& c : cases) {
        rec_->Clear();
        Guide g = Guide::Worked();
        g.Params(c.params);
        g.AddPlain(3).LoadInto(*imp_);
        PrintCopy();
        const auto& p = page(0, 0);
        const RecordedOp* bar = nullptr;
        for (const RecordedOp& op : p.ops)
            if (op.IsBarText()) bar = &op;
        ASSERT_NE(bar, nullptr) << c.font;
        EXPECT_EQ(bar->font.name, c.font);
        EXPECT_FLOAT_EQ(bar->font.size, c.size);
        EXPECT_TRUE(DecodeRecordedSymbol(p).has_value()) << c.font;
    }
}

// A copy that meets a failure is logged once and abandoned: nothing of it
// comes out, and the log writer shows the user nothing (the guide service
// reports the failure).
TEST_F(DriverTest, FailuresAreLoggedAndTheCopyIsAbandoned) {
    struct Case {
        const char* name;
        std::function<void(Guide&)> make;
        size_t pages;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"no lines", [](Guide&) {}, 0, "Imprime_Parte_Variavel-Erro:"},
        {"100 pages", [](Guide& g) { g.AddPlain(12 * 99 + 1); }, 0, "Imprime_Parte_Variavel-Erro:"},
        {"a symbol the settings cannot hold",
         [](Guide& g) {
             // One page is recorded before this failure.
             g.Params({"2", "1", "1", "3", "8", "1", "0", "0", "1", "0", "0", ""});
             g.AddPlain(12);
         },
         1, "PrintCreatedPDF-Erro:"},
        {"a line record that does not fit",
         [](Guide& g) {
             // Two plain lines, then a reference of ten digits, one more than its field allows.
             g.AddPlain(2);
             Line l;
             l.reference = "1234567890";
             g.Add(l);
         },
         1, "Imprime_Parte_Variavel-Erro:"},
    };
    for (const Case& c : cases) {
        rec_->Clear();
        messages_.clear();
        std::filesystem::remove(dir_.path() / "Orvane_Quillar.log");
        Guide g = Guide::Worked();
        c.make(g);
        g.LoadInto(*imp_);
        PrintCopy();
        size_t pages = 0;
        for (const auto& j : jobs()) pages += j.pages.size();
        EXPECT_EQ(pages, c.pages) << c.name;
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(std::string("\t") + c.logged), std::string::npos) << c.name << ": " << lines[0];
        EXPECT_TRUE(messages_.empty()) << c.name;
        // Any job that was started ends aborted and not finished.
        EXPECT_TRUE(jobs().empty() || (jobs().back().aborted && !jobs().back().finished)) << c.name;
    }
}

TEST_F(DriverTest, EachCopyIsAJobOfItsOwnDifferingOnlyInItsLabel) {
    Guide g = Guide::Worked();
    // Fourteen lines take two pages.
    g.AddPlain(14).LoadInto(*imp_);
    // The third argument is the copy number.
    PrintCopy(0, 0, 0);
    PrintCopy(0, 0, 1);
    ASSERT_EQ(jobs().size(), 2u);
    for (size_t pg = 0; pg < 2; ++pg) {
        EXPECT_NE(FindText(page(0, pg), "Original"), nullptr);
        EXPECT_NE(FindText(page(1, pg), "Duplicado 1"), nullptr);
        // Copies differ only in their label: their symbols decode to the same data.
        EXPECT_EQ(DecodeRecordedSymbol(page(0, pg)), DecodeRecordedSymbol(page(1, pg)));
    }
    // The job takes its name from the worked guide.
    EXPECT_EQ(jobs()[0].settings.name, "Guia_7");
}

}  // namespace
