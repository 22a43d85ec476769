// The PDF417 encoder: symbol shapes, the bar-font text, what it logs, its
// errors, the encoder object by name; and symbols printed to the PDF
// printer as the page code prints them, rendered and decoded back to exactly
// their data.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "../print/pdf417_decode.h"
#include "com/hooks.h"
#include "pdf417/pdf417.h"
#include "print/printer.h"
#include "print/printers.h"
#include "test_support.h"
#include "vb/textfile.h"

using com::Variant;

namespace {

using testsupport::Raised;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 2;
    }
}

// The page data of the printed guide: the worked example of two lines.
const std::string kExample = std::string("CR") + "05" + "03" + "15" + "000000123456" + "000004567" + "00000089" +
                             "6045" + "0012" + "01" + "02" + "S" + "N" + "N" + "N" + "0000345" + "0000000000" +
                             "000000000000077" + "02" +
                             // line 1, with one special service
                             "01" + "C01" + "000020" + "0001500" + "1" + "2" + "0" + "0" + "0" + "0" + "0000" + "1" +
                             "0000000000000" + "0" + "1" + "000000007" + "01" + "04" + "0000150" +
                             // line 2
                             "02" + "E03" + "000100" + "0000250" + "2" + "1" + "0" + "0" + "0" + "0" + "0000" + "1" +
                             "0000000000000" + "0" + "1" + "000000000" + "00";

// A page of twelve lines without special services.
std::string FullPage() {
    std::string s = kExample.substr(0, 85) + "12";
    for (int i = 1; i <= 12; ++i) {
        const std::string ref = std::to_string(i * 1000);
        s += std::string("01") + "C01" + "000020" + "0001500" + "120000" + "0000" + "1" + "0000000000000" + "0" + "1" +
             std::string(9 - ref.size(), '0') + ref + "00";
    }
    return s;
}

// Collects what the encoder logs.
class SinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        pdf417::SetLogSink([this](const std::string& t) { logged_.push_back(t); });
    }
    void TearDown() override { pdf417::SetLogSink(nullptr); }
    std::vector<std::string> logged_;
};

}  // namespace

TEST(Pdf417Data, TheTestPagesHaveTheirLengths) {
    EXPECT_EQ(kExample.size(), 206u);
    EXPECT_EQ(FullPage().size(), 747u);
}

// ---------------------------------------------------------------- the symbol

TEST_F(SinkTest, SymbolsHaveTheShapeOfTheirSettings) {
    struct Case {
        int columns;
        bool truncated;
        int width;  // modules: start, left indicator, data, right indicator, stop
    } cases[] = {{10, false, 17 * 14 + 1}, {10, true, 17 * 12 + 1}, {3, false, 17 * 7 + 1}, {30, false, 17 * 34 + 1}};
    for (const Case& c : cases) {
        pdf417::Options o;
        o.columns = c.columns;
        o.truncated = c.truncated;
        o.errorLevel = 5;
        const pdf417::Symbol s = pdf417::Encode(kExample, o);
        EXPECT_EQ(s.width, c.width) << c.columns << (c.truncated ? " truncated" : "");
        EXPECT_GE(s.rows, 3);
        ASSERT_EQ(s.modules.size(), static_cast<size_t>(s.rows));
        // Every row begins with the start pattern 81111113.
        const std::vector<bool> start = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0};
        for (const auto& row : s.modules) EXPECT_EQ(std::vector<bool>(row.begin(), row.begin() + 17), start);
    }
    EXPECT_TRUE(logged_.empty());
}

TEST_F(SinkTest, FontTextRebuildsTheModulesWithAQuietZone) {
    pdf417::Options o;
    o.columns = 4;
    const pdf417::Symbol s = pdf417::Encode("Guia 42", o);
    const auto lines = Lines(pdf417::FontText(s));
    ASSERT_EQ(lines.size(), static_cast<size_t>(s.rows + 2));
    const size_t chars = lines[0].size();
    EXPECT_GE(chars * 4, static_cast<size_t>(s.width + 4 + 2));
    EXPECT_LT(chars * 4, static_cast<size_t>(s.width + 4 + 2 + 4));
    EXPECT_EQ(lines.front(), std::string(chars, 'A'));
    EXPECT_EQ(lines.back(), std::string(chars, 'A'));
    for (int r = 0; r < s.rows; ++r) {
        const std::string& line = lines[static_cast<size_t>(r) + 1];
        ASSERT_EQ(line.size(), chars);
        EXPECT_EQ(line[0], 'A');  // the left quiet zone
        for (size_t m = 0; m < chars * 4; ++m) {
            const int bits = pdf417::GlyphBits(line[m / 4]);
            ASSERT_GE(bits, 0) << line;
            const bool dark = (bits >> (3 - m % 4)) & 1;
            const long module = static_cast<long>(m) - 4;
            const bool expected = module >= 0 && module < s.width && s.modules[r][static_cast<size_t>(module)];
            EXPECT_EQ(dark, expected) << "row " << r << " module " << module;
        }
    }
}

