// The summary report's recordsets: years, customers, guide lines filtered
// and sorted as the user asks, their special services and the export text.
#include <gtest/gtest.h>

#include <algorithm>

#include "ado/ado_internal.h"
#include "com/registry.h"
#include "records/cls_Guia.h"
#include "interfaces/report_statements.h"
#include "records_fixture.h"
#include "statement_trace.h"
#include "vb/convert.h"
#include "vb/strings.h"

using com::Ref;
using com::Variant;

namespace {

// Fixture that gives each test one cls_Guia plus helpers that write rows straight into the tables,
// so each test decides exactly which codes, guides, lines and services exist.
class ReportTest : public RecordsTest {
protected:
    // The object exists before any seeding, so a test can query it against empty tables first, as
    // YearsAndCustomersWithGuides does.
    ReportTest() { guia_ = com::MakeRef<cls_Guia>(); }

    // Every code row is inserted with Activo = 1. The designation is a Variant so the caller
    // passes whatever value the column should hold.
    void code(const char* table, const std::string& codigo, Variant designacao) {
        exec(std::string("INSERT INTO ") + table + " (Codigo, Designacao, Activo) VALUES (?, ?, 1)",
             {codigo, designacao});
    }
    // Id_Cliente and contract come from the customer code: 1001 gives id 1 and contract 11, and
    // 1002 gives id 2 and contract 22. These match the addCustomer calls in seed().
    void guide(int32_t nreq, int32_t cliente, com::Date day, int32_t nreq2, int32_t anual) {
        const int32_t id = cliente - 1000, contract = id * 11;
        exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Cod_Cliente, Cod_Contrato, D_Req, N_Req2, Id_Req_Anual) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {nreq, id, cliente, contract, day, nreq2, anual});
    }
    void line(int32_t nreq, int16_t n, const std::string& produto, const std::string& velocidade, int32_t peso,
              const std::string& formato = "1") {
        exec("INSERT INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, "
             "E_Velocidade, F_Formato, N_Ambito_Distrib, CodigoCampanha) VALUES (?, ?, '01', ?, ?, ?, ?, ?, '1', 'CP')",
             {nreq, n, produto, peso, int32_t(n * 5), velocidade, formato});
    }
    // Values go into the table's columns by position. The amount is text in cents, so "1020" later
    // reads as "10,20".
    void service(int32_t nreq, int16_t n, const std::string& code, const std::string& cents) {
        exec("INSERT INTO Tbl_Linha_ServicoEspecial VALUES (?, ?, ?, ?)", {nreq, n, code, cents});
    }

    // Two customers, four guides over two years, six lines (one of them with
    // a format that has no code row) and four services on one line.
    void seed() {
        code("Tbl_A_ZonaTaxacao", "01", "Continente");
        code("Tbl_B_Produto", "C01", "Correio");
        code("Tbl_B_Produto", "E03", "Encomenda");
        code("Tbl_E_Velocidade", "1", "Normal");
        code("Tbl_E_Velocidade", "2", "Azul");
        code("Tbl_F_Formato", "1", "Carta");
        code("Tbl_N_AmbitoDistribuicao", "1", "Nacional");
        // Service codes 11 to 14 with designations A to D, one per service inserted below.
        for (auto [c, d] : {std::pair{"11", "A"}, {"12", "B"}, {"13", "C"}, {"14", "D"}})
            code("Tbl_I_ServicosEspeciais", c, d);
        addCustomer(1, 1001, "Alfa", 11);
        addCustomer(2, 1002, "Beta", 22);
        // Guides 1, 2 and 4 fall in 2026 and guide 3 in 2025. Guide 4 is the only one in May, and
        // its N_Req2 of 3 puts it after guide 1 for customer 1001.
        guide(1, 1001, Day(2026, 3, 9), 2, 1);
        guide(2, 1002, Day(2026, 3, 15), 1, 1);
        guide(3, 1001, Day(2025, 7, 1), 1, 1);
        guide(4, 1001, Day(2026, 5, 2), 3, 2);
        line(1, 1, "C01", "1", 20);
        line(1, 2, "E03", "2", 500);
        line(2, 1, "C01", "2", 100);
        line(3, 1, "E03", "1", 20);
        line(4, 1, "C01", "1", 50);
        line(4, 2, "C01", "1", 70, "9");
        service(1, 1, "11", "0");
        service(1, 1, "12", "5");
        service(1, 1, "13", "150");
        service(1, 1, "14", "1020");
    }

    // Forwards to getRSGuia. Per the tests, erro is set to 1 on a rejected year or order or a
    // failed read, and left alone otherwise.
    Ref<ado::Recordset> lines(const std::string& ano, const std::string& mes, const std::string& cliente,
                              const std::string& order, Variant& erro) {
        return guia_->getRSGuia(ano, mes, cliente, order, erro);
    }

    // A column of every row, as texts joined by blanks.
    static std::string column(const Ref<ado::Recordset>& rs, const std::string& name) {
        std::string s;
        // Rewinds first, so column() can follow other reads of the same recordset. It leaves the
        // recordset at Eof.
        rs->MoveFirst();
        while (!rs->Eof()) {
            Variant v = rs->Value(name);
            // Nulls become "<null>" so they stay visible in the joined text.
            s += (s.empty() ? "" : " ") + (v.isNull() ? std::string("<null>") : vb::CStr(v));
            rs->MoveNext();
        }
        return s;
    }

    Ref<cls_Guia> guia_;
};

