// Reading a saved guide back for printing: the Param_* queries of
// cls_Impressao on a live database.
#include <gtest/gtest.h>

#include <filesystem>

#include "Orvane_Quillar.h"
#include "ruletables/GlobalFrameWork.h"
#include "ado/ado.h"
#include "com/hooks.h"
#include "com/registry.h"
#include "printing/cls_Impressao.h"
#include "printing/print_log.h"
#include "records/schema.h"
#include "test_support.h"
#include "vb/convert.h"
#include "vb/datetime.h"
#include "vb/strings.h"

// Declared here so that the by-name test can register the library's classes in the registry file
// the fixture points at, before creating them from their names.
extern "C" int32_t DllRegisterServer();

namespace {

using com::Ref;
using com::Variant;

// Each test gets a fresh temporary folder. It holds a database with the full schema, customer 4567
// (id 3), its contract 123456 and guide 7, plus the settings file through which cls_Impressao
// finds that database.
class QueriesTest : public ::testing::Test {
protected:
    // The two environment variables point the library's home and its class registry at the
    // temporary folder for the length of the test.
    QueriesTest()
        : home_("QUILLAROS_HOME", dir_.path().string()), registry_("QUILLAROS_REGISTRY", dir_.file("classes.reg")) {
        com::hooks::ResetAll();
        // Message boxes are recorded instead of shown, and each is answered with 1. This lets
        // tests check that failures go to the log and that no message reaches the user.
        com::hooks::SetMessageBox([this](std::string_view text, int, std::string_view) {
            messages_.emplace_back(text);
            return 1;
        });
        GlobalFrameWork::SetLibraryFolder(dir_.path().string());
        const std::string db = dir_.file("Tarvelas200_5_3_13.mdb");
        ado::CreateDatabase(db, "QRW7315");
        conn_ = ado::Connection::New();
        conn_->Open("Data Source=" + db + ";Jet OLEDB:Database Password=QRW7315;");
        oq::CreateSchema(*conn_);
        // The settings file names the database just created. cls_Impressao takes its connection
        // from here, so a test that rewrites the file without Conn gets an object with no
        // connection.
        testsupport::WriteFile(dir_.path() / "Orvane_Quillar.Ini",
                               "[Quillaro]\r\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db + "\r\nDirBD=" +
                                   dir_.path().string() + "\r\n");
        exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente, Morada, Cod_Postal, Desig_Postal, "
             "NContribuinte) VALUES (3, 4567, 'Empresa Exemplo, Lda', 0, 'Rua das Flores 10', '1000-001', 'LISBOA', "
             "'501234567')");
        exec("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, Cod_Credencial, "
             "bActivo) VALUES (3, 123456, 'C', 1, '345', 1)");
        // Guide 7, dated 2026-02-14, is the one most tests read. Its julian date is 6045: the
        // year's last digit 6, then the day of the year, 31 + 14 = 45, in three digits.
        AddGuide(7, "2026-02-14 10:00:00");
    }
    // The connection is closed in the body, so it is shut before the members, the temporary folder
    // among them, are destroyed.
    ~QueriesTest() override {
        conn_->Close();
        GlobalFrameWork::SetLibraryFolder("");
        com::hooks::ResetAll();
    }