TEST_F(SinkTest, WhatCannotBeDoneAsAskedIsLogged) {
    struct Case {
        const char* what;
        pdf417::Options options;
        std::string text;
        const char* logged;  // a part of the note
    } cases[] = {
        {"columns above 30", {2, 45, 0, false, 0, false}, "ABC", "45 colunas"},
        {"too few rows", {2, 2, 3, false, 0, false}, std::string(60, 'Z'), "Rows"},
        {"error level above 8", {9, 0, 0, false, 0, false}, "ABC", "ecurity"},
        {"a character outside Windows-1252", {2, 0, 0, false, 0, false}, "Guia \xE2\x82\xAC \xE2\x98\x83", "Windows-1252"},
        {"a tilde with apply-tilde", {2, 0, 0, false, 0, true}, "A~d065", "til"},
    };
    for (const Case& c : cases) {
        logged_.clear();
        const pdf417::Symbol s = pdf417::Encode(c.text, c.options);
        ASSERT_EQ(logged_.size(), 1u) << c.what;
        EXPECT_NE(logged_[0].find(c.logged), std::string::npos) << c.what << ": " << logged_[0];
        EXPECT_EQ(s.notes, logged_) << c.what;
    }
    // 45 columns are encoded with 30.
    const pdf417::Symbol wide = pdf417::Encode("ABC", {2, 45, 0, false, 0, false});
    EXPECT_EQ(wide.width, 17 * 34 + 1);
    // The text and binary modes and apply-tilde without a tilde log nothing.
    logged_.clear();
    pdf417::Encode("ABC", {2, 0, 0, false, 1, true});
    EXPECT_TRUE(logged_.empty());
}

TEST_F(SinkTest, ATextThatCannotBeEncodedRaises) {
    struct Case {
        const char* what;
        std::string text;
        pdf417::Options options;
    } cases[] = {
        {"no data", "", {}},
        {"too long for one column and three rows", FullPage(), {5, 1, 3, false, 0, false}},
        {"too long for any symbol", std::string(3000, 'x'), {8, 0, 0, false, 0, false}},
    };
    for (const Case& c : cases) {
        const com::Error e = Raised([&] { pdf417::Encode(c.text, c.options); });
        EXPECT_EQ(e.number(), pdf417::kErrEncode) << c.what;
        EXPECT_EQ(e.description().rfind("PDF417: ", 0), 0u) << e.description();
    }
}

