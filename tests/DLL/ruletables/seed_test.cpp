// The reference and rule tables the database maker seeds: the same rows as
// the documents, and enough for the line dialog's code lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ado/ado.h"
#include "records/schema.h"
#include "ruletables/GlobalXML.h"
#include "ruletables/rule_source.h"
#include "ruletables_test_util.h"
#include "test_support.h"

using com::Ref;
using com::Variant;
using rtest::Get;
using rtest::Row;

namespace {

// One seeded database for the whole suite: made as the maker makes it.
class SeededDb : public ::testing::Test {
protected:
    // Runs once before any test of the suite. It creates a password-protected database file in a
    // temporary folder, opens it, builds the schema, then inserts the factory settings and the
    // reference and rule rows, so every test reads the same seeded data.
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir();
        const std::string path = dir_->file("Tarvelas200_5_3_13.mdb");
        // The same password is given in the connection string that opens the file below.
        ado::CreateDatabase(path, "pw");
        conn_ = new Ref<ado::Connection>(ado::Connection::New());
        (*conn_)->Open("Data Source=" + path + ";Jet OLEDB:Database Password=pw;");
        oq::CreateSchema(**conn_);
        (*conn_)->BeginTrans();
        // Both inserts run between BeginTrans and CommitTrans, so they are committed together.
        oq::InsertFactorySettings(**conn_);
        oq::InsertReferenceAndRuleRows(**conn_);
        (*conn_)->CommitTrans();
    }
    // The connection is released before the folder that holds its file.
    static void TearDownTestSuite() {
        delete conn_;
        delete dir_;
    }

    static ado::Connection& db() { return **conn_; }

    // Collects the first two columns of a query as (integer, text) pairs. A set makes the
    // comparison ignore row order and fold duplicate rows.
    static std::set<std::pair<int, std::string>> Pairs(const std::string& sql) {
        std::set<std::pair<int, std::string>> out;
        for (auto rs = db().Query(sql); !rs->Eof(); rs->MoveNext())
            out.insert({rs->Value(0).lng(), rs->Value(1).str()});
        return out;
    }

    static testsupport::TempDir* dir_;
    static Ref<ado::Connection>* conn_;
};

// Both stay null until SetUpTestSuite sets them, and TearDownTestSuite deletes them.
testsupport::TempDir* SeededDb::dir_ = nullptr;
Ref<ado::Connection>* SeededDb::conn_ = nullptr;

TEST_F(SeededDb, EveryRuleTableHoldsThePairsOfItsDocument) {
    // Each case ties a document builder and the element that holds its code to the rule table and
    // column that must hold the same codes. The pre-treatment element is the one without a COD
    // prefix.
    const std::vector<std::tuple<std::string (*)(), const char*, const char*, const char*>> cases = {
        {GlobalXML::getXML_DoValZonaTaxacao, "CODZTAXACAO", "tbl_Val_ZTaxacao", "CodZtaxacao"},
        {GlobalXML::getXML_DoValVelocidade, "CODVELOCIDADE", "tbl_Val_Velocidade", "CodVelocidade"},
        {GlobalXML::getXML_DoValFormato, "CODFORMATO", "tbl_Val_Formato", "CodFormato"},
        {GlobalXML::getXML_DoValPreTratamento, "PRETRATAMENTO", "tbl_Val_PreTratamento", "Pre_Tratamento"},
        {GlobalXML::getXML_DoValDesconto, "CODDESCONTO", "tbl_Val_Desconto", "CodDesconto"},
        {GlobalXML::getXML_DoValAmbitoDist, "CODDAMBITODIST", "tbl_Val_AmbitoDist", "CodAmbitoDist"},
        {GlobalXML::getXML_DoValEntrega_Sampling, "CODDENTREGASAMPLING", "tbl_Val_EntregaSampling",
         "CodEntregaSampling"},
        {GlobalXML::getXML_DoValServEsp, "CODSERVICOE", "tbl_Val_ServicoE", "CodServicoE"},
    };
    for (const auto& [build, element, table, column] : cases) {
        SCOPED_TRACE(table);
        std::set<std::pair<int, std::string>> fromDoc;
        const auto rows = rtest::ReadRows(build());
        // Each document row becomes a pair (rule id, code). For example, a row with CODVALIDACAO 3
        // and CODZTAXACAO 02 gives (3, "02").
        for (const Row& r : rows) fromDoc.insert({std::stoi(Get(r, "CODVALIDACAO")), Get(r, element)});
        const auto fromDb = Pairs(std::string("SELECT CodValidacao, ") + column + " FROM " + table);
        EXPECT_EQ(fromDb, fromDoc);
        // The set comparison folds duplicates, so the row counts are compared as well. A row
        // stored twice in the table would pass the first check but fail this one.
        EXPECT_EQ(db().Query(std::string("SELECT * FROM ") + table)->RecordCount(), static_cast<int>(rows.size()));
    }
}

