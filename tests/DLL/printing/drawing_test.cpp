// The drawing members of the printing object, through the recorder:
// primitives, the fixed frame, the detail cells, the header and footer
// values, the observations, the page-number block and the last-row blanks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "printing_fixture.h"

namespace {

using namespace printingtest;

// Calls the drawing members of imp_ one at a time against the recording printer of PrintingTest,
// then reads the ops of the single recorded page.
class DrawingTest : public PrintingTest {
protected:
    // Ends the job and gives its only page.
    const print::RecordedPage& Done() {
        // EndDoc closes the job so its page is recorded; call Done once, after the drawing of a
        // test, and call rec_->Clear() before drawing again in the same test.
        printer_->EndDoc();
        EXPECT_EQ(jobs().size(), 1u);
        return page(0, 0);
    }
    std::vector<const RecordedOp*> Boxes(const print::RecordedPage& p) { return p.Of(Kind::Box); }
    // Passes the sixteen column pictures and the other fixture pictures in the order
    // PrintaParteFixaGuiaExp takes them; copy chooses the copy label and date is printed as given.
    void Frame(int32_t copy = 0, std::string date = "2026-02-14") {
        auto c = pics_.columns;
        Variant ec(pics_.ecAceitante);
        imp_->PrintaParteFixaGuiaExp(pref_, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10],
                                     c[11], c[12], c[13], c[14], c[15], pics_.circle, pics_.euro, pics_.cobrado, ec,
                                     pics_.ponto, pics_.virgula, pics_.procComp, copy, date);
    }
    // A detail row with the fields of the cell table, in its argument order.
    void Detail(const std::vector<std::string>& f, int32_t row = 42) {
        imp_->PrintaParteDetail(pref_, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11],
                                f[12], f[13], f[14], row);
    }
    void Single(const std::string& code, const std::string& value, int32_t row = 42) {
        // The last four arguments are Missing, so only the single code and value are drawn;
        // ListOfServicesOnOneRow fills them to draw a list.
        Variant none = Variant::Missing(), n1 = Variant::Missing(), n2 = Variant::Missing(), n3 = Variant::Missing();
        imp_->PrintaSEParteDetail(pref_, code, value, row, none, n1, n2, n3);
    }
    // Texts of the row at `rowMm`, by x in millimetres.
    std::map<double, std::string> RowTexts(const print::RecordedPage& p, int32_t rowMm) {
        std::map<double, std::string> out;
        // Cell texts stand half a millimetre below the row's top, hence rowMm + 0.5; x is rounded
        // to a tenth of a millimetre so the keys match the column positions used by the tests.
        for (const RecordedOp* op : PlainTexts(p))
            if (std::abs(op->y1 - (rowMm + 0.5) * kTw) < 0.05) out[std::round(op->x1 / kTw * 10) / 10] = op->text;
        return out;
    }
};

// ---------------------------------------------------------------- primitives

TEST_F(DrawingTest, BoxOutlineIsFourSolidBarsInWholeTwips) {
    struct Case {
        double e;
        double twips;  // the thickness as drawn
    };
    // Millimetres become twips at 56.7 a millimetre and are floored: 0.1 gives 5.67 → 5, 0.35
    // gives 19.845 → 19, and -0.5 gives -28.35 → -29; a zero thickness still draws four bars.
    for (const Case& c : std::vector<Case>{{0.1, 5}, {0.2, 11}, {0.35, 19}, {-0.5, -29}, {0, 0}}) {
        rec_->Clear();
        // A red solid fill is set first to show that the outline replaces it with black.
        printer_->put_FillColor(255);
        printer_->put_FillStyle(1);
        // The arguments are width 10, height 5, thickness, x 20 and y 30 mm, so X = floor(20 ×
        // 56.7) = 1134 and H = floor(5 × 56.7) = 283.
        imp_->printaCaixa(10.0, 5.0, c.e, 20.0, 30.0, pref_);
        const auto& p = Done();
        const auto boxes = Boxes(p);
        ASSERT_EQ(boxes.size(), 4u) << c.e;
        const double X = 1134, Y = 1701, W = 567, H = 283, E = c.twips;  // floor of each measure
        // Bars in draw order: top, right, bottom and left, each E thick from its own edge inwards.
        const double expected[4][4] = {{X, Y, X + W, Y + E}, {X + W - E, Y, X + W, Y + H},
                                       {X, Y + H - E, X + W, Y + H}, {X, Y, X + E, Y + H}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(boxes[i]->x1, expected[i][0]) << c.e << " bar " << i;
            EXPECT_DOUBLE_EQ(boxes[i]->y1, expected[i][1]) << c.e << " bar " << i;
            EXPECT_DOUBLE_EQ(boxes[i]->x2, expected[i][2]) << c.e << " bar " << i;
            EXPECT_DOUBLE_EQ(boxes[i]->y2, expected[i][3]) << c.e << " bar " << i;
            EXPECT_EQ(boxes[i]->fill.style, 0);
            EXPECT_EQ(boxes[i]->fill.color, 0);
        }
        // The solid black fill stays in force for what follows.
        EXPECT_EQ(printer_->FillColor(), 0);
        EXPECT_EQ(printer_->FillStyle(), 0);
    }
}

