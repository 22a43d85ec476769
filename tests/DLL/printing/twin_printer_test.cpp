// The database-reading printer of cls_Impressao: its line records and
// symbol header, its cells, frame and rows of special services, its page
// count, and whole saved guides printed from the database to the recorder
// and to the PDF printer, every symbol decoded.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "../../platform/print/pdf_tools.h"
#include "ado/ado.h"
#include "printing/cls_Impressao.h"
#include "printing/mdl_Data.h"
#include "printing/saved_guide.h"
#include "printing_fixture.h"
#include "records/schema.h"
#include "vb/convert.h"

namespace {

using namespace printingtest;
using namespace oq::printing;
namespace fs = std::filesystem;

// Converts a recorded x from twips to millimetres, rounded to 0.1 mm, so cells compare as
// "x:text". For example, 1077.3 twips is 19 mm.
double XOf(const RecordedOp* op) { return std::round(op->x1 / kTw * 10) / 10; }

// One line of the older record, by the columns of Query_ParteVariavel.
SavedLine MakeLine(std::vector<Variant> first13, std::vector<SavedService> services = {}) {
    // N_Req 7 and N_Linha 1 follow the 13 given columns, which is why every error from these lines
    // names "Linha 1".
    SavedLine l;
    l.columns = std::move(first13);
    l.columns.push_back(Variant(int32_t{7}));  // N_Req
    l.columns.push_back(Variant(int32_t{1}));  // N_Linha
    l.services = std::move(services);
    return l;
}

// The worked line's 13 columns. The tests change index 0 (zone), 1 (product), 3 (quantity), 4
// (speed), 5 (format), 6 (pre-treatment), 9 (sampling) and 11 (special quantity).
std::vector<Variant> WorkedColumns() {
    return {Variant("01"), Variant("C01"), Variant(int32_t{20}), Variant(int32_t{150}), Variant("1"), Variant("01"),
            Variant(int16_t{1}), Variant("0"), Variant(int32_t{0}), Variant("0"), Variant(int16_t{0}),
            Variant(int16_t{0}), Variant("1")};
}

// Each case edits the worked columns and expects a 31-character record. Two digits counting the
// services follow, then 9 characters per service. The three-service case ends in 03, then
// 030000000, 070000000 and 120000150, each code padded to 2 digits and each amount to 7.
TEST(SavedGuideRecord, LineRecordsFollowTheOlderLayout) {
    struct Case {
        const char* name;
        std::function<void(std::vector<Variant>&)> change;
        std::vector<SavedService> services;
        std::string record;
    };
    const std::vector<Case> cases = {
        {"worked example", [](auto&) {}, {}, "01C0100002000001501110000000100"},
        {"E05 has no pre-treatment mark", [](auto& c) { c[1] = Variant("E05"); }, {},
         "01E05000020000015011 0000000100"},
        {"pre-treatment 0 is 2", [](auto& c) { c[6] = Variant(int16_t{0}); }, {}, "01C0100002000001501120000000100"},
        {"pre-treatment Null is 2", [](auto& c) { c[6] = Variant::Null(); }, {}, "01C0100002000001501120000000100"},
        {"any pre-treatment but 0 is 1", [](auto& c) { c[6] = Variant(int16_t{2}); }, {},
         "01C0100002000001501110000000100"},
        {"zone 5 is 05, speed 01 is 1", [](auto& c) { c[0] = Variant("5"); c[4] = Variant("01"); }, {},
         "05C0100002000001501110000000100"},
        {"an empty quantity is zeros", [](auto& c) { c[3] = Variant(""); }, {}, "01C0100002000000001110000000100"},
        {"C07 of format 07 is format 1", [](auto& c) { c[1] = Variant("C07"); c[5] = Variant("07"); }, {},
         "01C0700002000001501110000000100"},
        {"three services", [](auto&) {}, {{Variant("3"), Variant("0")}, {Variant("07"), Variant("0")}, {Variant("12"), Variant("150")}},
         "01C0100002000001501110000000103" "030000000" "070000000" "120000150"},
    };
    for (const Case& c : cases) {
        std::vector<Variant> cols = WorkedColumns();
        c.change(cols);
        const SavedLine l = MakeLine(cols, c.services);
        // The service count is passed separately from the services text that SavedCod2DServices
        // builds.
        const std::string record = SavedCod2DLine(l, SavedCod2DServices(l), static_cast<int32_t>(l.services.size()));
        EXPECT_EQ(record, c.record) << c.name;
        EXPECT_EQ(record.substr(0, 31).size(), 31u) << c.name;
    }
}

// Each value too wide for its field, or Null where a digit is needed, raises an error. Its
// description must begin with "Linha 1, " and the field's name; rfind at position 0 tests for that
// prefix.
TEST(SavedGuideRecord, ValuesThatDoNotFitNameTheirLineAndField) {
    struct Case {
        int column;
        Variant value;
        const char* field;
    };
    const std::vector<Case> cases = {
        {0, Variant("123"), "zona de taxação"},
        {9, Variant("12"), "entrega sampling"},
        {3, Variant(int32_t{12345678}), "quantidade"},
        {4, Variant::Null(), "velocidade"},
        {11, Variant(int16_t{12345}), "quantidade de taxa especial"},
    };
    for (const Case& c : cases) {
        std::vector<Variant> cols = WorkedColumns();
        cols[static_cast<size_t>(c.column)] = c.value;
        SCOPED_TRACE(c.field);
        // Raised runs the call and returns the error it raised.
        const com::Error e = testsupport::Raised([&] { SavedCod2DLine(MakeLine(cols), "", 0); });
        EXPECT_EQ(e.description().rfind(std::string("Linha 1, ") + c.field + ":", 0), 0u) << e.description();
    }
}

TEST(SavedGuideRecord, TheHeaderHasSeventyCharacters) {
    std::vector<Variant> h = {Variant(int32_t{41}), Variant("89"), Variant(int32_t{4567}), Variant(int32_t{123456}),
                              Variant("345"), Variant("Empresa"), Variant("501234567"), Variant("Rua"),
                              Variant("1000-001"), Variant("LISBOA"), Variant("Obs"), Variant(true),
                              Variant(int16_t{2}), Variant("345"), Variant("6045")};
    EXPECT_EQ(SavedCod2DHeader(h, 1, 2),
              "CR01" "000000123456" "000004567" "00000089" "6045" "0041" "01" "02" "NSS" "0000345" "000000000000000");
    // The second header shows three changes. A Null third-party code turns the 8 characters at
    // offset 25 into zeros. Page 2 of 2 writes 0202 at offset 41. With payment Null and JPP false,
    // the three flags at offset 45 all read N.
    h[kHdrCodTerceiro] = Variant::Null();
    h[kHdrPagamento] = Variant::Null();
    h[kHdrJpp] = Variant(false);
    const std::string s = SavedCod2DHeader(h, 2, 2);
    ASSERT_EQ(s.size(), 70u);
    EXPECT_EQ(s.substr(25, 8), "00000000");
    EXPECT_EQ(s.substr(41, 4), "0202");
    EXPECT_EQ(s.substr(45, 3), "NNN");
}

// The expected sizes fit services grouped by equal amount, at most three to a row. Four zeros make
// 3 + 1, two zeros and a 150 make 2 + 1, and 100 and 200 stay in separate rows.
TEST(SavedGuideRecord, ServicesStandInRowsOfZerosAndOfOneAmount) {
    auto rows = [](std::vector<std::string> values) {
        std::vector<SavedService> s;
        for (const std::string& v : values) s.push_back({Variant("01"), Variant(v)});
        std::vector<size_t> sizes;
        for (const auto& r : ServiceRows(s)) sizes.push_back(r.size());
        return sizes;
    };
    EXPECT_EQ(rows({}), (std::vector<size_t>{}));
    EXPECT_EQ(rows({"0", "0"}), (std::vector<size_t>{2}));
    EXPECT_EQ(rows({"0", "0", "0"}), (std::vector<size_t>{3}));
    EXPECT_EQ(rows({"0", "0", "0", "0"}), (std::vector<size_t>{3, 1}));
    EXPECT_EQ(rows({"0", "0", "150"}), (std::vector<size_t>{2, 1}));
    EXPECT_EQ(rows({"100", "200"}), (std::vector<size_t>{1, 1}));
    EXPECT_EQ(rows({"100", "100", "100", "100"}), (std::vector<size_t>{3, 1}));
}

// Page counts come from the layout alone. Twelve plain lines fill one page and a thirteenth starts
// another. Two services of different amounts give a line two rows, so six such lines take the
// twelve rows of one page.
TEST(SavedGuideRecord, PagesFollowTheRowsTheLinesTake) {
    auto pages = [](int lines, std::function<std::vector<SavedService>(int)> services) {
        SavedGuide g;
        for (int i = 0; i < lines; ++i) g.lines.push_back(MakeLine(WorkedColumns(), services(i)));
        return LayOutSaved(g).plan.pages;
    };
    auto none = [](int) { return std::vector<SavedService>{}; };
    auto two = [](int) { return std::vector<SavedService>{{Variant("01"), Variant("0")}, {Variant("02"), Variant("5")}}; };
    EXPECT_EQ(pages(0, none), 0);
    EXPECT_EQ(pages(12, none), 1);
    EXPECT_EQ(pages(13, none), 2);
    EXPECT_EQ(pages(6, two), 1);   // 12 rows
    EXPECT_EQ(pages(7, two), 2);
    // Two services on the twelfth row move the line, even when one row would hold them.
    auto twoZero = [](int i) {
        return i == 11 ? std::vector<SavedService>{{Variant("01"), Variant("0")}, {Variant("02"), Variant("0")}}
                       : std::vector<SavedService>{};
    };
    EXPECT_EQ(pages(12, twoZero), 2);
}

// ---------------------------------------------------------------- on the recorder

class TwinTest : public PrintingTest {
public:
    // The fixture's database gets guide 41 with 310 characters of observations: 70 a, 70 b, 70 c,
    // 50 d and 50 e. It also gets parameters in mode 1. mdl_Data's page offsets are shared globals
    // that a test here changes, so they are reset to zero.
    TwinTest() {
        conn_ = MakeDatabase();
        exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Id_Req_Anual, Cod_Cliente, Cod_Contrato, CodigoTerceiro, D_Req, "
             "Pagamento, Credenciado, N_Credencial, Observacoes, N_Req2, nCompromisso) VALUES (41, 3, 12, 4567, "
             "123456, '89', '2026-02-14 00:00:00', 1, 1, '345', ?, 55, '77')",
             {Variant(std::string(70, 'a') + std::string(70, 'b') + std::string(70, 'c') + std::string(50, 'd') +
                      std::string(50, 'e'))});
        SetParams("1");
        twin_ = com::MakeRef<cls_Impressao>();
        // tref_ prints to the recorder printer that the fixture set up.
        tref_ = printer_;
        mdl_Data::gLeftX = 0;
        mdl_Data::gTopY = 0;
    }
    // The printing object and the printer reference are released before the connection is closed.
    ~TwinTest() override {
        twin_ = nullptr;
        tref_ = nullptr;
        conn_->Close();
    }
    void exec(const std::string& sql, const std::vector<Variant>& params = {}) { conn_->Execute(sql, params); }
    // Replaces the single parameters row. Only the sixth value, the mode, varies; a mode text
    // outside the options makes printing fail.
    void SetParams(const std::string& mode) {
        exec("DELETE FROM Tbl_Parametro");
        exec("INSERT INTO Tbl_Parametro VALUES ('2', '1', '24', '0', '5', ?, 0, 0, '1', '0', '0', '89')", {mode});
    }
    // Lines 1 to n: product, quantity 100 + line, sampling as given.
    void AddLines(int n, const std::string& product = "C01", const std::string& sampling = "0") {
        for (int i = 1; i <= n; ++i) {
            // lines_ is raised by AddLine, so numbering continues after lines already added,
            // including those added through AddLine directly.
            const int line = lines_ + 1;
            AddLine(line, product, 100 + line, sampling);
        }
    }
    void AddLine(int line, const std::string& product, int quantity, const std::string& sampling = "0",
                 const std::string& format = "2") {
        exec("INSERT INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, "
             "E_Velocidade, F_Formato, G_Pre_Tratamento, H_Descontos, K_Entrega_Sampling, L_TaxEsp_Semana, "
             "M_TaxEsp_Quantidade, N_Ambito_Distrib, CodigoCampanha, O_Divisao_Remetente, Q_Conteudo, P_RefCliente) "
             "VALUES (41, ?, '01', ?, 20, ?, '1', ?, 1, '0', ?, 0, 0, '1', NULL, '0', '1', '7')",
             {line, product, quantity, format, sampling});
        // Keeps lines_ at the highest line number. The page-count test compares it with the number
        // of records decoded from the symbols.
        lines_ = std::max(lines_, line);
    }
    void AddService(int line, const std::string& code, const std::string& value) {
        exec("INSERT INTO Tbl_Linha_ServicoEspecial VALUES (41, ?, ?, ?)", {line, code, value});
    }
    // Prints guide 41 through tref_ with the fixture's pictures. topY and leftX shift the page,
    // and copy is passed through as the copy number.
    void Print(double topY = 0, double leftX = 0, int32_t copy = 0) {
        std::string cliente, nguia = "12", dt = "2026-02-14";
        int32_t nreq = 41;
        int16_t via = 0;
        auto& c = pics_.columns;
        twin_->Imprime_Parte_Variavel(cliente, nreq, via, tref_, pics_.logo, c[0], c[1], c[2], c[3], c[4], c[5], c[6],
                                      c[7], c[8], c[9], c[10], c[11], c[12], c[13], pics_.circle, pics_.euro, topY,
                                      leftX, pics_.cobrado, pics_.ecAceitante, pics_.ponto, pics_.virgula,
                                      pics_.procComp, copy, dt, nguia);
    }
    int32_t Pages() {
        int32_t n = 41;
        return twin_->Calcula_TotalidadePaginas(n);
    }
    // Texts printed at x (mm) on a row (mm of var_cont).
    std::vector<std::string> Cells(const print::RecordedPage& p, int row) {
        std::vector<std::string> out;
        for (const RecordedOp* op : PlainTexts(p))
            if (std::abs(op->y1 / kTw - (row + 0.5)) < 0.01) {
                std::ostringstream s;
                s << XOf(op) << ":" << op->text;
                out.push_back(s.str());
            }
        return out;
    }