// What would hold a text the settings do not, as the encoder answers: more
// columns where some column count up to 30 does with the rows as set (more
// rows never do while the columns are given: the encoder adds the rows it
// needs, up to 90); 0 in both where no more columns or rows do; and the
// highest lower error level that holds it, with the shape as set, or else
// with 0 in both; nothing where nothing does.
TEST(Pdf417Remedy, WhatWouldHoldATextTheSettingsDoNot) {
    std::string mixed;  // 480 characters: at level 8 only the encoder's own shape holds them
    for (int i = 0; i < 480; ++i) mixed += "AbCd1eFg"[i % 8];
    using C = pdf417::Change;
    struct Case {
        const char* what;
        std::string text;
        pdf417::Options options;
        pdf417::Remedy remedy;
    } cases[] = {
        {"one column, three rows", FullPage(), {5, 1, 3, false, 0, false}, {C::MoreColumns, 0, 0}},
        {"the rows at 90", FullPage(), {6, 2, 90, false, 0, false}, {C::MoreColumns, 0, 0}},
        {"six columns at level 8", FullPage(), {8, 6, 3, false, 0, false}, {C::MoreColumns, 6, 0}},
        {"30 columns, rows free", mixed, {8, 30, 0, false, 0, false}, {C::EncoderChooses, 7, 0}},
        {"32 columns, rows free", mixed, {8, 32, 0, true, 0, false}, {C::EncoderChooses, 7, 0}},
        {"columns free, 90 rows", mixed, {8, 0, 90, false, 0, false}, {C::EncoderChooses, 7, 0}},
        {"30 x 30: 30 x 31 breaks the area rule", mixed, {8, 30, 30, false, 0, false}, {C::EncoderChooses, 7, 0}},
        {"beyond level 8", std::string(1000, 'x'), {8, 24, 0, false, 0, false}, {C::None, 7, 0}},
        {"beyond level 8, the encoder's shape", std::string(1000, 'x'), {8, 0, 0, false, 0, false},
         {C::None, 7, 0}},
        {"six columns at no level", std::string(1200, 'x'), {8, 6, 3, false, 0, false}, {C::None, 0, 7}},
        {"beyond level 1", std::string(3000, 'x'), {8, 0, 0, false, 0, false}, {C::None, 0, 0}},
        {"beyond level 1, at level 1", std::string(3000, 'x'), {1, 30, 0, false, 0, false}, {C::None, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(pdf417::Holds(c.text, c.options)) << c.what;
        const pdf417::Remedy r = pdf417::WhatWouldHold(c.text, c.options);
        EXPECT_EQ(r, c.remedy) << c.what << ": " << static_cast<int>(r.change) << ", " << r.lowerLevel << ", "
                               << r.lowerLevelEncoderChooses;
    }
}

TEST_F(SinkTest, TheEncoderObjectAnswersByName) {
    Variant enc(pdf417::Encoder::New());
    Variant result("old");
    com::Args args = {Variant(kExample), Variant(int32_t{5}), Variant(int32_t{40}), Variant(int32_t{0}),
                      Variant(int32_t{1}), Variant(int32_t{0}), Variant(int32_t{0}), Variant::ByRef(&result)};
    Variant rc = enc.object()->Invoke("Encode", com::CallKind::Get, args);
    EXPECT_EQ(vb::CLng(rc), 0);
    pdf417::Options o{5, 30, 0, true, 0, false};
    EXPECT_EQ(vb::CStr(result), pdf417::FontText(pdf417::Encode(kExample, o)));
    EXPECT_NE(vb::CStr(com::Get(enc, "Notes")).find("40 colunas"), std::string::npos);

    com::Args bad = {Variant(""), Variant(int32_t{5}), Variant(int32_t{0}), Variant(int32_t{0}),
                     Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{0}), Variant::ByRef(&result)};
    EXPECT_EQ(Raised([&] { enc.object()->Invoke("Encode", com::CallKind::Get, bad); }).number(), pdf417::kErrEncode);
    EXPECT_EQ(vb::CStr(result), "");
}

TEST(Pdf417BarFonts, RowHeightsAndGlyphs) {
    EXPECT_EQ(pdf417::RowModules("PDF417c"), 3);
    EXPECT_EQ(pdf417::RowModules("PDF417c2"), 2);
    EXPECT_EQ(pdf417::RowModules("pdf417C4"), 4);
    EXPECT_EQ(pdf417::RowModules("Arial"), 0);
    EXPECT_EQ(pdf417::RowModules("PDF417c3"), 0);
    EXPECT_EQ(pdf417::ModuleTwips(10), 15);
    for (int bits = 0; bits < 16; ++bits) EXPECT_EQ(pdf417::GlyphBits(pdf417::GlyphFor(bits)), bits);
    EXPECT_EQ(pdf417::GlyphBits(' '), -1);
    EXPECT_EQ(pdf417::GlyphBits('Q'), -1);
}

// ---------------------------------------------------------------- printed and decoded

namespace {

std::optional<std::string> Decode(const pdftools::GrayImage& img) { return pdftools::DecodePdf417(img); }

struct SymbolCase {
    std::string name;
    std::string data;
    pdf417::Options options;
    const char* font;
    float size;
    double topY = 0;       // millimetres
    bool underlay = false;  // grey and black under the symbol, as the page frame has there
};

// Where a printed symbol lies on the paper, in twips.
struct Region {
    double x, y, w, h;
};

constexpr double kMargin = 240;

// Prints the symbol as the page code does: the first line 2 mm below the top
// offset, the right edge 261 mm from the printable area's left edge.
Region PrintSymbol(print::Printer& p, const SymbolCase& c) {
    if (c.underlay) {
        p.put_FillColor(14013909);
        p.put_FillStyle(0);
        p.Line(185 * 56.7, 1 * 56.7, 259 * 56.7, 31 * 56.7, Variant::Missing(), print::LineKind::Box);
        p.put_FontName("Times New Roman");
        p.put_FontSize(9);
        for (int row = 0; row < 12; ++row) {
            p.put_CurrentX(186 * 56.7f);
            p.put_CurrentY(static_cast<float>((2 + 2 * row) * 56.7));
            p.Print("Loja Aceitante  C. Prod  PT/Nó  Nº de Ordem  Loja Aceitante  C. Prod  PT/Nó");
        }
    }
    const auto lines = Lines(pdf417::FontText(pdf417::Encode(c.data, c.options)));
    p.put_FontSize(c.size);
    p.put_FontName(c.font);
    p.put_CurrentY(static_cast<float>((2 + c.topY) * 567.0 / 10));
    const float x = static_cast<float>(261 * 567.0 / 10 - p.TextWidth(lines[0]));
    for (const std::string& line : lines) {
        p.put_CurrentX(x);
        p.Print(line);
    }
    const double height = lines.size() * p.TextHeight(lines[0]);
    return Region{kMargin + x, kMargin + (2 + c.topY) * 56.7, p.TextWidth(lines[0]), height};
}

class PrintedSymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        print::SetPdfFolder(dir_.path().string());
        printer_ = print::Printer::ForDevice(print::kPdfPrinterName);
        printer_->put_Orientation(print::kLandscape);
    }
    void TearDown() override { print::SetPdfFolder(""); }
    testsupport::TempDir dir_;
    com::Ref<print::Printer> printer_;
};

}  // namespace

