// The code-list cascade on a draft, without a window: the lists after a
// product, zone, weight and quantity are exactly what SQL written here over
// the seeded rule tables allows; then the selection rules as tables.
#include <gtest/gtest.h>

#include "linedialog/line_cascade.h"
#include "linedialog/line_load.h"
#include "linedialog/line_queries.h"
#include "line_fixture.h"
#include "core/Module1_core.h"
#include "vb/convert.h"

using linedialog::Campo;
using linedialog::Lista;

namespace {

// Codes the rules allow, written independently of the dialog's queries:
// a reference row (active unless `anyActive`) qualifies when one rule of
// the product admits it, the zone and the speed, for the weight.
QStringList Permitidos(const char* ref, const char* link, const char* col, const std::string& produto,
                       const std::string& zona, const std::string* velocidade, int32_t w, bool anyActive = false) {
    // The weight test is C_Escalao_Min < w <= C_Escalao_Max, so the minimum is exclusive and the
    // maximum inclusive. For a rule with Min 0 and Max 20, w = 20 passes (0 < 20 and 20 >= 20) and
    // w = 21 fails. A reference code qualifies through any one rule row, not through all of them.
    std::string sql = std::string("SELECT r.Codigo FROM ") + ref + " r WHERE " + (anyActive ? "1" : "r.Activo <> 0") +
                      " AND EXISTS (SELECT 1 FROM tbl_Validacao v, " + link + " l, tbl_Val_ZTaxacao z" +
                      (velocidade ? ", tbl_Val_Velocidade s" : "") + " WHERE l.CodValidacao = v.CodValidacao AND l." +
                      col + " = r.Codigo AND z.CodValidacao = v.CodValidacao AND z.CodZtaxacao = ?" +
                      (velocidade ? " AND s.CodValidacao = v.CodValidacao AND s.CodVelocidade = ?" : "") +
                      " AND v.Cod_Produto = ? AND v.C_Escalao_Min < ? AND v.C_Escalao_Max >= ?) ORDER BY r.Codigo";
    // The parameters must follow the order of the placeholders: zone, then the speed only when its
    // clause was added, then product, then w twice (once for the minimum, once for the maximum).
    std::vector<com::Variant> p{com::Variant(zona)};
    if (velocidade) p.emplace_back(*velocidade);
    p.emplace_back(produto);
    p.emplace_back(w);
    p.emplace_back(w);
    QStringList codes = Coluna(sql, p);
    // Access type 1: the code "0" is the empty entry.
    for (QString& c : codes)
        if (c == "0") c.clear();
    return codes;
}

// One row of a case table: product and zone codes, the text typed as weight, the quantity, and an
// optional speed code to pick after the weight.
struct Caso {
    const char* produto;
    const char* zona;
    int peso;
    int quantidade;
    const char* velocidade;  // nullptr: the one the cascade selected
};

// Each test starts from a fresh draft on a new blank line, with contract type "1" and JPP
// credentialed set before Novo loads it.
class CascadeTest : public LineTest {
protected:
    void SetUp() override {
        host_.tipo = "1";
        host_.jpp = true;
        Novo();
    }
    // Follows a clerk's order: product, zone, quantity, weight, then speed. A box's text reaches
    // the cascade only through SaidaDoCampo. Because the quantity is left before the weight, the
    // weight's exit step already sees the case's quantity.
    void Prepara(const Caso& c) {
        Escolhe(Lista::Produto, c.produto);
        Escolhe(Lista::ZTax, c.zona);
        draft_.C(Campo::Quantidade).text = QString::number(c.quantidade);
        linedialog::SaidaDoCampo(draft_, Campo::Quantidade);
        draft_.C(Campo::Escalao).text = QString::number(c.peso);
        linedialog::SaidaDoCampo(draft_, Campo::Escalao);
        if (c.velocidade) Escolhe(Lista::Velocidade, c.velocidade);
    }
};

// Prepara runs again on the same draft for each case. The speed list is compared with rules
// ignoring speed. Every later list is compared with rules for the speed the draft ended up
// selecting, whether that is the case's own speed or the one the cascade picked.
TEST_F(CascadeTest, ListsAreWhatTheRulesAllowForProductZoneWeightAndSpeed) {
    const Caso casos[] = {
        {"C07", "01", 100, 1, nullptr},  {"C07", "01", 20, 1, nullptr},  // max inclusive
        {"C07", "01", 21, 1, nullptr},   {"C06", "03", 250, 100, "02"},  // C06: weight per object 2
        {"C06", "03", 250, 0, "03"},     {"C06", "05", 6000, 3, nullptr}, {"C12", "02", 1500, 100, nullptr},
        {"C13", "44", 100, 1, nullptr},  {"C13", "01", 101, 1, nullptr},  {"C31", "01", 300, 1, nullptr},
        {"C01", "05", 60, 1, nullptr},   {"C45", "19", 100, 1, nullptr},  {"C03", "03", 500, 1, "02"},
        {"C10", "05", 100, 1, "03"},    {"C50", "01", 100, 1, "01"},     {"C42", "01", 20, 1, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.produto) + " " + c.zona + " " + std::to_string(c.peso) + "/" +
                     std::to_string(c.quantidade));
        Prepara(c);
        const std::string p = c.produto, z = c.zona;
        // The rules are queried with the weight PesoDeRegra derives from product, typed weight and
        // quantity, not with the typed weight itself, so the expectation uses the same conversion
        // as the draft.
        const int32_t w = linedialog::PesoDeRegra(p, c.peso, c.quantidade);
        EXPECT_EQ(Codigos(Lista::Velocidade),
                  Permitidos("Tbl_E_Velocidade", "tbl_Val_Velocidade", "CodVelocidade", p, z, nullptr, w));
        const QString sel = draft_.Codigo(Lista::Velocidade);
        // An empty selected speed is queried as code "0". This is the reverse of Permitidos
        // turning "0" into the empty entry.
        const std::string s = sel.isEmpty() ? "0" : sel.toStdString();
        EXPECT_EQ(Codigos(Lista::Formato), Permitidos("Tbl_F_Formato", "tbl_Val_Formato", "CodFormato", p, z, &s, w));
        EXPECT_EQ(Codigos(Lista::PTratamento),
                  Permitidos("Tbl_PreTratamento", "tbl_Val_PreTratamento", "Pre_Tratamento", p, z, &s, w));
        EXPECT_EQ(Codigos(Lista::Desconto), Permitidos("Tbl_H_Descontos", "tbl_Val_Desconto", "CodDesconto", p, z, &s, w));
        if (p != "C10" || z != "44") {
            EXPECT_EQ(Codigos(Lista::Conteudo), Permitidos("Tbl_Q_Conteudo", "tbl_Val_Conteudo", "CodConteudo", p, z, &s, w));
        }
        // Special services are compared with anyActive set, so an inactive service still counts as
        // allowed; the next test checks this directly.
        EXPECT_EQ(Codigos(Lista::SEspeciais),
                  Permitidos("Tbl_I_ServicosEspeciais", "tbl_Val_ServicoE", "CodServicoE", p, z, &s, w, true));
        EXPECT_EQ(Codigos(Lista::Sampling),
                  Permitidos("Tbl_K_EntregaSampling", "tbl_Val_EntregaSampling", "CodEntregaSampling", p, z, &s, w));
        EXPECT_EQ(Codigos(Lista::Ambito),
                  Permitidos("Tbl_N_AmbitoDistribuicao", "tbl_Val_AmbitoDist", "CodAmbitoDist", p, z, &s, w));
    }
}