    com::Ref<ado::Connection> conn_;
    com::Ref<cls_Impressao> twin_;
    _cls_Impressao::PrinterRef tref_;
    int lines_ = 0;
};

// Fields are written right-aligned, one character per cell, moving left. Quantity 1500 puts 0 at
// 100 mm, 0 at 96, 5 at 92 and 1 at 88. Every cell on row 42 stands at y 42.5 mm in bold.
TEST_F(TwinTest, DetailCellsStandOneCharacterPerCellFromTheRight) {
    struct Case {
        const char* name;
        std::vector<std::string> fields;  // CampoA to CampoN
        std::vector<std::string> cells;   // "x:text" in print order
    };
    const std::vector<Case> cases = {
        {"worked", {"01", "C01", "20", "1500", "10", "2", "1", "0", "0", "00", "0", "3"},
         {"17:1", "13:0", "35:1", "31:0", "27:C", "65.5:0", "61.5:2", "100:0", "96:0", "92:5", "88:1", "245.5:",
          "109.5:0", "119.5:2", "130:1", "140:0", "215:", "224.4:0", "256:3"}},
        {"zone of one digit, special quantity 1000", {"1", "C01", "", "", "1", "2", "0", "0", "2", "0", "1000", "1"},
         {"17:1", "35:1", "31:0", "27:C", "245.5:", "241.5:", "237.5:", "233.5:1", "109.5:1", "119.5:2", "130:2",
          "140:0", "215:2", "224.4:", "256:1"}},
        {"C02 outside zone 01: no mark", {"02", "C02", "", "", "1", "2", "0", "0", "0", "0", "", "1"},
         {"17:2", "13:0", "35:2", "31:0", "27:C", "109.5:1", "119.5:2", "130:", "140:0", "215:", "224.4:", "256:1"}},
        {"C01 in zone 03, pre-treatment 8", {"03", "C01", "", "", "1", "2", "8", "0", "0", "0", "", "1"},
         {"17:3", "13:0", "35:1", "31:0", "27:C", "109.5:1", "119.5:2", "130:1", "140:0", "215:", "224.4:", "256:1"}},
    };
    for (const Case& c : cases) {
        rec_->Clear();
        std::vector<std::string> f = c.fields;
        std::string km = "0";
        int32_t row = 42;
        printer_->put_JobName("cells");
        twin_->PrintaParteDetail(tref_, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], km, f[8], f[9], f[10], f[11],
                                 row);
        // EndDoc closes the job so that the recorder holds its page.
        printer_->EndDoc();
        ASSERT_EQ(jobs().size(), 1u) << c.name;
        std::vector<std::string> cells;
        for (const RecordedOp& op : page(0, 0).ops) {
            std::ostringstream s;
            s << XOf(&op) << ":" << op.text;
            cells.push_back(s.str());
            EXPECT_NEAR(op.y1, 42.5 * kTw, 0.01) << c.name;
            EXPECT_TRUE(op.font.bold) << c.name;
        }
        EXPECT_EQ(cells, c.cells) << c.name;
    }
    EXPECT_TRUE(logLines().empty());
}