    void exec(const std::string& sql, const std::vector<Variant>& params = {}) { conn_->Execute(sql, params); }
    // Only the request number and the date vary between guides. Every guide belongs to customer 3
    // and contract 123456.
    void AddGuide(int nreq, const std::string& date) {
        exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Id_Req_Anual, Cod_Cliente, Cod_Contrato, CodigoTerceiro, D_Req, "
             "Pagamento, Credenciado, N_Credencial, Observacoes, N_Req2, nCompromisso) VALUES (?, 3, 12, 4567, 123456, "
             "'89', ?, 1, 1, '345', 'Frágil', 55, '77')",
             {nreq, date});
    }
    // All lines share the same values except request, line number and product. Quantity 1500,
    // 'CAMP' and reference '7' are what the line tests read back.
    void AddLine(int nreq, int line, const std::string& product) {
        exec("INSERT INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, "
             "E_Velocidade, F_Formato, G_Pre_Tratamento, H_Descontos, K_Entrega_Sampling, L_TaxEsp_Semana, "
             "M_TaxEsp_Quantidade, N_Ambito_Distrib, CodigoCampanha, O_Divisao_Remetente, Q_Conteudo, P_RefCliente) "
             "VALUES (?, ?, '01', ?, 20, 1500, '1', '2', 0, '0', '0', 0, 0, '1', 'CAMP', '0', '1', '7')",
             {nreq, line, product});
    }
    void AddService(int nreq, int line, const std::string& code, const std::string& value) {
        exec("INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) VALUES (?, ?, ?, ?)",
             {nreq, line, code, value});
    }
    // Reads the current row as texts, with Null as "<null>", so a whole row can be compared in one
    // expectation.
    std::vector<std::string> Row(const Ref<ado::Recordset>& rs) {
        std::vector<std::string> r;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const Variant v = rs->Value(i);
            r.push_back(v.isNull() ? "<null>" : vb::CStr(v));
        }
        return r;
    }
    std::string Log() { return testsupport::ReadFile(dir_.path() / "Orvane_Quillar.log"); }

    testsupport::TempDir dir_;
    testsupport::ScopedEnv home_;
    testsupport::ScopedEnv registry_;
    Ref<ado::Connection> conn_;
    std::vector<std::string> messages_;
};

TEST_F(QueriesTest, HeaderOfASavedGuide) {
    auto q = com::MakeRef<cls_Impressao>();
    Ref<ado::Recordset> rs;
    q->Param_Cabecalho(7, rs);
    ASSERT_TRUE(rs);
    // The out parameter is the object's own member, not a separate recordset, so closing it below
    // closes that member too.
    EXPECT_EQ(rs.get(), q->get_rscab_ssql().get());  // the member itself
    EXPECT_EQ(Row(rs), (std::vector<std::string>{"7", "89", "4567", "123456", "345", "Empresa Exemplo, Lda",
                                                 "501234567", "Rua das Flores 10", "1000-001", "LISBOA", "Frágil",
                                                 "True", "1", "345", "77", "12", "55", "6045"}));
    // The last of the 18 columns is D_Req_Jul, worked out from D_Req; a successful query writes
    // nothing to the log.
    EXPECT_EQ(rs->FieldName(17), "D_Req_Jul");
    rs->Close();
    EXPECT_TRUE(Log().empty());
}

// The julian text is the year's last digit followed by the three-digit day of the year. 2007-03-05
// is day 31 + 28 + 5 = 64, giving 7064. 2008 is a leap year, so 31 December is day 366, giving
// 8366. The time of day plays no part.
TEST_F(QueriesTest, JulianDateOfTheRequest) {
    struct Case {
        const char* date;
        const char* julian;
    };
    int nreq = 20;
    for (const Case& c : std::vector<Case>{{"2007-03-05 00:00:00", "7064"},
                                           {"2010-01-01 23:59:00", "0001"},
                                           {"2008-12-31 12:00:00", "8366"}}) {
        AddGuide(nreq, c.date);
        auto q = com::MakeRef<cls_Impressao>();
        Ref<ado::Recordset> rs;
        // Each case reads the guide it has just added, through a new object.
        q->Param_Cabecalho(nreq++, rs);
        ASSERT_TRUE(rs) << c.date;
        EXPECT_EQ(vb::CStr(rs->Value("D_Req_Jul")), c.julian);
    }
}