TEST_F(DrawingTest, ShadedBoxTakesTheFillInForceAndCircleItsRadius) {
    printer_->put_FillColor(14013909);
    printer_->put_FillStyle(0);
    // Takes width, height, x and y as printaCaixa does: x = floor(190.1 × 56.7) = 10778 and width
    // = floor(70.8 × 56.7) = 4014.
    imp_->printaCaixaFilled(70.8, 27.8, 190.1, 118.1, pref_);
    imp_->printacirculo(10.0, 20.0, 5.0, pref_);
    const auto& p = Done();
    const auto boxes = Boxes(p);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(boxes[0]->x1, 10778);
    EXPECT_DOUBLE_EQ(boxes[0]->y1, 6696);
    EXPECT_DOUBLE_EQ(boxes[0]->x2, 10778 + 4014);
    EXPECT_DOUBLE_EQ(boxes[0]->y2, 6696 + 1576);
    EXPECT_EQ(boxes[0]->fill.color, 14013909);
    const auto circles = p.Of(Kind::Ellipse);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_DOUBLE_EQ(circles[0]->x1, 567);
    // The ellipse holds its x of 10 mm in x1 and its 5 mm radius, floored to 283 twips, in x2.
    EXPECT_DOUBLE_EQ(circles[0]->x2, 283);
}