// Cuts "guide.line" to "guide", so "1.2" becomes "1". A text without '.' stays whole, because find
// returns npos and substr(0, npos) keeps everything.
std::vector<std::string> GuidesOf(std::vector<std::string> lines) {
    for (std::string& l : lines) l = l.substr(0, l.find('.'));
    return lines;
}

// Sorts a copy so two lists can be compared regardless of order.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

using testsupport::ErrorNumberOf;

}  // namespace

TEST_F(ReportTest, YearsAndCustomersWithGuides) {
    // With no guides the method returns no recordset at all, not an empty one.
    EXPECT_FALSE(guia_->getRSAno()) << "no guides, no years";
    seed();
    Ref<ado::Recordset> years = guia_->getRSAno();
    ASSERT_TRUE(years);
    // The year column is a Long, not text.
    EXPECT_EQ(years->Value("Ano").type(), com::VarType::Long);
    // Years come newest first.
    EXPECT_EQ(column(years, "Ano"), "2026 2025");

    Ref<ado::Recordset> customers = guia_->getRSClientes("2026");
    ASSERT_TRUE(customers);
    EXPECT_EQ(column(customers, "Cod_Cliente") + " / " + column(customers, "Nome"), "1001 1002 / Alfa Beta");
    // Customer 1001 has two guides in 2026 (1 and 4) yet appears once.
    EXPECT_EQ(customers->RecordCount(), 2) << "one row per customer, however many guides";
    EXPECT_FALSE(guia_->getRSClientes("2024"));
    // A year that is not a plain number returns nothing rather than widening the filter.
    EXPECT_FALSE(guia_->getRSClientes("2026 OR 1=1")) << "a year that is no number finds nothing";

    // The argument is not used. Every customer comes back with its Id_Cliente.
    Ref<ado::Recordset> names = guia_->getRSNomesClientes("ignored");
    ASSERT_TRUE(names);
    EXPECT_EQ(column(names, "Id_Cliente") + " / " + column(names, "Nome"), "1 2 / Alfa Beta");
}