// Takes any rule row of product E02 that names service 11, and asks SelectAll with that row's own
// zone, speed and weight.
TEST_F(CascadeTest, AnInactiveSpecialServiceIsStillOfferedAndZonesFollowTheProduct) {
    // The seeded rules give product E02 the inactive service 11.
    ASSERT_EQ(Coluna("SELECT Activo FROM Tbl_I_ServicosEspeciais WHERE Codigo = '11'"), QStringList{"False"});
    // The three columns are joined with '|' because Coluna returns only the first column. After
    // the split, parts[0] is the zone, parts[1] the rule's maximum weight and parts[2] the speed.
    const QStringList regra = Coluna(
        "SELECT z.CodZtaxacao || '|' || v.C_Escalao_Max || '|' || s.CodVelocidade FROM tbl_Validacao v JOIN "
        "tbl_Val_ServicoE e ON e.CodValidacao = v.CodValidacao JOIN tbl_Val_ZTaxacao z ON z.CodValidacao = "
        "v.CodValidacao JOIN tbl_Val_Velocidade s ON s.CodValidacao = v.CodValidacao WHERE v.Cod_Produto = 'E02' AND "
        "e.CodServicoE = '11' LIMIT 1");
    ASSERT_EQ(regra.size(), 1);
    const QStringList parts = regra[0].split('|');
    com::Ref<ado::Connection> conn;
    Module1::OpenConnection(conn);
    // The weight is the rule's maximum, which lies inside its range because the maximum is
    // inclusive.
    linedialog::RuleKey k{"E02", parts[0].toStdString(), parts[2].toStdString(), parts[1].toInt()};
    auto rs = linedialog::SelectAll(conn, linedialog::RuleList::ServicosEspeciais, k);
    QStringList codes;
    for (; !rs->Eof(); rs->MoveNext()) codes << QString::fromStdString(vb::CStr(rs->Value(0)));
    EXPECT_TRUE(codes.contains("11"));
    // An empty product has no zones.
    auto none = linedialog::SelectAll(conn, linedialog::RuleList::ZTax, {"", "", "0", 1});
    // A recordset that comes back closed and one that is open with no rows both count as no zones.
    EXPECT_TRUE(none->State() != ado::adStateOpen || none->Eof());
    Module1::CloseConnection(conn);
}