TEST_F(DrawingTest, AFailingPrinterIsLoggedOncePerCallAndNeverRaises) {
    // An empty printer reference, a coordinate that is not a number and an empty reference passed
    // to Apaga_RegsUltima_linha each fail inside the member; each failure is caught and logged
    // under the member's name.
    _cls_ImpressaoA::PrinterRef none;
    imp_->printaCaixa(1.0, 1.0, 0.1, 1.0, 1.0, none);
    imp_->printaCaixa(Variant("x"), 1.0, 0.1, 1.0, 1.0, pref_);
    imp_->Apaga_RegsUltima_linha(none);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\tprintaCaixa-Erro:"), std::string::npos);
    EXPECT_NE(lines[1].find("\tprintaCaixa-Erro:"), std::string::npos);
    EXPECT_NE(lines[2].find("\tApaga_RegsUltima_linha-Erro:"), std::string::npos);
    // Logged only: the user is told by whoever asked for the print.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// ---------------------------------------------------------------- fixed frame

TEST_F(DrawingTest, FrameHasItsTextsBoxesAndPictures) {
    Frame();
    const auto& p = Done();
    // The frame's fixed labels, the date and the copy label together make 28 texts.
    EXPECT_EQ(PlainTexts(p).size(), 28u);
    // 58 outlines and rules and the 12 rules of the grid, four bars each, and 2 shaded boxes.
    EXPECT_EQ(p.Count(Kind::Box), (58u + 12u) * 4 + 2);
    EXPECT_EQ(p.Count(Kind::Picture), 23u);
    size_t grey = 0;
    for (const RecordedOp* b : Boxes(p)) grey += b->fill.color == 14013909;
    EXPECT_EQ(grey, 2u);
    // Every picture at its own size, 15 twips a pixel.
    for (const RecordedOp* pic : p.Of(Kind::Picture)) {
        EXPECT_NEAR(pic->x2 - pic->x1, pic->pixelWidth * 15.0, 1e-6) << pic->text;
        EXPECT_NEAR(pic->y2 - pic->y1, pic->pixelHeight * 15.0, 1e-6) << pic->text;
    }
    for (const char* label : {"Código de Terceiro", "Nº Cliente", "OBJETOS POSTAIS", "Doro Quillaros ", "Pré-Ativo",
                              "Nº de  Páginas", "Pedido / Compromisso", "2026-02-14", "Original", "Versão 5.4.0"})
        EXPECT_NE(FindText(p, label), nullptr) << label;
    const RecordedOp* client = FindText(p, "Nº Cliente");
    // "Nº Cliente" stands at 31 mm by 32.5 mm in 7-point Times New Roman.
    EXPECT_NEAR(client->x1, 31 * kTw, 0.01);
    EXPECT_NEAR(client->y1, 32.5 * kTw, 0.01);
    EXPECT_EQ(client->font.name, "Times New Roman");
    EXPECT_FLOAT_EQ(client->font.size, 7);
    // The printer is left in twips with the grid's font and a black fill.
    EXPECT_EQ(printer_->ScaleMode(), 1);
    EXPECT_EQ(printer_->FontName(), "Times New Roman");
    EXPECT_TRUE(printer_->FontBold());
    EXPECT_EQ(printer_->FillColor(), 0);
}

TEST_F(DrawingTest, FrameCopyLabelAndOffsets) {
    struct Case {
        int32_t copy;
        const char* label;
    };
    // Any copy number other than 0, a negative one included, is printed as "Duplicado" followed by
    // the number.
    for (const Case& c : std::vector<Case>{{0, "Original"}, {1, "Duplicado 1"}, {2, "Duplicado 2"}, {-3, "Duplicado -3"}}) {
        rec_->Clear();
        Frame(c.copy);
        EXPECT_NE(FindText(Done(), c.label), nullptr) << c.label;
    }
    // The offsets of a copy shift the whole frame: printed through the driver
    // with a top margin of 10 mm and a left one of 20 mm.
    rec_->Clear();
    Guide g = Guide::Worked();
    // LoadInto copies the guide into imp_ so that PrintCopy can run the whole driver, which draws
    // the frame with the copy's offsets.
    g.AddPlain(1).LoadInto(*imp_);
    PrintCopy(10, 20);
    const auto& p = page(0, 0);
    const RecordedOp* label = FindText(p, "OBJETOS POSTAIS");
    ASSERT_NE(label, nullptr);
    // The label's own place is 40 mm by 6.5 mm; the left margin is added to x and the top margin
    // to y.
    EXPECT_NEAR(label->x1, (20 + 40) * kTw, 0.01);
    EXPECT_NEAR(label->y1, (10 + 6.5) * kTw, 0.01);
    const auto pictures = p.Of(Kind::Picture);
    ASSERT_FALSE(pictures.empty());
    EXPECT_NEAR(pictures.front()->x1, (20 + 142.5) * kTw, 0.01);  // the dashed circle comes first
}

TEST_F(DrawingTest, MissingPictureEndsTheFrameThereAndIsLogged) {
    // Without the euro picture the frame stops at that picture: what comes before it is drawn,
    // what follows it, such as "Por", is not, and the failure is logged once.
    pics_.euro = nullptr;
    Frame();
    const auto& p = Done();
    EXPECT_EQ(p.Count(Kind::Picture), 2u);  // the circle and "Cobrado"; the euro sign fails
    size_t observacoes = 0;
    for (const RecordedOp* op : PlainTexts(p)) observacoes += op->text == "Observações";
    EXPECT_EQ(observacoes, 1u);  // the field's title; the charges' label comes after the euro sign
    EXPECT_EQ(FindText(p, "Por"), nullptr);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\tPrintaParteFixaGuiaExp-Erro:"), std::string::npos);
}

// ---------------------------------------------------------------- detail cells

TEST_F(DrawingTest, ProductLineCellsStandAtTheirColumns) {
    // Fields follow PrintaParteDetail's order; the expected map holds seven cells, so the empty
    // fields and all but one of the zero fields draw nothing, and that zero field stands at 114
    // mm.
    Detail({"01", "C01", "20", "1500", "1", "2", "", "0", "", "0", "0", "0", "0", "0", "0"}, 48);
    const auto& p = Done();
    const std::map<double, std::string> expected = {{12, "01"}, {21, "C01"}, {31.5, "20"}, {55, "1500"},
                                                    {77.5, "1"}, {90, "2"},   {114, "0"}};
    EXPECT_EQ(RowTexts(p, 48), expected);
    for (const RecordedOp* op : PlainTexts(p)) {
        EXPECT_EQ(op->font.name, "Times New Roman");
        EXPECT_FLOAT_EQ(op->font.size, 8);
        EXPECT_TRUE(op->font.bold);
    }
}

TEST_F(DrawingTest, LastCharactersAndTheSpecialRateQuantity) {
    struct Case {
        std::string specialQuantity;
        bool printed;
        bool logged;
    };
    // An empty special-rate quantity is none: the row is not cut short.
    for (const Case& c : std::vector<Case>{{"250", true, false}, {"0", false, false}, {"", false, false},
                                           {"abc", false, true}}) {
        rec_->Clear();
        messages_.clear();
        // Removing the log file lets logLines count only the lines of this case.
        std::filesystem::remove(dir_.path() / "Orvane_Quillar.log");
        // Field 9 "12", field 10 "3" and field 14 "ABC123456789" show how much of a value each of
        // those cells keeps.
        Detail({"01", "C01", "20", "1500", "1", "2", "", "0", "", "12", "3", c.specialQuantity, "1", "2",
                "ABC123456789"});
        const auto row = RowTexts(Done(), 42);
        // 201.5 mm holds the special-rate quantity, drawn for "250" only; "abc" cannot be read as
        // a number, so it is logged and the row ends after four cells.
        EXPECT_EQ(row.count(201.5) == 1, c.printed) << c.specialQuantity;
        if (!c.logged) {
            EXPECT_EQ(row.at(176.5), "2") << c.specialQuantity;  // sampling 12: its last character
            EXPECT_EQ(row.at(188.5), "3");
            EXPECT_EQ(row.at(248.2), "123456789");  // reference: its last nine
        } else {
            EXPECT_EQ(row.size(), 4u);  // stops after the quantity
        }
        // Exactly one log line for the unreadable quantity, none for the others.
        EXPECT_EQ(logLines().size(), c.logged ? 1u : 0u) << c.specialQuantity;
    }
}

TEST_F(DrawingTest, SingleServiceAndItsAmount) {
    struct Case {
        std::string code, value;
        std::map<double, std::string> cells;
    };
    // Codes are zero-filled to two digits; values are in cents, printed with a comma and a euro
    // sign and no leading zero: 5 → ",05€" and 1234 → "12,34€". A zero or empty value draws no
    // amount cell.
    const std::vector<Case> cases = {
        {"5", "1234", {{126, "05"}, {154, "12,34€"}}},
        {"04", "5", {{126, "04"}, {154, ",05€"}}},
        {"04", "50", {{126, "04"}, {154, ",50€"}}},
        {"04", "100", {{126, "04"}, {154, "1,00€"}}},
        {"04", "0", {{126, "04"}}},
        {"04", "", {{126, "04"}}},  // no amount
    };
    for (const Case& c : cases) {
        rec_->Clear();
        Single(c.code, c.value);
        EXPECT_EQ(RowTexts(Done(), 42), c.cells) << c.code << "/" << c.value;
    }
    EXPECT_TRUE(logLines().empty());
}

TEST_F(DrawingTest, ListOfServicesOnOneRow) {
    // codes spans 0 to 8 and values 0 to 4; the three codes at indices 1 to 3 are drawn right to
    // left, 134, 130 and 126 mm.
    com::Array codes({{0, 8}});
    codes.at(1) = Variant("4");
    codes.at(2) = Variant("21");
    codes.at(3) = Variant("7");
    com::Array values({{0, 4}});
    values.at(1) = Variant("0");
    values.at(2) = Variant("0");
    values.at(3) = Variant("0");
    Variant codesV(codes), valuesV(values), n(int32_t{3}), added(int32_t{3});
    // The single code "7" is not drawn again: the row holds only the three codes of the list.
    imp_->PrintaSEParteDetail(pref_, "7", "0", 42, valuesV, n, added, codesV);
    EXPECT_EQ(RowTexts(Done(), 42), (std::map<double, std::string>{{134, "04"}, {130, "21"}, {126, "07"}}));

    // A one-digit amount in the list is written as the single form writes it.
    rec_->Clear();
    values.at(3) = Variant("5");
    Variant valuesV2(values);
    imp_->PrintaSEParteDetail(pref_, "7", "5", 48, valuesV2, n, added, codesV);
    EXPECT_EQ(RowTexts(Done(), 48).at(154), ",05€");
}

// ---------------------------------------------------------------- header, observations, page numbers

TEST_F(DrawingTest, HeaderValuesAtTheirFields) {
    // The address is 91 characters long, too long for one line.
    imp_->ImprimeHeaderFooter(pref_, "89", "4567", "123456", "345", "Empresa", "501234567", std::string(90, 'a') + "b",
                              "1000 - 001 LISBOA", "", "1", "2");
    const auto& p = Done();
    const RecordedOp* code = FindText(p, "89");
    ASSERT_NE(code, nullptr);
    // "89" stands at 5 mm (283.5 twips) by 36.5 mm (2069.55 twips).
    EXPECT_NEAR(code->x1, 283.5, 0.01);
    EXPECT_NEAR(code->y1, 2069.55, 0.01);
    EXPECT_NE(FindText(p, "123456"), nullptr);
    // The address breaks after 82 characters; the other 8 'a' and the "b" join the postal line, a
    // blank between them.
    EXPECT_NE(FindText(p, std::string(82, 'a')), nullptr);
    EXPECT_NE(FindText(p, std::string(8, 'a') + "b 1000 - 001 LISBOA"), nullptr);
    std::vector<double> marks;
    for (const RecordedOp* op : PlainTexts(p))
        if (op->text == "X") marks.push_back(std::round(op->x1 / kTw * 10) / 10);
    EXPECT_EQ(marks, (std::vector<double>{81.1, 23}));  // JPP, then prepaid
}

TEST_F(DrawingTest, ContractPlaceholdersAndPaymentMarks) {
    struct Case {
        std::string contract, payment;
        bool contractShown;
        std::vector<double> marks;
        bool logged;
    };
    const std::vector<Case> cases = {
        {"888888888", "1", false, {3}, false},   {"0777777777", "0", false, {46}, false},
        {"123", "2", true, {23}, false},         {"123", "3", true, {}, false},
        {"", "1", false, {}, true},  // the rest of the fields is left out
    };
    for (const Case& c : cases) {
        rec_->Clear();
        std::filesystem::remove(dir_.path() / "Orvane_Quillar.log");
        imp_->ImprimeHeaderFooter(pref_, "89", "4567", c.contract, "345", "Empresa", "5", "Rua", "1000 - 001 X", "",
                                  "0", c.payment);
        const auto& p = Done();
        EXPECT_EQ(!c.contract.empty() && FindText(p, c.contract) != nullptr, c.contractShown) << c.contract;
        std::vector<double> marks;
        for (const RecordedOp* op : PlainTexts(p))
            if (op->text == "X") marks.push_back(std::round(op->x1 / kTw * 10) / 10);
        EXPECT_EQ(marks, c.marks) << c.contract << "/" << c.payment;
        // With an empty contract the member logs, and the company name and the fields after it are
        // not drawn.
        EXPECT_EQ(FindText(p, "Empresa") != nullptr, !c.logged);
        EXPECT_EQ(logLines().size(), c.logged ? 1u : 0u);
    }
}

TEST_F(DrawingTest, ObservationsAreReflowedIntoFiveLines) {
    struct Case {
        std::string text;
        int16_t chars;
        std::string expected;
    };
    // "\r\n" pads with blanks up to the next multiple of chars ("ab" grows to 5 before "c"), and a
    // bare "\n" is dropped. A break right after 130 characters, or at the very start, adds a whole
    // line of blanks.
    const std::vector<Case> cases = {
        {"ab\r\nc", 5, "ab   c"},
        {"ab\nc", 5, "abc"},
        {std::string(130, 'x') + "\r\ny", 130, std::string(130, 'x') + std::string(130, ' ') + "y"},
        {"\r\nz", 3, "   z"},
        {"", 130, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(vb::CStr(imp_->MyReplaceSpace(Variant(c.text), c.chars)), c.expected);
    // Null text raises InvalidUseOfNull, and a width of zero on a text with a break raises
    // InvalidCall.
    EXPECT_EQ(testsupport::ErrorNumberOf([&] { imp_->MyReplaceSpace(Variant::Null(), 130); }),
              com::err::InvalidUseOfNull);
    EXPECT_EQ(testsupport::ErrorNumberOf([&] { imp_->MyReplaceSpace(Variant("a\rb"), 0); }), com::err::InvalidCall);

    std::string text;
    // 700 characters cycling through a to z; only the first 650 fit the five lines of 130 and are
    // drawn.
    for (int i = 0; i < 700; ++i) text += static_cast<char>('a' + i % 26);
    imp_->ReimprimirObservacoes(pref_, text);
    const auto& p = Done();
    const auto texts = PlainTexts(p);
    ASSERT_EQ(texts.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(texts[k]->text, text.substr(130 * k, 130));
        EXPECT_NEAR(texts[k]->x1, 6.5 * kTw, 0.01);
    }
    EXPECT_NEAR(texts[0]->y1, 157.5 * kTw, 0.01);
    EXPECT_GT(texts[1]->y1, texts[0]->y1);  // each one line lower
}

TEST_F(DrawingTest, PageNumbersAndTheTotalsCellsOnTheLastPage) {
    std::string doc = "12", commitment = "77";
    int32_t pag = 3, total = 12;
    // The arguments are the document number, the page, the page total and the commitment; page 3
    // of 12 is not the last.
    imp_->Imprime_NumPaginas(doc, pref_, pag, total, commitment);
    {
        const auto& p = Done();
        // Both numbers are padded with one blank on each side.
        EXPECT_NE(FindText(p, " 12 "), nullptr);
        const RecordedOp* number = FindText(p, " 3 ");
        ASSERT_NE(number, nullptr);
        EXPECT_NEAR(number->x1, 230 * kTw, 0.01);
        EXPECT_NEAR(number->y1, 175 * kTw, 0.01);
        EXPECT_EQ(FindText(p, "Total : "), nullptr);
        // Before the last page neither the total label nor its cells are drawn.
        EXPECT_EQ(p.Count(Kind::Box), 0u);
    }
    rec_->Clear();
    pag = 12;
    imp_->Imprime_NumPaginas(doc, pref_, pag, total, commitment);
    const auto& p = Done();
    const RecordedOp* label = FindText(p, "Total : ");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font.name, "Arial");
    EXPECT_TRUE(label->font.bold);
    // On the last page: "Total : " in bold Arial and nine cells of four bars each, 36 boxes.
    EXPECT_EQ(p.Count(Kind::Box), 9u * 4);
}

TEST_F(DrawingTest, LastRowBlanksLeaveTheFontAndNoMark) {
    // A red fill is set first, to show that the member leaves the fill black.
    printer_->put_FillColor(255);
    imp_->Apaga_RegsUltima_linha(pref_);
    const auto& p = Done();
    EXPECT_TRUE(PlainTexts(p).size() == 5u + 1u);  // five cells of two blanks and one at 102 mm
    // Every op is text: the blanks cover the row's cells with no box drawn.
    for (const RecordedOp& op : p.ops) {
        EXPECT_EQ(op.kind, Kind::Text);
        EXPECT_EQ(op.text.find_first_not_of(' '), std::string::npos);
        EXPECT_NEAR(op.y1, 108 * kTw, 0.01);
    }
    EXPECT_EQ(printer_->FontName(), "Times New Roman");
    EXPECT_FLOAT_EQ(printer_->FontSize(), 8);
    EXPECT_EQ(printer_->FillColor(), 0);
}

TEST_F(DrawingTest, ServicesWithAnAmountAreCounted) {
    // a has bounds 0 to 3 by 0 to 4; the amounts go in row 2 of columns 0 to 3.
    com::Array a({{0, 3}, {0, 4}});
    const char* amounts[] = {"150", "0", "000", "25"};
    for (int i = 0; i < 4; ++i) a.at(2, i) = Variant(amounts[i]);
    // "150" and "25" are counted; "0" and "000" read as zero and are not.
    EXPECT_EQ(imp_->CountSEspeciaisComValor(Variant(a)), 2);
    // An empty Variant is no array and raises TypeMismatch.
    EXPECT_EQ(testsupport::ErrorNumberOf([&] { imp_->CountSEspeciaisComValor(Variant()); }), com::err::TypeMismatch);
}

}  // namespace