TEST_F(ReportTest, GuideLinesByYearMonthAndCustomer) {
    seed();
    struct Case {
        std::string ano, mes, cliente;
        std::string lines;  // "guide.line", in the report's order
    };
    // The default order is customer code, then N_Req2. For 2026, customer 1001 has guides 1
    // (N_Req2 2) and 4 (N_Req2 3), and then comes 1002's guide 2. Month "" or "0" means every
    // month, and "03" equals "3". With no year, guide 3 (N_Req2 1) comes first.
    const std::vector<Case> cases = {
        {"2026", "0", "0", "1.1 1.2 4.1 2.1"},  // the line whose format has no code row is left out
        {"2026", "", "", "1.1 1.2 4.1 2.1"},
        {"2026", "3", "0", "1.1 1.2 2.1"},
        {"2026", "03", "1002", "2.1"},
        {"2025", "0", "1001", "3.1"},
        {"", "", "", "3.1 1.1 1.2 4.1 2.1"},
        {"", "7", "", "3.1"},
    };
    for (const Case& c : cases) {
        // erro starts at 0 and must still be 0 after a successful read.
        Variant erro(int16_t{0});
        Ref<ado::Recordset> rs = lines(c.ano, c.mes, c.cliente, "", erro);
        ASSERT_TRUE(rs) << c.ano << "/" << c.mes << "/" << c.cliente;
        std::vector<std::string> got;
        while (!rs->Eof()) {
            got.push_back(vb::CStr(rs->Value("Req")) + "." + vb::CStr(rs->Value("N_linha")));
            rs->MoveNext();
        }
        // The guides come in the report's order; the lines of one guide in any order.
        const std::vector<std::string> want = vb::Split(c.lines);
        // The guide order must match exactly, while the lines are compared only as sets.
        EXPECT_EQ(GuidesOf(got), GuidesOf(want)) << c.ano << "/" << c.mes << "/" << c.cliente;
        EXPECT_EQ(Sorted(got), Sorted(want)) << c.ano << "/" << c.mes << "/" << c.cliente;
        // Req and Req1 hold the same value on every row.
        EXPECT_EQ(column(rs, "Req"), column(rs, "Req1"));
        EXPECT_EQ(vb::CLng(erro), 0);
    }

    // A year with guides but a month without lines: the fifteen-column placeholder.
    Variant erro(int16_t{0});
    // No guide falls in April, yet a one-row, fifteen-column recordset comes back instead of null.
    Ref<ado::Recordset> none = lines("2026", "4", "0", "", erro);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->FieldCount(), 15);
    EXPECT_EQ(none->RecordCount(), 1);
    EXPECT_EQ(vb::CStr(none->Value(0)) + vb::CStr(none->Value(1)) + vb::CStr(none->Value(14)), "01");
    // In this placeholder N_linha is field 3, while in the full seventeen-column set it is field
    // 4.
    EXPECT_EQ(none->FieldName(3), "N_linha");

    // These years are rejected with erro = 1. The row count below shows that the trailing
    // statement never ran.
    for (const char* bad : {"20x6", "2026; DELETE FROM Tbl_Linha"}) {
        erro = Variant(int16_t{0});
        EXPECT_FALSE(lines(bad, "0", "0", "", erro));
        EXPECT_EQ(vb::CLng(erro), 1) << bad;
    }
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Linha")), 6);

    // With every line deleted, even the placeholder is gone, and erro stays 0. An empty report is
    // not an error.
    exec("DELETE FROM Tbl_Linha");
    erro = Variant(int16_t{0});
    EXPECT_FALSE(lines("2026", "0", "0", "", erro)) << "no lines at all: not even the placeholder";
    EXPECT_EQ(vb::CLng(erro), 0);
}

TEST_F(ReportTest, GuideLineColumns) {
    seed();
    exec("UPDATE Tbl_E_Velocidade SET Designacao = NULL WHERE Codigo = '2'");
    Variant erro;
    Ref<ado::Recordset> rs = lines("2026", "3", "1001", "peso", erro);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->FieldCount(), 17);
    std::vector<std::string> names, first;
    for (int i = 0; i < 17; ++i) {
        names.push_back(rs->FieldName(i));
        first.push_back(vb::CStr(rs->Value(i)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Req1", "Req2", "Req", "Doro", "N_linha", "Data", "Cliente", "Nome",
                                               "Contrato", "Velocidade", "Produto", "Zona", "Peso", "Formato",
                                               "Ambito", "Quantidade", "CodigoCampanha"}));
    // Data is formatted dd/mm/yyyy. Code columns show "code - designation", Contrato 11 comes from
    // guide(), and Quantidade 5 is 1 * 5.
    EXPECT_EQ(first, (std::vector<std::string>{"1", "2", "1", "1", "1", "09/03/2026", "1001", "Alfa", "11",
                                               "1 - Normal", "C01 - Correio", "01 - Continente", "20", "1 - Carta",
                                               "1 - Nacional", "5", "CP"}));
    rs->MoveNext();
    EXPECT_TRUE(rs->Value("Velocidade").isNull()) << "a code without designation shows nothing";
    // An Empty erro stays Empty on success.
    EXPECT_TRUE(erro.isEmpty()) << "left as passed";
}