// Code digits run leftwards from 172 mm and amount digits leftwards from 205 mm. Each field is
// padded to two characters, so code 5 becomes 05, and the padded code is written back to the
// caller. Amount 7 prints as 7, then 0 to its left.
TEST_F(TwinTest, ServiceCellsRunLeftwardsAndPadOneCharacter) {
    struct Case {
        const char* name;
        std::string code, value;
        std::vector<std::string> codes, values;  // lists (slots 1..n); empty: none
        std::vector<std::string> cells;
        std::string codeAfter;
    };
    const std::vector<Case> cases = {
        {"single", "5", "123", {}, {}, {"172:5", "168:0", "205:3", "201.3:2", "197.6:1"}, "05"},
        {"one-digit amount", "12", "7", {}, {}, {"172:2", "168:1", "205:7", "201.3:0"}, "12"},
        {"lists", "x", "x", {"3", "12"}, {"0"}, {"172:3", "167.7:0", "163.4:2", "159.1:1", "205:0"}, "0x"},
    };
    for (const Case& c : cases) {
        rec_->Clear();
        std::string code = c.code, value = c.value;
        int32_t row = 48;
        Variant none = Variant::Missing();
        // Missing stands for "no list". The counts are passed alongside, 0 when there is no list.
        Variant codes = c.codes.empty() ? none : SlotList(c.codes);
        Variant values = c.values.empty() ? none : SlotList(c.values);
        Variant nc(static_cast<int32_t>(c.codes.size())), nv(static_cast<int32_t>(c.values.size()));
        // In the lists case, each slot's two-digit code is printed right to left, with slots
        // stepping 4.3 mm leftwards. Codes 3 and 12 give 3, 0, 2, 1 from 172 mm.
        twin_->PrintaSEParteDetail(tref_, code, value, row, values, nv, nc, codes);
        printer_->EndDoc();
        std::vector<std::string> cells;
        for (const RecordedOp& op : page(0, 0).ops) {
            std::ostringstream s;
            s << XOf(&op) << ":" << op.text;
            cells.push_back(s.str());
        }
        EXPECT_EQ(cells, c.cells) << c.name;
        EXPECT_EQ(code, c.codeAfter) << c.name;
    }
}