// Setting the weight to 0 leaves the speed list empty and disabled. The format items read before
// the change must be unchanged, so the later lists are kept rather than cleared.
TEST_F(CascadeTest, WeightWithoutRuleEmptiesSpeedsAndKeepsLaterLists) {
    Prepara({"C07", "01", 100, 1, nullptr});
    const QStringList formatos = draft_.L(Lista::Formato).items;
    draft_.C(Campo::Escalao).text = "0";
    linedialog::SaidaDoCampo(draft_, Campo::Escalao);
    EXPECT_EQ(draft_.L(Lista::Velocidade).Count(), 0);
    EXPECT_FALSE(draft_.L(Lista::Velocidade).enabled);
    EXPECT_EQ(draft_.L(Lista::Formato).items, formatos);
}

// For each product: the weight label, weight and quantity reset to "1", and which optional boxes
// are enabled. Weeks and Ec always follow the same flag.
TEST_F(CascadeTest, ProductStepResetsAndLabelsTheWeight) {
    struct {
        const char* produto;
        const char* rotulo;
        bool semanas;
        bool campanha;
    } casos[] = {{"C06", "Peso Total", false, false},     {"C12", "Peso Total", false, false},
                 {"C07", "Escalão de Peso", false, false}, {"C31", "Escalão de Peso", true, false},
                 {"C45", "Escalão de Peso", false, true},  {"C41", "Escalão de Peso", false, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.produto);
        Escolhe(Lista::Produto, c.produto);
        EXPECT_EQ(draft_.rotuloPeso, QString::fromUtf8(c.rotulo));
        EXPECT_EQ(draft_.Texto(Campo::Escalao), "1");
        EXPECT_EQ(draft_.Texto(Campo::Quantidade), "1");
        EXPECT_TRUE(draft_.C(Campo::Escalao).enabled);
        EXPECT_TRUE(draft_.L(Lista::ZTax).enabled);
        EXPECT_EQ(draft_.C(Campo::Semanas).enabled, c.semanas);
        EXPECT_EQ(draft_.C(Campo::Ec).enabled, c.semanas);
        EXPECT_EQ(draft_.C(Campo::CodigoCampanha).enabled, c.campanha);
    }
    // The empty product (code 0) disables zone, weight and quantity; the
    // later lists keep their entries.
    const QStringList formatos = draft_.L(Lista::Formato).items;
    // Escolhe finds an entry whose extracted code is empty, so the product list carries an empty
    // entry.
    Escolhe(Lista::Produto, "");
    EXPECT_FALSE(draft_.L(Lista::ZTax).enabled);
    EXPECT_FALSE(draft_.C(Campo::Escalao).enabled);
    EXPECT_EQ(draft_.L(Lista::ZTax).Count(), 0);
    EXPECT_EQ(draft_.rotuloPeso, QString::fromUtf8("Escalão de Peso"));
    EXPECT_EQ(draft_.L(Lista::Formato).items, formatos);
}