// OrderBy maps comma-separated words case-insensitively to columns, keeping an optional direction
// in upper case. It always appends Tbl_Cliente.Cod_Cliente ASC as the last key. "" gives the
// default order, while blank-only text gives nullopt.
TEST_F(ReportTest, SortWordsMapToColumns) {
    struct Case {
        std::string typed;
        std::optional<std::string> orderBy;
    };
    const std::vector<Case> cases = {
        {"", "Tbl_Cliente.Cod_Cliente ASC, Tbl_Cab.N_Req2 ASC"},
        {"Velocidade ASC, Produto Desc, Peso",
         "Tbl_Linha.E_Velocidade ASC, Tbl_Linha.B_Produto DESC, Tbl_Linha.C_Escalao, Tbl_Cliente.Cod_Cliente ASC"},
        {"Doro", "Tbl_Cab.N_Req2, Tbl_Cliente.Cod_Cliente ASC"},
        {"guia desc", "Tbl_Cab.N_Req2 DESC, Tbl_Cliente.Cod_Cliente ASC"},
        {"  DATA\tdesc ,nome,CONTRATO,cliente,zona,formato,ambito,quantidade ",
         "Tbl_Cab.D_Req DESC, Tbl_Cliente.Nome, Tbl_Contrato.Cod_Contrato, Tbl_Cliente.Cod_Cliente, "
         "Tbl_Linha.A_Zona_Taxacao, Tbl_Linha.F_Formato, Tbl_Linha.N_Ambito_Distrib, Tbl_Linha.D_Quantidade, "
         "Tbl_Cliente.Cod_Cliente ASC"},
        {"Preco", std::nullopt},
        {"Pesos", std::nullopt},
        {"Peso asc desc", std::nullopt},
        {"Peso,", std::nullopt},
        {",Peso", std::nullopt},
        {"  ", std::nullopt},
        {"Peso;DROP TABLE Tbl_Linha", std::nullopt},
        {"Peso; DROP TABLE Tbl_Linha", std::nullopt},
        {"Peso) --", std::nullopt},
        {"nome collate nocase", std::nullopt},
        {"Tbl_Linha.C_Escalao", std::nullopt},
        {"(select 1)", std::nullopt},
        {"âmbito", std::nullopt},
    };
    // Any unknown word, extra token, empty item, punctuation, qualified column or non-ASCII letter
    // gives nullopt. Both "Doro" and "guia" map to N_Req2, and a tab separates a word from its
    // direction just as a blank does.
    for (const Case& c : cases) EXPECT_EQ(oq::report::OrderBy(c.typed), c.orderBy) << "'" << c.typed << "'";
}

TEST_F(ReportTest, GuideLinesInTheOrderTyped) {
    seed();
    struct Case {
        std::string order;
        std::string columnName;
        std::string values;
    };
    // An empty year, month and customer selects all five lines. With the default order, 1001's
    // guides 3, 1, 1 and 4 give N_Req2 values 1 2 2 3, then 1002's guide gives 1. With "Doro",
    // N_Req2 is the main key and the customer code breaks the tie.
    const std::vector<Case> cases = {
        {"", "Req2", "1 2 2 3 1"},
        {"Doro", "Req2", "1 1 2 2 3"},  // the guide's number within the customer, not the Doro column
        {"Peso desc", "Peso", "500 100 50 20 20"},
        {"PESO , Cliente desc", "Cliente", "1001 1001 1001 1002 1001"},
        {"cliente DESC,peso", "Peso", "100 20 20 50 500"},
        {"Data desc", "Data", "02/05/2026 15/03/2026 09/03/2026 09/03/2026 01/07/2025"},
        {"Velocidade ASC, Produto Desc, Peso", "Peso", "20 20 50 500 100"},
        {"Velocidade ASC, Produto Desc, Peso", "Produto",
         "E03 - Encomenda C01 - Correio C01 - Correio E03 - Encomenda C01 - Correio"},
    };
    for (const Case& c : cases) {
        // erro starts at 7 and a successful read does not reset it.
        Variant erro(int16_t{7});
        Ref<ado::Recordset> rs = lines("", "", "", c.order, erro);
        ASSERT_TRUE(rs) << c.order;
        EXPECT_EQ(column(rs, c.columnName), c.values) << c.order;
        EXPECT_EQ(vb::CLng(erro), 7) << "left as passed";
    }
    // An order that OrderBy rejects returns nothing and sets erro to 1. The counts below confirm
    // that neither table changed.
    for (const char* hostile : {"Preco", "Peso; DROP TABLE Tbl_Linha", "1; DELETE FROM Tbl_Cab", "nome) --"}) {
        Variant erro(int16_t{0});
        EXPECT_FALSE(lines("2026", "0", "0", hostile, erro)) << hostile;
        EXPECT_EQ(vb::CLng(erro), 1) << hostile;
    }
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Linha")), 6);
    EXPECT_EQ(vb::CLng(scalar("SELECT Count(*) FROM Tbl_Cab")), 4);
}