TEST_F(QueriesTest, AQueryThatFindsNoRowLeavesTheObjectUsable) {
    auto q = com::MakeRef<cls_Impressao>();
    Ref<ado::Recordset> rs;
    // A guide that does not exist leaves the out parameter empty rather than holding an empty
    // recordset.
    q->Param_Cabecalho(999, rs);  // no such guide
    EXPECT_FALSE(rs);
    exec("DELETE FROM Tbl_Contrato");
    // The header needs the contract row as well: once it is deleted, the same guide gives no
    // recordset.
    q->Param_Cabecalho(7, rs);  // its contract is gone
    EXPECT_FALSE(rs);
    AddLine(7, 1, "C01");
    // The object stays usable after two header queries that found nothing; the line query still
    // returns guide 7's single line.
    q->Param_Produto(7, rs, 1);  // the same recordset, opened again
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    rs->Close();
    Ref<ado::Recordset> par;
    // An empty parameters table also gives no recordset, just like a header that finds no row.
    q->Param_Parametros(par);  // an empty parameters table
    EXPECT_FALSE(par);
    exec("INSERT INTO Tbl_Parametro VALUES ('2', '1', '24', '0', '5', '1', '0', '0', '2', '567', '1134', '89')");
    q->Param_Parametros(par);
    ASSERT_TRUE(par);
    EXPECT_EQ(Row(par), (std::vector<std::string>{"2", "1", "24", "0", "5", "1", "0", "0", "2", "567", "1134", "89"}));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(QueriesTest, LinesOfTheGuideAndOfTheScratchTable) {
    AddLine(7, 2, "E03");
    AddLine(7, 1, "C01");
    // Guide 8's line must not be among guide 7's lines.
    AddLine(8, 1, "C07");
    exec("INSERT INTO Tbl_Temp_Val_Guia (N_Req, A_Zona_Taxacao, B_Produto, E_Velocidade, D_Quantidade, N_Linha, "
         "O_Divisao_Remetente, Q_Conteudo, P_RefCliente, G_PreTratamento) VALUES (7, '01', 'C01', '1', 300, 1, '0', "
         "'1', '', 2)");
    auto q = com::MakeRef<cls_Impressao>();
    Ref<ado::Recordset> rs;
    // Selector 1 reads the guide's own lines in Tbl_Linha. The loop below shows that any other
    // value reads the scratch table instead.
    q->Param_Produto(7, rs, 1);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    const char* names[] = {"A_Zona_Taxacao", "B_Produto", "C_Escalao", "D_Quantidade", "E_Velocidade", "F_Formato",
                           "G_Pre_Tratamento", "H_Descontos", "KM_Trivaxo", "K_Entrega_Sampling", "L_TaxEsp_Semana",
                           "M_TaxEsp_Quantidade", "N_Ambito_Distrib", "N_Req", "N_Linha", "CodigoCampanha",
                           "O_Divisao_Remetente"};
    for (int i = 0; i < 17; ++i) EXPECT_TRUE(vb::EqualsNoCase(rs->FieldName(i), names[i])) << i;
    EXPECT_EQ(vb::CStr(rs->Value(14)), "1");  // in line order
    EXPECT_EQ(vb::CStr(rs->Value("Q_Conteudo")), "1");
    EXPECT_EQ(vb::CStr(rs->Value("P_RefCliente")), "7");
    rs->Close();
    // Selectors 0, 2 and -1 all return the scratch row, with its own column order, starting with
    // N_Req.
    for (int16_t other : {0, 2, -1}) {
        Ref<ado::Recordset> scratch;
        q->Param_Produto(7, scratch, other);
        ASSERT_TRUE(scratch) << other;
        EXPECT_EQ(Row(scratch), (std::vector<std::string>{"7", "01", "C01", "1", "300", "1", "0", "1", "", "2"}));
        scratch->Close();
    }
}

TEST_F(QueriesTest, SpecialServicesOfALine) {
    AddLine(7, 1, "C01");
    AddLine(7, 2, "C01");
    AddLine(7, 3, "C01");
    AddService(7, 1, "05", "120");
    AddService(7, 1, "01", "120");
    AddService(7, 1, "12", "40");
    AddService(7, 1, "03", "0");
    AddService(7, 2, "06", "150");
    auto q = com::MakeRef<cls_Impressao>();

    // Printing: the list and the recordset, on its first row; amounts are
    // texts, so they order as texts.
    std::string list = "old";
    // Passing imprime as 1 asks for the recordset as well as the list.
    Variant rs, imprime(int16_t{1});
    q->Param_ServicosEspeciais(7, 1, list, rs, imprime);
    // Amounts are texts, so they sort "0" < "120" = "120" < "40". That puts 03 first and 12 (40)
    // last; 01 and 05 share 120.
    EXPECT_EQ(list, "03,01,05,12");
    ASSERT_TRUE(rs.isObject());
    auto services = com::QueryRef<ado::Recordset>(rs);
    EXPECT_EQ(services->RecordCount(), 4);
    EXPECT_EQ(Row(services), (std::vector<std::string>{"03", "0", "1"}));
    services->Close();

    // Checking: the list only; the recordset is closed and not handed out.
    Variant untouched(std::string("kept")), omitted = Variant::Missing();
    // With the flag omitted, only the list is built. The object's recordset is closed and the
    // caller's variant keeps its old value.
    q->Param_ServicosEspeciais(7, 2, list, untouched, omitted);
    EXPECT_EQ(list, "06");
    EXPECT_EQ(vb::CStr(untouched), "kept");
    EXPECT_EQ(q->get_rsSe_ssql()->State(), ado::adStateClosed);

    // A line without services: an empty list, and the open, empty recordset.
    Variant none;
    q->Param_ServicosEspeciais(7, 3, list, none, imprime);
    EXPECT_EQ(list, "");
    ASSERT_TRUE(none.isObject());
    EXPECT_EQ(com::QueryRef<ado::Recordset>(none)->RecordCount(), 0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(QueriesTest, ErrorsAreLoggedWithoutAMessageButTheParametersReachTheCaller) {
    AddLine(7, 1, "C01");
    auto q = com::MakeRef<cls_Impressao>();
    Ref<ado::Recordset> header, lines;
    q->Param_Cabecalho(7, header);
    ASSERT_TRUE(header);
    // While the header's recordset is open, the line query fails. The failure goes to the log
    // under the method's name, with no message box.
    q->Param_Produto(7, lines, 1);  // the header's recordset is still open
    EXPECT_FALSE(lines);
    EXPECT_NE(Log().find("\tParam_Produto-Erro:"), std::string::npos);
    EXPECT_TRUE(messages_.empty());

    // Without a connection string nothing opens.
    testsupport::WriteFile(dir_.path() / "Orvane_Quillar.Ini", "[Quillaro]\r\n");
    auto orphan = com::MakeRef<cls_Impressao>();
    messages_.clear();
    EXPECT_FALSE(orphan->get_myConn());
    Ref<ado::Recordset> par;
    // Param_Parametros raises its error to the caller, whereas Param_Cabecalho below only logs it
    // and leaves its out parameter empty.
    EXPECT_NE(testsupport::ErrorNumberOf([&] { orphan->Param_Parametros(par); }), 0);
    Ref<ado::Recordset> rs;
    orphan->Param_Cabecalho(7, rs);
    EXPECT_FALSE(rs);
    EXPECT_NE(Log().find("\tParam_Cabecalho-Erro:"), std::string::npos);
}

TEST_F(QueriesTest, CreatedByNameAndCalledByName) {
    // Registration writes to the fixture's registry file, and creating by name depends on it.
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    AddLine(7, 1, "C01");
    const Variant q(com::CreateObject("Orvane_Quillar.cls_Impressao"));
    Variant rs;
    // The recordset comes back through a by-reference argument, in the way a late-bound caller
    // passes it.
    com::Args args = {Variant(int32_t{7}), Variant::ByRef(&rs), Variant(int16_t{1})};
    q.object()->Invoke("Param_Produto", com::CallKind::Get, args);
    ASSERT_TRUE(rs.isObject());
    // Fields(1) is the second column, B_Produto.
    EXPECT_EQ(vb::CStr(com::Get(rs, "Fields", {Variant(int32_t{1})})), "C01");

    // The printing object: arrays set and members called by name.
    const Variant a(com::CreateObject(Orvane_Quillar::CLSID_cls_ImpressaoA));
    EXPECT_NE(com::QueryRef<_cls_ImpressaoA>(a).get(), nullptr);
    // The array is 22 fields by 14 rows. Rows 0 to 12 get a value in field 4, making 13 lines, one
    // more than a page holds, so the page count is 2.
    com::Array lines({{0, 21}, {0, 13}});
    for (int32_t i = 0; i < 13; ++i) lines.at(4, i) = Variant(std::to_string(i + 1));
    com::CallByName(a, "arrGuia", com::CallKind::Let, {Variant(lines)});
    Variant n(int32_t{0});
    com::Args count = {Variant::ByRef(&n)};
    EXPECT_EQ(vb::CLng(a.object()->Invoke("Calcula_TotalidadePaginas", com::CallKind::Get, count)), 2);
    // The CR LF pair becomes two spaces; the other characters stay.
    EXPECT_EQ(vb::CStr(com::Get(a, "MyReplaceSpace", {Variant("ab\r\nc"), Variant(int16_t{4})})), "ab  c");
    EXPECT_TRUE(com::Get(a, "arrGuia").isArray());
}

}  // namespace