TEST_F(PrintedSymbolTest, EverySymbolDecodesToExactlyItsData) {
    const pdf417::Options factory{5, 10, 0, false, 0, false};  // the delivered settings
    pdf417::Options truncated = factory;
    truncated.truncated = true;
    const pdf417::Options defaults{1, 0, 0, false, 0, false};  // no print parameters at all
    std::vector<SymbolCase> cases = {
        {"full page, 1:3, 8 points", FullPage(), factory, "PDF417c", 8},
        {"full page over grey and text", FullPage(), factory, "PDF417c", 8, 0, true},
        {"full page, 1:2, 8 points", FullPage(), factory, "PDF417c2", 8},
        {"full page, 1:4, 8 points", FullPage(), factory, "PDF417c4", 8},
        {"full page truncated, 1:3", FullPage(), truncated, "PDF417c", 8},
        {"full page truncated, 1:2", FullPage(), truncated, "PDF417c2", 8},
        {"full page truncated, 1:4", FullPage(), truncated, "PDF417c4", 8},
        {"example, defaults, 4 points", kExample, defaults, "PDF417c2", 4},
        {"example, 30 columns, 10 points, text mode", kExample, {2, 30, 0, false, 1, true}, "PDF417c4", 10},
        {"example, 6 points, top offset 10 mm", kExample, {3, 6, 0, false, 0, false}, "PDF417c", 6, 10},
        {"Windows-1252 text", "Requisição Nº 7 — Órgão Ç; 12,34€", {2, 5, 0, false, 0, false}, "PDF417c", 8},
    };
    std::vector<Region> regions;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (i > 0) printer_->NewPage();
        regions.push_back(PrintSymbol(*printer_, cases[i]));
    }
    printer_->EndDoc();
    const std::string pdf = printer_->OutputFile();
    ASSERT_EQ(pdftools::Info(pdf)["Pages"], std::to_string(cases.size()));

    for (size_t i = 0; i < cases.size(); ++i) {
        const SymbolCase& c = cases[i];
        const Region& r = regions[i];
        // About four pixels a module; a little of the page around the symbol.
        const double module = pdf417::ModuleTwips(c.size);
        const int dpi = static_cast<int>(std::ceil(4 * 1440 / module));
        const double pad = 8 * module;
        const auto img = pdftools::Render(pdf, static_cast<int>(i) + 1, dpi, r.x - pad, r.y - pad, r.w + 2 * pad,
                                          r.h + 2 * pad);
        ASSERT_GT(img.width, 0) << c.name;
        const auto decoded = Decode(img);
        ASSERT_TRUE(decoded.has_value()) << c.name;
        EXPECT_EQ(*decoded, vb::ToCp1252(c.data)) << c.name;
        // The symbol's right edge stands at 261 mm: the right quiet zone is
        // 2 to 5 modules wide.
        EXPECT_NEAR(r.x + r.w, kMargin + 261 * 56.7, 1e-2) << c.name;  // single precision
    }
}