TEST_F(ReportTest, SpecialServicesOfALineAndTheirExportText) {
    // Before seeding no service exists, so not even the empty placeholder is returned.
    EXPECT_FALSE(guia_->getRSServEspEmpty()) << "no services at all: no placeholder";
    seed();
    int32_t nreq = 1, nlinha = 1;
    Ref<ado::Recordset> rs = guia_->getRSServEsp(nreq, nlinha);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->FieldCount(), 4);
    // The first field is named with a trailing 1, like Req1 in the guide lines.
    EXPECT_EQ(rs->FieldName(0), "CodigoServicoEspecial1");
    EXPECT_EQ(column(rs, "CodigoServicoEspecial"), "11 12 13 14");
    EXPECT_EQ(column(rs, "Designacao"), "A B C D");
    // Cents are divided by 100 and shown with a decimal comma: "5" becomes "0,05" and "1020"
    // becomes "10,20".
    EXPECT_EQ(column(rs, "Valor"), "0,00 0,05 1,50 10,20");

    nlinha = 2;
    Ref<ado::Recordset> empty = guia_->getRSServEsp(nreq, nlinha);
    ASSERT_TRUE(empty);
    // A line without services still gets one placeholder row, with 0 in its first field and
    // nothing in its fourth.
    EXPECT_EQ(empty->RecordCount(), 1);
    EXPECT_EQ(vb::CStr(empty->Value(0)) + "|" + vb::CStr(empty->Value(3)), "0|");

    // Each service is written as "code - designation", then its value, each followed by the
    // separator, including the last.
    EXPECT_EQ(guia_->getRSServEspExport(1, 1, ";"), "11 - A;0,00;12 - B;0,05;13 - C;1,50;14 - D;10,20;");
    // Without services the export is six blanks joined by five separators, whatever the separator
    // is.
    EXPECT_EQ(guia_->getRSServEspExport(1, 2, ";"), " ; ; ; ; ; ");
    EXPECT_EQ(guia_->getRSServEspExport(1, 2, "\t"), " \t \t \t \t \t ");
}

TEST_F(ReportTest, ReplaceKeepsTheTextBeforeTheStart) {
    struct Case {
        std::string in, find, with;
        Variant start, count, compare;
        std::string out;
    };
    // Marks an optional argument left out, as a call from Basic without it would.
    const Variant missing = Variant::Missing();
    // Replacement starts at the 1-based start and the text before it is kept. Both count 1 and
    // count 0 replace only the first dot. An empty find, or replacing a dot with a dot, returns
    // the input unchanged. Compare 1 matches without case, and start counts characters, so start 2
    // on "çã.ç" skips the first ç.
    const std::vector<Case> cases = {
        {"a.b.c", ".", "-", missing, missing, missing, "a-b-c"},
        {"a.b.c", ".", "-", missing, Variant(1), missing, "a-b.c"},
        {"a.b.c", ".", "-", missing, Variant(0), missing, "a-b.c"},
        {"a.b.c", ".", "-", Variant(3), missing, missing, "a.b-c"},
        {"aa", "a", "aa", missing, missing, missing, "aaaa"},
        {"a.b", "", "-", missing, missing, missing, "a.b"},
        {"a.b", ".", ".", missing, missing, missing, "a.b"},
        {"Peso PESO", "peso", "x", missing, missing, Variant(1), "x x"},
        {"Peso PESO", "peso", "x", missing, missing, Variant(0), "Peso PESO"},
        {"çã.ç", "ç", "c", Variant(2), missing, missing, "çã.c"},
    };
    for (Case c : cases) EXPECT_EQ(guia_->Replace(c.in, c.find, c.with, c.start, c.count, c.compare), c.out) << c.in;

    Variant zero(0), one(1), two(2), big(5e9), none = Variant::Missing(), none2 = Variant::Missing();
    // Start 0 and compare 2 raise InvalidCall, and a count of 5e9, beyond a 32-bit number, raises
    // Overflow.
    EXPECT_EQ(ErrorNumberOf([&] { guia_->Replace("a", "a", "b", zero, none, none2); }), com::err::InvalidCall);
    EXPECT_EQ(ErrorNumberOf([&] { guia_->Replace("a", "a", "b", one, none, two); }), com::err::InvalidCall);
    EXPECT_EQ(ErrorNumberOf([&] { guia_->Replace("a", "a", "b", one, big, none2); }), com::err::Overflow);
}