// The offsets, in millimetres, are added to every cell. The first cell moves from 17 to 19 mm,
// which is 1077.3 twips, and row 42 moves from 42.5 to 44 mm.
TEST_F(TwinTest, CellsFollowThePageOffsets) {
    mdl_Data::gLeftX = 2;
    mdl_Data::gTopY = 1.5;
    std::vector<std::string> f = {"01", "C01", "", "", "1", "2", "1", "0", "0", "0", "", "1"};
    std::string km;
    int32_t row = 42;
    twin_->PrintaParteDetail(tref_, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], km, f[8], f[9], f[10], f[11],
                             row);
    printer_->EndDoc();
    const RecordedOp& first = page(0, 0).ops.front();
    EXPECT_NEAR(first.x1, 1077.3, 0.01);
    EXPECT_NEAR(first.y1, 44 * kTw, 0.01);
}

TEST_F(TwinTest, TheFrameCountsItsBoxesTextsAndPictures) {
    // Copy 0 and copy 3 also shift both offsets by the copy number. The label changes from
    // Original to Duplicado 3 and moves with the offsets to (150 + copy, 182 + copy) mm. The
    // counts of boxes, texts and pictures stay the same.
    for (int32_t copy : {0, 3}) {
        rec_->Clear();
        mdl_Data::gLeftX = copy;
        mdl_Data::gTopY = copy;
        auto& c = pics_.columns;
        Variant ec(pics_.ecAceitante);
        std::string date = "2026-02-14";
        int32_t dpl = copy;
        twin_->PrintaParteFixaGuiaExp(tref_, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
                                      c[12], c[13], pics_.circle, pics_.euro, pics_.cobrado, ec, pics_.ponto,
                                      pics_.virgula, pics_.procComp, dpl, date);
        printer_->EndDoc();
        const auto& p = page(0, 0);
        EXPECT_EQ(p.Count(Kind::Box), 945u * 4 + 2);
        EXPECT_EQ(p.Count(Kind::Text), 40u);
        EXPECT_EQ(p.Count(Kind::Picture), 21u);
        EXPECT_EQ(p.TextsEqual(",").size(), 12u);
        const RecordedOp* label = FindText(p, copy == 0 ? "Original" : "Duplicado 3");
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->x1, (150 + copy) * kTw, 0.01);
        EXPECT_NEAR(label->y1, (182 + copy) * kTw, 0.01);
        EXPECT_NE(FindText(p, "OBJECTOS POSTAIS"), nullptr);
        EXPECT_NE(FindText(p, "Diferido"), nullptr);
    }
    EXPECT_TRUE(logLines().empty());
}