TEST_F(SeededDb, RuleTableHoldsTheRuleListAndTheWeights) {
    const auto list = rtest::ReadRows(GlobalXML::getXML_getIDCodValidacao());
    // The weights document is read by position: row i of each document is paired, so both must
    // list the same rules in the same order.
    const auto weights = rtest::ReadRows(GlobalXML::getXML_DoValPeso());
    std::set<std::vector<std::string>> fromDocs;
    for (size_t i = 0; i < list.size(); ++i)
        fromDocs.insert({Get(list[i], "CODVALIDACAO"), Get(list[i], "CODPRODUTO"), Get(list[i], "ACTIVO"),
                         Get(weights[i], "CESCALAOMIN"), Get(weights[i], "CESCALAOMAX")});
    std::set<std::vector<std::string>> fromDb;
    auto rs = db().Query("SELECT CodValidacao, Cod_Produto, Activo, C_Escalao_Min, C_Escalao_Max FROM tbl_Validacao");
    for (; !rs->Eof(); rs->MoveNext()) {
        // Database values are put in the documents' text forms: numbers through to_string and the
        // Boolean Activo as TRUE or FALSE. This lets the two sets compare element by element.
        fromDb.insert({std::to_string(rs->Value(0).lng()), rs->Value(1).str(),
                       rs->Value(2).boolean() ? "TRUE" : "FALSE", std::to_string(rs->Value(3).lng()),
                       std::to_string(rs->Value(4).lng())});
    }
    EXPECT_EQ(fromDb, fromDocs);
    // 141 rules in all; the query below checks that 128 of them are active.
    EXPECT_EQ(fromDb.size(), 141u);
    // The line dialog's filter: true is the stored Boolean.
    EXPECT_EQ(db().Query("SELECT * FROM tbl_Validacao WHERE Activo = ?", {true})->RecordCount(), 128);
}