TEST_F(ReportTest, EachObjectAndEachGridKeepsItsOwnConnection) {
    seed();
    auto other = com::MakeRef<cls_Guia>();
    Variant erro;
    Ref<ado::Recordset> grid = other->getRSGuia("2026", "0", "0", "", erro);
    ASSERT_TRUE(grid);
    Ref<ado::Recordset> grid2 = guia_->getRSGuiaEmpty();
    ASSERT_TRUE(grid2);
    // The grid from one object and the empty grid from another do not share a connection.
    EXPECT_NE(grid->ActiveConnection().get(), grid2->ActiveConnection().get());
    // After the other object is released, its grid stays open and still counts its four 2026
    // lines.
    other.reset();  // releasing one object closes neither its grid nor another object's lists
    EXPECT_EQ(grid->ActiveConnection()->State(), ado::adStateOpen);
    EXPECT_EQ(grid->RecordCount(), 4);
    ASSERT_TRUE(guia_->getRSAno());

    // Without settings: no lists, and the report's error flag for the grid.
    writeIni("[Quillaro]\n");
    auto lost = com::MakeRef<cls_Guia>();
    // Without a connection, lists come back null, the export is empty, the grid call sets erro to
    // 1, and a message is recorded.
    EXPECT_FALSE(lost->getRSAno());
    EXPECT_FALSE(lost->getRSNomesClientes(""));
    EXPECT_EQ(lost->getRSServEspExport(1, 1, ";"), "");
    erro = Variant(int16_t{0});
    EXPECT_FALSE(lost->getRSGuia("2026", "0", "0", "", erro));
    EXPECT_EQ(vb::CLng(erro), 1);
    EXPECT_FALSE(messages_.empty());
}

TEST_F(ReportTest, CallableByNameAsTheReportWindowDoes) {
    seed();
    // Registering first is what lets CreateObject find the class by its name.
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    Variant g(com::CreateObject("Orvane_Quillar.cls_Guia"));
    EXPECT_NO_THROW(com::QueryRef<_cls_Guia>(g));
    Variant erro(int16_t{0});
    // "nada" is no sort word. erro is passed by reference so the call can write 1 back into it.
    com::Args args{Variant("2026"), Variant("3"), Variant("1002"), Variant("nada"), Variant::ByRef(&erro)};
    EXPECT_TRUE(g.object()->Invoke("getRSGuia", com::CallKind::Get, args).object() == nullptr);
    EXPECT_EQ(vb::CLng(erro), 1);
    // The window then resets the flag and asks again without an order; the flag may be left out.
    Variant rs = com::Get(g, "getrsguia", {Variant("2026"), Variant("3"), Variant("1002"), Variant("")});
    EXPECT_EQ(com::QueryRef<ado::Recordset>(rs)->RecordCount(), 1);
    Variant nreq(int32_t(1)), nlinha(int32_t(1));
    // The line numbers go by reference, as the report window passes them.
    com::Args sargs{Variant::ByRef(&nreq), Variant::ByRef(&nlinha)};
    EXPECT_EQ(com::QueryRef<ado::Recordset>(g.object()->Invoke("getRSServEsp", com::CallKind::Get, sargs))
                  ->RecordCount(),
              4);
    // Replace is called with its three optional arguments left out.
    EXPECT_EQ(vb::CStr(com::Get(g, "Replace", {Variant("a.b"), Variant("."), Variant("-")})), "a-b");
}