// Cases that show the exceptions to the standard rule for the format, discount, content and
// special-service lists.
TEST_F(CascadeTest, SelectionRulesOfTheLists) {
    // Each list after a product/zone: which entry is selected and whether
    // the list can be changed (standard rule: first, enabled with >= 2).
    const Caso casos[] = {{"C07", "05", 100, 1, nullptr}, {"C42", "01", 100, 1, nullptr},
                          {"C13", "01", 100, 1, nullptr}, {"C06", "03", 250, 1, nullptr},
                          {"C01", "05", 60, 1, nullptr},  {"C03", "03", 500, 1, nullptr}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.produto) + " " + c.zona);
        // Zeroed before each case, because the same draft carries over from the previous case.
        draft_.passosFormato = 0;
        Prepara(c);
        for (Lista l : {Lista::Velocidade, Lista::PTratamento, Lista::Sampling, Lista::Ambito}) {
            const auto& s = draft_.L(l);
            EXPECT_EQ(s.index, s.Count() > 0 ? 0 : -1) << static_cast<int>(l);
            EXPECT_EQ(s.enabled, s.Count() >= 2) << static_cast<int>(l);
        }
        const auto& f = draft_.L(Lista::Formato);
        // C42 and C13 preselect the second format when there are two or more. For C13 with 3
        // formats the index is 1; with 1 format it is 0; with none it is -1.
        const bool second = f.Count() >= 2 && (QString(c.produto) == "C42" || QString(c.produto) == "C13");
        EXPECT_EQ(f.index, f.Count() == 0 ? -1 : (second ? 1 : 0));
        EXPECT_EQ(f.enabled, f.Count() >= 2);
        const auto& d = draft_.L(Lista::Desconto);
        // A single discount entry is never preselected. With two or more, C07 takes the second
        // entry and every other product the first.
        if (d.Count() >= 2) {
            EXPECT_EQ(d.index, QString(c.produto) == "C07" ? 1 : 0);
            EXPECT_TRUE(d.enabled);
        } else {
            EXPECT_EQ(d.index, -1);
            EXPECT_FALSE(d.enabled);
        }
        // When C13 has a choice of formats, the content list is left unselected and disabled.
        if (QString(c.produto) == "C13" && f.Count() >= 2) {
            EXPECT_EQ(draft_.L(Lista::Conteudo).index, -1);
            EXPECT_FALSE(draft_.L(Lista::Conteudo).enabled);
        }
        // The special-service area: usable only with two services or more.
        const bool area = draft_.L(Lista::SEspeciais).Count() >= 2;
        // The add button needs both two or more services and servicosEnabled. No service is ever
        // preselected.
        EXPECT_EQ(draft_.adicionarEnabled, area && draft_.servicosEnabled);
        EXPECT_EQ(draft_.L(Lista::SEspeciais).index, -1);
    }
}

