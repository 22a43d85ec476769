// A guide of 30 lines with special services printed to the PDF printer:
// its pages (count, A4 landscape), its text, and every page's symbol read
// back from the rendered page, for each bar font and for truncated symbols.
#include <gtest/gtest.h>

#include "../../platform/print/pdf_tools.h"
#include "printing_fixture.h"

namespace {

using namespace printingtest;

// Guide::Worked with 30 lines. The line number mod 5 picks the special services, and two of those
// sets need a second row. There are a few other products, one format, a campaign on every fifth
// line and a reference on every seventh.
Guide ThirtyLines(const std::vector<std::string>& params) {
    Guide g = Guide::Worked();
    g.Params(params);
    g.Set(10, "Volumes frágeis; entregar na receção.");
    for (int i = 1; i <= 30; ++i) {
        Line l;
        l.quantity = std::to_string(100 * i);
        l.zone = i % 2 ? "01" : "02";
        l.product = i == 9 ? "C03" : i == 10 ? "C25" : i == 17 ? "C07" : "C01";
        if (i == 17) l.format = "07";
        if (i % 5 == 0) l.campaign = "CAMP" + std::to_string(i);
        if (i % 7 == 0) l.reference = "REF" + std::to_string(i);
        std::vector<Service> s;
        switch (i % 5) {
            case 1: s = {{"06", std::to_string(150 + i)}}; break;
            case 2: s = {{"01", "0"}, {"02", "0"}, {"06", "1234"}}; break;
            case 3: s = {{"01", "0"}, {"02", "0"}, {"03", "0"}, {"04", "995"}}; break;  // two rows
            case 4: s = {{"04", "5"}, {"06", "12345"}}; break;                          // two rows
            // Every fifth line carries no special services.
            default: break;
        }
        g.Add(l, s);
    }
    return g;
}

class PdfEndToEndTest : public PrintingTest {};

// The parameter lists differ in three ways. Index 1 sets the row height, at 2, 3 or 4 modules per
// row in DecodePdfSymbol. Index 6 truncates the symbol. The last case changes the font size (index
// 0), the columns (index 2) and the error level (index 4). Only the last case, found by its
// address, uses a 5 mm top offset.
TEST_F(PdfEndToEndTest, EveryPageAndEverySymbolOfTheGuide) {
    struct Case {
        const char* name;
        std::vector<std::string> params;
    };
    const std::vector<Case> cases = {
        {"1:3", {"2", "1", "24", "0", "5", "1", "0", "0", "1", "0", "0", "89"}},
        {"1:2", {"2", "0", "24", "0", "5", "1", "0", "0", "1", "0", "0", "89"}},
        {"1:4", {"2", "2", "24", "0", "5", "1", "0", "0", "1", "0", "0", "89"}},
        {"truncated 1:3", {"2", "1", "24", "0", "5", "1", "1", "0", "1", "0", "0", "89"}},
        {"truncated 1:2", {"2", "0", "24", "0", "5", "0", "1", "1", "1", "0", "0", "89"}},
        {"truncated 1:4, 10 points, top margin 5 mm", {"3", "2", "20", "0", "4", "1", "1", "0", "1", "0", "0", "89"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Guide g = ThirtyLines(c.params);
        // PageData yields one symbol string per page, so its size is the expected page count.
        const std::vector<std::string> expected = cls_ImpressaoA::PageData(g.cab(), g.guia(), g.serv());
        ASSERT_GE(expected.size(), 3u);
        const double topY = &c == &cases.back() ? 5 : 0;

        // The PDF printer, as the guide service sets it up.
        com::Ref<print::Printer> pdf = print::Printer::ForDevice(print::kPdfPrinterName);
        pdf->put_Orientation(print::kLandscape);
        pdf->put_PaperSize(print::kPaperA4);
        // pref_ is the printer PrintCopy passes on, so output goes to the PDF printer and not the
        // recorder.
        pref_ = pdf;
        g.LoadInto(*imp_);
        PrintCopy(topY, 3);
        const std::string file = pdf->OutputFile();
        ASSERT_FALSE(file.empty());
        EXPECT_NE(file.find("Guia_7_"), std::string::npos);

        auto info = pdftools::Info(file);
        // The PDF must have one page per symbol string, so no page is lost or added.
        EXPECT_EQ(info["Pages"], std::to_string(expected.size()));
        EXPECT_EQ(info["Page size"], "842 x 595 pts (A4)");  // landscape
        const std::string text = pdftools::Text(file, 1);
        for (const char* value : {"Empresa Exemplo, Lda", "501234567", "4567", "123456", "Rua das Flores 10",
                                  "1000 - 001 LISBOA", "OBJETOS POSTAIS", "Original", "2026-02-14"})
            EXPECT_NE(text.find(value), std::string::npos) << value;
        EXPECT_TRUE(logLines().empty());

        // Each page is rendered and decoded, then compared with the data PageData produced for
        // that page.
        for (size_t p = 0; p < expected.size(); ++p) {
            const auto decoded = DecodePdfSymbol(file, static_cast<int>(p) + 1, expected[p], c.params, topY);
            ASSERT_TRUE(decoded.has_value()) << "page " << p + 1;
            EXPECT_EQ(*decoded, expected[p]) << "page " << p + 1;
        }
    }
}

// These are the same twelve parameters as the "1:3" case. Bar-text ops are in printer units
// without the PDF margin. Every row must end above 19 mm, and the right edge must sit at 261 mm,
// where DecodePdfSymbol expects it.
TEST_F(PdfEndToEndTest, DeliveredSettingsKeepTheSymbolAboveTheAcceptingOfficeField) {
    const std::vector<std::string> factory = {"2", "1", "24", "0", "5", "1", "0", "0", "1", "0", "0", "89"};
    Guide g = ThirtyLines(factory);
    g.LoadInto(*imp_);
    PrintCopy();
    for (const auto& page : jobs().at(0).pages) {
        double bottom = 0, right = 0;
        for (const RecordedOp& op : page.ops)
            if (op.IsBarText()) {
                bottom = std::max(bottom, op.y2);
                right = std::max(right, op.x2);
            }
        EXPECT_LT(bottom, 19 * kTw);
        EXPECT_NEAR(right, 261 * kTw, 0.01);
    }
}

}  // namespace