// A year (and a month) of the report is a range of guide dates searched in
// the index of the dates, so the report reads the lines it shows and not
// those of the other years.
TEST_F(ReportTest, YearAndMonthSearchTheIndexOfGuideDates) {
    seed();
    // The selections cover the whole year and a single month, each with and without a customer.
    for (const auto& [mes, cliente] : {std::pair{"0", "0"}, {"3", "0"}, {"0", "1001"}, {"12", "1002"}}) {
        std::vector<std::string> statements;
        {
            // The trace catches only the report's join. Its scope closes before EXPLAIN runs, so
            // that statement is not collected.
            testsupport::StatementTrace trace(db(), [&](const std::string& sql) {
                if (sql.find("FROM Tbl_Linha INNER JOIN") != std::string::npos) statements.push_back(sql);
            });
            Variant erro(int16_t{0});
            lines("2026", mes, cliente, "", erro);
        }
        // Each call must run the join exactly once.
        ASSERT_EQ(statements.size(), 1u) << mes << "/" << cliente;
        std::string plan;
        // The captured text still holds its '?' placeholders, which EXPLAIN QUERY PLAN accepts
        // unbound.
        Ref<ado::Recordset> rs = db().Query("EXPLAIN QUERY PLAN " + statements[0]);
        for (; !rs->Eof(); rs->MoveNext()) plan += vb::CStr(rs->Value("detail")) + "\n";
        // Both the whole-year and the one-month selection must be a D_Req range searched through
        // the index, with neither table scanned whole.
        EXPECT_NE(plan.find("SEARCH Tbl_Cab USING INDEX Idx_Tbl_Cab_D_Req (D_Req>? AND D_Req<?)"), std::string::npos)
            << mes << "/" << cliente << "\n" << plan;
        EXPECT_EQ(plan.find("SCAN Tbl_Cab"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("SCAN Tbl_Linha"), std::string::npos) << plan;
    }
}

// The rows of every selection, and their order, are those of the year and
// month of each guide's date, across the turns of months and years.
TEST_F(ReportTest, YearAndMonthRangesKeepTheRowsAndTheirOrder) {
    seed();
    // These dates sit on month and year edges, including a leap day and one date without a time.
    const char* dates[] = {"2024-02-29 12:00:00", "2024-12-31 23:59:59", "2025-01-01 00:00:00", "2025-01-31 23:59:59",
                           "2025-02-01 00:00:00", "2025-02-28 23:59:59", "2025-03-01 00:00:00", "2025-06-15",
                           "2025-12-01 00:00:00", "2025-12-31 23:59:59", "2026-01-01 00:00:00", "2026-12-31 23:59:59"};
    // Numbering starts after 10, so the 24 new guides (11 to 34) never clash with seed's 1 to 4.
    int32_t nreq = 10;
    for (const char* date : dates) {
        for (int32_t cliente : {1001, 1002}) {
            ++nreq;
            exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Cod_Cliente, Cod_Contrato, D_Req, N_Req2, Id_Req_Anual) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {nreq, cliente - 1000, cliente, (cliente - 1000) * 11, std::string(date), nreq, int32_t{1}});
            // Speed alternates with the guide number, and the weight 20 + nreq differs per guide,
            // so the orders have something to sort.
            line(nreq, 1, "C01", nreq % 2 ? "1" : "2", 20 + nreq);
            line(nreq, 2, "E03", "1", 20);
        }
    }
    // The rows as the year and month of each date select them.
    auto reference = [&](const std::string& ano, const std::string& mes, const std::string& cliente,
                         const std::string& order) {
        // The reference filters by the year and month pulled from each row's date, which the index
        // ranges must reproduce. "0" means no month or no customer filter.
        std::string sql = oq::report::kGuideLinesSql;
        std::vector<Variant> params;
        sql += " WHERE CAST(strftime('%Y', Tbl_Cab.D_Req) AS INTEGER) = ?";
        params.emplace_back(vb::CLng(Variant(ano)));
        if (mes != "0") {
            sql += " AND CAST(strftime('%m', Tbl_Cab.D_Req) AS INTEGER) = ?";
            params.emplace_back(vb::CLng(Variant(mes)));
        }
        if (cliente != "0") {
            sql += " AND Tbl_Cliente.Cod_Cliente = ?";
            params.emplace_back(vb::CLng(Variant(cliente)));
        }
        // Every order used here is valid, so dereferencing the optional is sound.
        return db().Query(sql + " ORDER BY " + *oq::report::OrderBy(order), params);
    };
    auto rows = [](const Ref<ado::Recordset>& rs) {
        std::vector<std::string> out;
        // Both no recordset and the fifteen-column placeholder count as no rows, so an empty month
        // matches the reference's empty result.
        if (!rs || rs->FieldCount() != 17) return out;  // none, or the placeholder of no lines
        for (; !rs->Eof(); rs->MoveNext()) {
            std::string row;
            for (int i = 0; i < 17; ++i) {
                const Variant v = rs->Value(i);
                row += (v.isNull() ? std::string("<null>") : vb::CStr(v)) + "|";
            }
            out.push_back(row);
        }
        return out;
    };
    size_t seen = 0;
    // That gives 4 years × 6 months × 2 customer choices × 3 orders, or 144 comparisons.
    for (const char* ano : {"2023", "2024", "2025", "2026"})
        for (const char* mes : {"0", "1", "2", "3", "6", "12"})
            for (const char* cliente : {"0", "1001"})
                for (const char* order : {"", "Velocidade, Peso desc", "Data desc"}) {
                    Variant erro(int16_t{0});
                    const std::vector<std::string> got = rows(lines(ano, mes, cliente, order, erro));
                    const std::vector<std::string> want = rows(reference(ano, mes, cliente, order));
                    EXPECT_EQ(got, want) << ano << "/" << mes << "/" << cliente << " order '" << order << "'";
                    seen += want.size();
                }
    // Makes sure the comparisons were not all between empty results.
    EXPECT_GT(seen, 200u) << "the table selects lines";
}