TEST_F(SeededDb, ReferenceTablesHoldTheCodeListsWithAnActiveEmptyEntry) {
    struct Case {
        const char* table;
        int rows;
        int inactive;
    };
    // Each case gives a reference table, its expected row count and how many of those rows have
    // Activo false.
    const std::vector<Case> cases = {
        {"Tbl_A_ZonaTaxacao", 46, 0},       {"Tbl_B_Produto", 57, 16},       {"Tbl_E_Velocidade", 4, 0},
        {"Tbl_F_Formato", 7, 0},            {"Tbl_H_Descontos", 4, 0},       {"Tbl_I_ServicosEspeciais", 16, 4},
        {"Tbl_K_EntregaSampling", 6, 0},    {"Tbl_N_AmbitoDistribuicao", 4, 2}, {"Tbl_Q_Conteudo", 3, 0},
        {"Tbl_PreTratamento", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(db().Query(std::string("SELECT * FROM ") + c.table)->RecordCount(), c.rows);
        // Activo is bound as a Boolean parameter, so it is compared with the stored Boolean and
        // not with a text.
        EXPECT_EQ(db().Query(std::string("SELECT * FROM ") + c.table + " WHERE Activo = ?", {false})->RecordCount(),
                  c.inactive);
        // Each list must hold exactly one row with code '0', active and with an empty Observacoes
        // text.
        auto zero = db().Query(std::string("SELECT Activo, Observacoes FROM ") + c.table + " WHERE Codigo = '0'");
        ASSERT_EQ(zero->RecordCount(), 1);
        EXPECT_TRUE(zero->Value(0).boolean());
        EXPECT_EQ(zero->Value(1).str(), "");
        // Every designation is text, none missing.
        EXPECT_EQ(db().Query(std::string("SELECT * FROM ") + c.table + " WHERE Designacao IS NULL")->RecordCount(), 0);
    }
    // The customer-reference table exists after seeding but holds no rows.
    EXPECT_EQ(db().Query("SELECT * FROM Tbl_P_RefCliente")->RecordCount(), 0);

    // The product table and the product document agree row for row.
    std::set<std::vector<std::string>> doc, table;
    // Product codes, designations and active flags are compared as sets of texts, with Activo
    // written TRUE or FALSE as in the document.
    for (const Row& r : rtest::ReadRows(GlobalXML::getXML_ProdutoLOV()))
        doc.insert({Get(r, "CODIGO"), Get(r, "DESIGNACAO"), Get(r, "ACTIVO")});
    for (auto rs = db().Query("SELECT Codigo, Designacao, Activo FROM Tbl_B_Produto"); !rs->Eof(); rs->MoveNext())
        table.insert({rs->Value(0).str(), rs->Value(1).str(), rs->Value(2).boolean() ? "TRUE" : "FALSE"});
    EXPECT_EQ(table, doc);
}

TEST_F(SeededDb, EveryRuleCodeHasItsReferenceRowSoTheDialogsJoinsKeepIt) {
    for (const ruletables::KindInfo& k : ruletables::Kinds()) {
        SCOPED_TRACE(k.table);
        // The LEFT JOIN keeps rule rows even when their code has no reference row, and r.Codigo IS
        // NULL keeps only those rows. Any result is therefore a code that an inner join in the
        // dialog would drop.
        const std::string sql = std::string("SELECT DISTINCT v.") + k.column + " FROM " + k.table + " v LEFT JOIN " +
                                k.reference + " r ON r.Codigo = v." + k.column + " WHERE r.Codigo IS NULL";
        EXPECT_EQ(db().Query(sql)->RecordCount(), 0);
    }
    // The contents rule table is checked the same way against Tbl_Q_Conteudo.
    EXPECT_EQ(db().Query("SELECT * FROM tbl_Val_Conteudo v LEFT JOIN Tbl_Q_Conteudo r ON r.Codigo = v.CodConteudo "
                         "WHERE r.Codigo IS NULL")
                  ->RecordCount(),
              0);
}

TEST_F(SeededDb, ContentsRowsFollowTheZonesOfEachRule) {
    const auto pairs = Pairs("SELECT CodValidacao, CodConteudo FROM tbl_Val_Conteudo");
    std::map<int, std::set<std::string>> byRule;
    // Groups the contents codes by rule id, so byRule[rule] is the set of codes that rule allows.
    for (const auto& [rule, code] : pairs) byRule[rule].insert(code);
    using S = std::set<std::string>;
    EXPECT_EQ(byRule[1], (S{"0"}));               // C01, zone 01
    EXPECT_EQ(byRule[3], (S{"0", "01", "02"}));   // C01, international zones
    EXPECT_EQ(byRule[41], (S{"0", "01", "02"}));  // E01, zones 27-30, 37, 38, 48
    EXPECT_EQ(byRule[64], (S{"0"}));              // C40, mainland and islands
    // count is used here rather than [], so the check does not itself add an entry for the rule.
    EXPECT_FALSE(byRule.count(0));                // no zones, no contents
    EXPECT_FALSE(byRule.count(46));
    EXPECT_FALSE(byRule.count(79));
    EXPECT_EQ(byRule.size(), 133u);               // the 141 rules less the 8 without zones
}

// Mirrors the line dialog. For each listed rule and each zone, speed and weight it covers, the
// test runs the dialog's contents and format queries. It then applies the dialog's per-product
// rules to find the highest contents index the dialog would select, and checks that this index
// lies inside the returned list.
TEST_F(SeededDb, ContentsRulesOfTheLineDialogNeverSelectAMissingEntry) {
    // For every product, zone, speed and weight step the dialog can reach,
    // and every format it then offers, the contents rule that applies
    // selects an entry the contents list holds.
    const std::string contentsSql =
        "SELECT DISTINCT Tbl_Q_Conteudo.Codigo FROM tbl_Validacao "
        "JOIN tbl_Val_Velocidade ON tbl_Validacao.CodValidacao = tbl_Val_Velocidade.CodValidacao "
        "JOIN Tbl_E_Velocidade ON Tbl_E_Velocidade.Codigo = tbl_Val_Velocidade.CodVelocidade "
        "JOIN tbl_Val_ZTaxacao ON tbl_Validacao.CodValidacao = tbl_Val_ZTaxacao.CodValidacao "
        "JOIN Tbl_A_ZonaTaxacao ON Tbl_A_ZonaTaxacao.Codigo = tbl_Val_ZTaxacao.CodZtaxacao "
        "JOIN tbl_Val_Conteudo ON tbl_Validacao.CodValidacao = tbl_Val_Conteudo.CodValidacao "
        "JOIN Tbl_Q_Conteudo ON Tbl_Q_Conteudo.Codigo = tbl_Val_Conteudo.CodConteudo "
        "WHERE tbl_Validacao.Cod_Produto = ? AND Tbl_A_ZonaTaxacao.Codigo = ? AND Tbl_E_Velocidade.Codigo = ? "
        "AND ? > tbl_Validacao.C_Escalao_Min AND ? <= tbl_Validacao.C_Escalao_Max AND Tbl_Q_Conteudo.Activo = ? "
        "ORDER BY Tbl_Q_Conteudo.Codigo";
    const std::string formatSql =
        "SELECT DISTINCT Tbl_F_Formato.Codigo FROM tbl_Validacao "
        "JOIN tbl_Val_Formato ON tbl_Validacao.CodValidacao = tbl_Val_Formato.CodValidacao "
        "JOIN Tbl_F_Formato ON Tbl_F_Formato.Codigo = tbl_Val_Formato.CodFormato "
        "JOIN tbl_Val_Velocidade ON tbl_Validacao.CodValidacao = tbl_Val_Velocidade.CodValidacao "
        "JOIN Tbl_E_Velocidade ON Tbl_E_Velocidade.Codigo = tbl_Val_Velocidade.CodVelocidade "
        "JOIN tbl_Val_ZTaxacao ON tbl_Validacao.CodValidacao = tbl_Val_ZTaxacao.CodValidacao "
        "JOIN Tbl_A_ZonaTaxacao ON Tbl_A_ZonaTaxacao.Codigo = tbl_Val_ZTaxacao.CodZtaxacao "
        "WHERE Tbl_F_Formato.Activo = ? AND Tbl_E_Velocidade.Codigo = ? AND tbl_Validacao.Cod_Produto = ? "
        "AND Tbl_A_ZonaTaxacao.Codigo = ? AND ? > tbl_Validacao.C_Escalao_Min "
        "AND ? <= tbl_Validacao.C_Escalao_Max ORDER BY Tbl_F_Formato.Codigo";

    // Reads the first column of every row as text, which consumes the recordset.
    auto column = [](Ref<ado::Recordset> rs) {
        std::vector<std::string> out;
        for (; !rs->Eof(); rs->MoveNext()) out.push_back(rs->Value(0).str());
        return out;
    };
    // True when x equals one of the listed texts.
    auto in = [](const std::string& x, std::initializer_list<const char*> set) {
        for (const char* s : set)
            if (x == s) return true;
        return false;
    };

    int checked = 0;
    for (const ruletables::Rule& r : ruletables::Rules()) {
        // Only rules with listed set are walked.
        if (!r.listed) continue;
        const std::string& p = r.product;
        for (const std::string& zone : r.of(ruletables::Kind::Zona)) {
            for (const std::string& speed : r.of(ruletables::Kind::Velocidade)) {
                // Two weights are tried per rule: the lowest step the rule covers and its top. The
                // queries keep weight > C_Escalao_Min and weight <= C_Escalao_Max, so with min 0
                // and max 20 the weights tried are 1 and 20.
                for (int w : {r.min + 1, r.max}) {
                    // Parameters are bound in the order of the ? marks, and that order differs
                    // between the two queries. Here it is product, zone, speed, the weight twice,
                    // then Activo true.
                    const auto contents = column(db().Query(contentsSql, {p, zone, speed, w, w, true}));
                    // The format query takes Activo true first, then speed, product, zone and the
                    // weight twice.
                    const auto formats = column(db().Query(formatSql, {true, speed, p, zone, w, w}));
                    for (const std::string& format : formats) {
                        SCOPED_TRACE(p + " zone " + zone + " speed " + speed + " format " + format + " w " +
                                     std::to_string(w));
                        // The furthest entry the dialog's rules select, taken in their
                        // order (-1: none); a rule that selects nothing asks for nothing.
                        int need = -1;
                        // For C07, C20 and C47, zones 02 and 44 skip the case, and other zones
                        // leave need at -1 here. Any other product needs index 0 once the list
                        // holds two or more entries.
                        if (in(p, {"C07", "C20", "C47"})) {
                            if (in(zone, {"02", "44"})) continue;  // list cleared
                        } else if (contents.size() >= 2) {
                            need = 0;
                        }
                        if (p == "C06" && in(zone, {"03", "05", "45"})) need = std::max(need, 0);
                        // The empty branch keeps the dialog's if/else shape. Its condition selects
                        // nothing, so only the else branch can set need to 1; the C13, C02 and P01
                        // blocks below work the same way.
                        if (p == "C01" && zone != "01" && format != "03") {
                        } else if (p == "C01" && format == "03" && zone == "44") {
                            need = 1;
                        }
                        if (p == "C13" && format == "04") {
                        } else if (p == "C13" && zone == "44" && format == "03") {
                            need = 1;
                        }
                        if (p == "C02" && format != "03") {
                        } else if (p == "C02" && format == "03" && in(zone, {"02", "44"})) {
                            need = 1;
                        }
                        if (p == "P01" && format != "03") {
                        } else if (p == "P01" && format == "03" && in(zone, {"02", "44"})) {
                            need = 1;
                        }
                        // C10 in zone 44 clears the list, so the case is skipped and not counted.
                        if (p == "C10" && zone == "44") continue;  // list cleared
                        // std::max keeps an earlier need of 1 from being lowered to 0.
                        if (p == "C07" && in(zone, {"05", "42", "45"})) need = std::max(need, 0);
                        if (p == "C20" && in(zone, {"03", "05", "42", "45"})) need = std::max(need, 0);
                        if (p == "C47" && in(zone, {"05", "42", "45"})) need = std::max(need, 0);
                        // need is an index into contents: -1 always passes, 0 needs one entry and
                        // 1 needs two. For example, C01 in zone 44 with format 03 needs at least
                        // two contents entries.
                        EXPECT_LT(need, static_cast<int>(contents.size()));
                        ++checked;
                    }
                }
            }
        }
    }
    // A floor on the number of cases checked, so seed data or queries that leave the loops nearly
    // empty make the test fail.
    EXPECT_GT(checked, 300);
}

}  // namespace