// In each layout, the computed page count must match the pages printed and the page data. Each
// page's symbol must decode to that page's data, with the page number at offset 41 and the total
// at 43. "Total : " appears only on the last page.
TEST_F(TwinTest, PageCountsEqualThePagesPrintedAndTheSymbolsDecode) {
    struct Case {
        const char* name;
        std::function<void(TwinTest&)> make;
        int pages;
    };
    const std::vector<Case> cases = {
        {"12 lines", [](TwinTest& t) { t.AddLines(12); }, 1},
        {"13 lines", [](TwinTest& t) { t.AddLines(13); }, 2},
        {"a line moved off the twelfth row",
         [](TwinTest& t) {
             t.AddLines(12);
             t.AddService(12, "01", "0");
             t.AddService(12, "02", "0");
             t.AddLines(1);
         },
         2},
        {"services running past the page's end",
         [](TwinTest& t) {
             t.AddLines(10);
             const char* values[] = {"0", "0", "0", "0", "100", "200"};
             for (int k = 0; k < 6; ++k) t.AddService(10, "0" + std::to_string(k + 1), values[k]);
             t.AddLines(3);
         },
         2},
        {"many services",
         [](TwinTest& t) {
             for (int i = 1; i <= 30; ++i) {
                 t.AddLines(1);
                 for (int k = 0; k < i % 7; ++k) t.AddService(i, std::to_string(10 + k), k % 3 == 0 ? "0" : "150");
             }
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM Tbl_Linha");
        exec("DELETE FROM Tbl_Linha_ServicoEspecial");
        lines_ = 0;
        rec_->Clear();
        c.make(*this);
        const int32_t pages = Pages();
        // A case with 0 pages skips the count check, so "many services" only checks that counting,
        // the data and printing agree.
        if (c.pages) { EXPECT_EQ(pages, c.pages); }
        const std::vector<std::string> data = twin_->PageData(41);
        Print();
        ASSERT_EQ(jobs().size(), 1u);
        EXPECT_TRUE(jobs()[0].finished);
        EXPECT_EQ(jobs()[0].settings.name, "Guia_41");
        ASSERT_EQ(static_cast<int32_t>(jobs()[0].pages.size()), pages);
        ASSERT_EQ(static_cast<int32_t>(data.size()), pages);
        int records = 0;
        for (int32_t p = 0; p < pages; ++p) {
            const auto decoded = DecodeRecordedSymbol(page(0, static_cast<size_t>(p)));
            ASSERT_TRUE(decoded.has_value()) << "page " << p + 1;
            EXPECT_EQ(*decoded, data[static_cast<size_t>(p)]);
            EXPECT_EQ(decoded->substr(41, 2), (p + 1 < 10 ? "0" : "") + std::to_string(p + 1));
            EXPECT_EQ(std::stoi(decoded->substr(43, 2)), pages);
            // Page number and page total printed on the page.
            EXPECT_NE(FindText(page(0, static_cast<size_t>(p)), " " + std::to_string(pages) + " "), nullptr);
            // Records start at offset 72. Each is 31 characters, with its service count at offsets
            // 29 and 30, then 9 characters per service, and the walk steps over exactly that
            // length.
            for (size_t at = 72; at + 31 <= decoded->size();) {
                const int n = std::stoi(decoded->substr(at + 29, 2));
                at += 31 + 9 * static_cast<size_t>(n);
                ++records;
            }
            EXPECT_EQ(FindText(page(0, static_cast<size_t>(p)), "Total : ") != nullptr, p + 1 == pages);
        }
        EXPECT_EQ(records, lines_) << "every line once, with all its services";
        EXPECT_TRUE(logLines().empty());
    }
}

TEST_F(TwinTest, EachServiceIsPrintedOnceInItsRowAndTheRowsStayInStep) {
    AddLines(1);
    for (const auto& [code, value] : std::vector<std::pair<std::string, std::string>>{
             {"03", "0"}, {"07", "0"}, {"12", "150"}, {"14", "150"}, {"15", "200"}, {"01", "0"}, {"02", "0"}})
        AddService(1, code, value);
    AddLines(1);
    Print();
    const auto& p = page(0, 0);
    // Zero-valued first (01 02 03, then 07), then 150 (12 14), then 200 (15).
    auto services = [&](int row) {
        std::vector<std::string> out;
        for (const std::string& c : Cells(p, row))
            if (std::stod(c.substr(0, c.find(':'))) >= 150 && std::stod(c.substr(0, c.find(':'))) <= 206) out.push_back(c);
        return out;
    };
    EXPECT_EQ(services(42), (std::vector<std::string>{"172:1", "167.7:0", "163.4:2", "159.1:0", "154.8:3", "150.5:0",
                                                      "205:0"}));
    EXPECT_EQ(services(48), (std::vector<std::string>{"172:7", "167.7:0", "205:0"}));
    EXPECT_EQ(services(54), (std::vector<std::string>{"172:2", "167.7:1", "163.4:4", "159.1:1", "205:0", "201.3:5", "197.6:1"}));
    EXPECT_EQ(services(60), (std::vector<std::string>{"172:5", "167.7:1", "205:0", "201.3:0", "197.6:2"}));
    // The next line stands on the row after the last services row.
    bool next = false;
    for (const std::string& c : Cells(p, 66)) next = next || c == "100:2";  // quantity 102
    EXPECT_TRUE(next);
}

TEST_F(TwinTest, ObservationsPrintInFiveConsecutiveSlices) {
    AddLines(1);
    Print();
    const auto& p = page(0, 0);
    // The three 70-character slices and the two 50-character slices of the observations each print
    // as one text.
    for (const char* slice : {"a", "b", "c"}) EXPECT_NE(FindText(p, std::string(70, slice[0])), nullptr) << slice;
    for (const char* slice : {"d", "e"}) EXPECT_NE(FindText(p, std::string(50, slice[0])), nullptr) << slice;
}

// Every failure reaches the caller before a page is printed and leaves exactly one log line from
// Imprime_Parte_Variavel. 12 × 99 + 1 lines need 100 pages at 12 lines a page. 216 lines of
// 9,999,999 sum to 2,159,999,784, which is above the 2,147,483,647 a signed 32-bit integer holds.
TEST_F(TwinTest, WhatCannotBeEncodedPrintsNothingAndReachesTheCaller) {
    struct Case {
        const char* name;
        std::function<void(TwinTest&)> make;
        const char* description;
    };
    const std::vector<Case> cases = {
        {"a sampling code of two digits",
         [](TwinTest& t) {
             t.AddLines(2);
             t.AddLine(3, "C01", 5, "12");
         },
         "Linha 3, entrega sampling:"},
        {"a mode text that is not one of the options",
         [](TwinTest& t) {
             t.AddLines(2);
             t.SetParams("T");
         },
         "Parâmetros do código de barras, modo:"},
        {"a guide without lines", [](TwinTest&) {}, "A guia 41 não tem linhas"},
        {"a guide of 100 pages", [](TwinTest& t) { t.AddLines(12 * 99 + 1); }, "A guia 41 ocupa 100 páginas"},
        {"a quantity total beyond 32 bits",
         [](TwinTest& t) {
             // 216 lines of the greatest quantity a record holds: 2,159,999,784.
             for (int i = 1; i <= 216; ++i) t.AddLine(i, "C01", 9999999);
         },
         "Capacidade excedida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM Tbl_Linha");
        lines_ = 0;
        SetParams("1");
        // StartOver clears jobs, messages and the log, so the single log line checked below
        // belongs to this case.
        StartOver();
        c.make(*this);
        const com::Error e = testsupport::Raised([&] { Print(); });
        EXPECT_NE(e.description().find(c.description), std::string::npos) << e.description();
        size_t pages = 0;
        for (const auto& j : jobs()) pages += j.pages.size();
        EXPECT_EQ(pages, 0u);
        const auto log = logLines();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("\tImprime_Parte_Variavel-Erro:"), std::string::npos);
    }
    EXPECT_TRUE(messages_.empty());  // the older printer's log tells nobody
}

// A payment or JPP credential left Null (imported guides keep empty values)
// prints as empty, as the other Null header values do: no payment box and
// no credential marked, "N" in the symbol, nothing logged.
TEST_F(TwinTest, ANullPaymentOrCredentialPrintsAsEmpty) {
    struct Case {
        const char* name;
        Variant payment, credential;  // Tbl_Cab.Pagamento, Tbl_Contrato.JPP_Credenciado
    };
    const std::vector<Case> cases = {
        {"payment Null", Variant::Null(), Variant(false)},
        {"credential Null", Variant(int16_t{0}), Variant::Null()},
        {"both Null", Variant::Null(), Variant::Null()},
    };
    // The lines are added once; each case only updates the header's payment and the contract's
    // credential.
    AddLines(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        exec("UPDATE Tbl_Cab SET Pagamento = ?", {c.payment});
        exec("UPDATE Tbl_Contrato SET JPP_Credenciado = ?", {c.credential});
        EXPECT_NO_THROW(Print());
        ASSERT_EQ(jobs().size(), 1u);
        EXPECT_TRUE(jobs()[0].finished);
        ASSERT_EQ(jobs()[0].pages.size(), 1u);
        const auto& p = page(0, 0);
        // No "X" text on the page means neither a payment box nor the credential is marked.
        EXPECT_TRUE(p.TextsEqual("X").empty());
        EXPECT_NE(FindText(p, "Empresa Exemplo, Lda"), nullptr);
        const auto decoded = DecodeRecordedSymbol(p);
        ASSERT_TRUE(decoded.has_value());
        // The three flags at offset 45 all read N, as they do for false values.
        EXPECT_EQ(decoded->substr(45, 3), "NNN");
        for (const auto& l : logLines()) ADD_FAILURE() << l;
    }
}

// Late-bound calls with Variant arguments reach the page count and the drawing helpers. The
// helpers draw onto the fixture's recorder printer, which EndDoc then closes.
TEST_F(TwinTest, EveryMemberIsReachableByName) {
    AddLines(3);
    const Variant obj(twin_);
    EXPECT_EQ(vb::CLng(com::CallByName(obj, "Calcula_TotalidadePaginas", com::CallKind::Get, {Variant(int32_t{41})})), 1);
    const Variant pr(printer_);
    com::CallByName(obj, "printaCaixa", com::CallKind::Get,
                    {Variant(10), Variant(5), Variant(0.1), Variant(1), Variant(1), pr});
    com::CallByName(obj, "Apaga_RegsUltima_linha", com::CallKind::Get, {pr});
    com::CallByName(obj, "Imprime_NumPaginas", com::CallKind::Get,
                    {Variant("12"), pr, Variant(int32_t{1}), Variant(int32_t{2})});
    com::CallByName(obj, "PrintaSEParteDetail", com::CallKind::Get,
                    {pr, Variant("5"), Variant("10"), Variant(int32_t{42})});
    printer_->EndDoc();
    const auto& p = page(0, 0);
    EXPECT_EQ(p.Count(Kind::Box), 4u);
    EXPECT_EQ(p.TextsEqual("  ").size(), 29u);
    EXPECT_EQ(p.TextsEqual(" 1 ").size(), 1u);
    EXPECT_EQ(p.TextsEqual("5").size(), 1u);
    EXPECT_TRUE(logLines().empty());
}

// ---------------------------------------------------------------- to the PDF printer

TEST_F(TwinTest, ASavedGuidePrintsToThePdfPrinterWithDecodableSymbols) {
    // The PDF printer is made the default, and a new Printer is set to A4 landscape. Its output is
    // one file in the pdf folder of the temporary directory.
    print::SetDefaultPrinter(print::kPdfPrinterName);
    tref_ = print::Printer::New();
    tref_->put_Orientation(print::kLandscape);
    tref_->put_PaperSize(print::kPaperA4);
    for (int i = 1; i <= 26; ++i) {
        AddLine(i, i == 5 ? "C07" : "C01", 100 * i, "0", i == 5 ? "07" : "2");
        if (i % 3 == 0) AddService(i, "06", std::to_string(100 + i));
    }
    const std::vector<std::string> data = twin_->PageData(41);
    ASSERT_EQ(data.size(), 3u);
    Print();
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir_.path() / "pdf")) files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(pdftools::Info(files[0])["Pages"], "3");
    const std::vector<std::string> params = {"2", "1", "24", "0", "5", "1", "0", "0", "1", "0", "0", "89"};
    for (size_t p = 0; p < data.size(); ++p) {
        // Each symbol is located from its expected data and from the same parameter texts that
        // SetParams stored in mode 1.
        const auto decoded = DecodePdfSymbol(files[0], static_cast<int>(p) + 1, data[p], params);
        ASSERT_TRUE(decoded.has_value()) << "page " << p + 1;
        EXPECT_EQ(*decoded, data[p]);
    }
    // The live printer lays the same guide out on as many pages.
    Guide g = Guide::Worked();
    // The same 26 quantities and services, loaded as arrays into the fixture's printing object,
    // must also count 3 pages.
    for (int i = 1; i <= 26; ++i) {
        Line l;
        l.quantity = std::to_string(100 * i);
        g.Add(l, i % 3 == 0 ? std::vector<Service>{{"06", std::to_string(100 + i)}} : std::vector<Service>{});
    }
    g.LoadInto(*imp_);
    int32_t n = 0;
    EXPECT_EQ(imp_->Calcula_TotalidadePaginas(n), 3);
    for (const auto& l : logLines()) ADD_FAILURE() << l;
}

}  // namespace