// The report's guide lines are read with a page cache of twice what the
// database's cache holds when the read starts, at least SQLite's own 2 MiB
// (the first report of a process takes little fresh memory, and the cache
// grows report by report), and the database's page cache is the size it
// was afterwards, also when the read fails.
TEST_F(ReportTest, TheLinesAreReadWithAGrowingPageCacheAndTheDatabasesIsRestored) {
    seed();
    const auto size = [&] { return vb::CLng(scalar("PRAGMA cache_size")); };
    // The fixture starts at -65536. A negative cache_size is in KiB, in SQLite's own units.
    ASSERT_EQ(size(), -65536);
    // This distinct value is what the restore checks look for afterwards.
    exec("PRAGMA cache_size = -40000");
    // The page cache during the read, as the report's statement starts.
    const auto during = [&] {
        std::vector<int32_t> seen;
        testsupport::StatementTrace trace(db(), [&](const std::string& sql) {
            if (sql.find("FROM Tbl_Linha INNER JOIN") != std::string::npos) seen.push_back(size());
        });
        Variant erro(int16_t{0});
        Ref<ado::Recordset> rs = lines("2026", "0", "0", "", erro);
        EXPECT_TRUE(rs && rs->RecordCount() == 4);  // the line of a format without its code row is left out
        EXPECT_EQ(vb::CLng(erro), 0);
        EXPECT_EQ(seen.size(), 1u);
        return seen.empty() ? 0 : seen[0];
    };
    // Under 1000 KiB held, twice that is below the floor, so the floor of 2000 KiB applies.
    ASSERT_LT(ado::PageCacheHeldKiB(db()), 1000);
    EXPECT_EQ(during(), -2000);
    EXPECT_EQ(size(), -40000);

    // A cache that holds some 6 MiB (a table read whole) may grow to twice that.
    exec("CREATE TABLE Filler (x BLOB)");
    for (int i = 0; i < 1500; ++i) exec("INSERT INTO Filler VALUES (zeroblob(4000))");
    scalar("SELECT sum(length(x)) FROM Filler");
    const int64_t held = ado::PageCacheHeldKiB(db());
    ASSERT_GT(held, 5000);
    // The read now uses about twice the held KiB, within 100.
    EXPECT_NEAR(during(), -2 * held, 100);
    EXPECT_EQ(size(), -40000);

    // A read that fails once the cache is set: a code table is gone.
    exec("DROP TABLE Tbl_F_Formato");
    Variant erro(int16_t{0});
    EXPECT_FALSE(lines("2026", "0", "0", "", erro));
    EXPECT_EQ(vb::CLng(erro), 1);
    EXPECT_EQ(size(), -40000);
}

// A database made before the index had it gets it when the library opens it.
TEST_F(RecordsTest, TheLibraryAddsTheIndexOfGuideDatesToAnOlderDatabase) {
    // Drops the index to mimic an older database before a cls_Guia is created.
    exec("DROP INDEX IF EXISTS Idx_Tbl_Cab_D_Req");
    const std::string count = "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'Idx_Tbl_Cab_D_Req'";
    ASSERT_EQ(vb::CLng(scalar(count)), 0);
    auto guia = com::MakeRef<cls_Guia>();
    // Creating the object alone adds the index back.
    EXPECT_EQ(vb::CLng(scalar(count)), 1);
}