TEST_F(CascadeTest, PreAtivoOffersNoZone33Or34AndTheFirstOfferedZoneIsChosen) {
    host_.preAtivo = true;
    Novo();
    Escolhe(Lista::Produto, "C07");
    // With Pré-Ativo payment, zones 33 and 34 are withheld, and the first zone still offered is
    // selected.
    EXPECT_FALSE(Codigos(Lista::ZTax).contains("33"));
    EXPECT_FALSE(Codigos(Lista::ZTax).contains("34"));
    EXPECT_EQ(draft_.L(Lista::ZTax).index, 0);
    // A product whose rules name zone 33 or 34: they are offered without Pré-Ativo.
    const QStringList comZona = Coluna(
        "SELECT v.Cod_Produto FROM tbl_Validacao v JOIN tbl_Val_ZTaxacao z ON z.CodValidacao = v.CodValidacao "
        "JOIN Tbl_B_Produto b ON b.Codigo = v.Cod_Produto WHERE b.Activo <> 0 AND z.CodZtaxacao IN ('33','34') "
        "AND v.Cod_Produto NOT LIKE 'P%' ORDER BY v.Cod_Produto LIMIT 1");
    ASSERT_EQ(comZona.size(), 1);
    Escolhe(Lista::Produto, comZona[0]);
    EXPECT_FALSE(Codigos(Lista::ZTax).contains("33") || Codigos(Lista::ZTax).contains("34"));
    // value(0) is an empty string when no zone is offered, so an empty list expects an empty
    // selected zone code.
    EXPECT_EQ(draft_.Codigo(Lista::ZTax), Codigos(Lista::ZTax).value(0));
    host_.preAtivo = false;
    // Novo reloads the draft with Pré-Ativo off, so the same product is tried again from a clean
    // state.
    Novo();
    Escolhe(Lista::Produto, comZona[0]);
    EXPECT_TRUE(Codigos(Lista::ZTax).contains("33") || Codigos(Lista::ZTax).contains("34"));
}

// Each key released in the weight box counts one speed step (two releases, count 2), and leaving
// the box adds one more (count 3). Releasing a key in the quantity box and leaving it add none.
TEST_F(CascadeTest, TextBoxEventsRefillSpeedsAndFillEmptiedBoxes) {
    Prepara({"C07", "01", 100, 1, nullptr});
    draft_.passosVelocidade = 0;
    draft_.C(Campo::Escalao).text = "1";
    linedialog::TeclaLargada(draft_, Campo::Escalao);
    draft_.C(Campo::Escalao).text = "12";
    linedialog::TeclaLargada(draft_, Campo::Escalao);
    EXPECT_EQ(draft_.passosVelocidade, 2);
    linedialog::SaidaDoCampo(draft_, Campo::Escalao);
    EXPECT_EQ(draft_.passosVelocidade, 3);
    draft_.C(Campo::Quantidade).text = "";
    linedialog::TeclaLargada(draft_, Campo::Quantidade);
    linedialog::SaidaDoCampo(draft_, Campo::Quantidade);
    EXPECT_EQ(draft_.passosVelocidade, 3);  // leaving the quantity runs no step
    EXPECT_EQ(draft_.Texto(Campo::Quantidade), "1");
    // An emptied weight or quantity box is refilled with "1" when left; weeks, Ec and the service
    // amount are refilled with "0".
    draft_.C(Campo::Escalao).text = "";
    linedialog::SaidaDoCampo(draft_, Campo::Escalao);
    EXPECT_EQ(draft_.Texto(Campo::Escalao), "1");
    for (Campo c : {Campo::Semanas, Campo::Ec, Campo::SEValor}) {
        draft_.C(c).text = "";
        linedialog::SaidaDoCampo(draft_, c);
        EXPECT_EQ(draft_.Texto(c), "0");
    }
}

}  // namespace
