// End to end with the real guide form: through "&Inserir" three lines with
// special services are entered in the line dialog (each confirmed dialog
// opens the next; the last is left with "&Sair"), one is changed through
// "&Alterar", one removed, the guide saved; the stored rows are what the
// clerk entered.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include <map>

#include "guide_fixture.h"
#include "../linedialog/line_fixture.h"
#include "guideform/frmCorresRes.h"
#include "linedialog/frmInCon.h"
#include "core/Module1_core.h"
#include "app/form_catalog.h"
#include "vb/convert.h"

namespace {

class GuideFormEndToEndTest : public GuideFormTest {
protected:
    GuideFormEndToEndTest() { Module1::RegisterForms(); }
};

TEST_F(GuideFormEndToEndTest, LinesEnteredChangedAndRemovedAreSavedAsEntered) {
    addCliente(guidetest::Cliente{"1001", "Papelaria Central"});
    Clerk clerk;
    auto linha = [](const char* p, const char* z, const char* peso, const char* qtd,
                    std::vector<std::pair<const char*, const char*>> servicos, const char* ref) {
        return [=](frmInCon* f) {
            EscolheNaJanela(f, "cmbProduto", p);
            EscolheNaJanela(f, "cmbZTax", z);
            EscreveNaJanela(f, "txtQuantidade", qtd);
            EscreveNaJanela(f, "txtEscalao", peso);
            for (const auto& s : servicos) ServicoNaJanela(f, s.first, s.second);
            EscreveNaJanela(f, "txtRefClie", ref);
            Named<QPushButton>(f, "cmdCom_0")->click();
        };
    };
    clerk.actions = {linha("C03", "03", "500", "7", {}, "A1"),
                     linha("C06", "03", "2500", "100", {{"06", "0"}}, "B2"),
                     linha("C10", "31", "100", "2", {{"01", "0"}, {"04", "12,50"}}, "C3"),
                     [](frmInCon* f) { Named<QPushButton>(f, "cmdCom_2")->click(); }};

    auto* g = new frmCorresRes();
    g->RequestParam(0, 0);
    Named<QPushButton>(g, "cmdOpe_0")->click();
    EXPECT_EQ(clerk.opened, 4) << messageTexts().join(" | ").toStdString();
    QTreeWidget* lines = Named<QTreeWidget>(g, "lstLinha");
    ASSERT_EQ(lines->topLevelItemCount(), 3) << messageTexts().join(" | ").toStdString();

    // "&Alterar" on the second line: 200 objects and one more service.
    clerk.actions = {[](frmInCon* f) {
        EscreveNaJanela(f, "txtQuantidade", "200");
        ServicoNaJanela(f, "04", "3,00");
        Named<QPushButton>(f, "cmdCom_0")->click();
    }};
    lines->setCurrentItem(lines->topLevelItem(1));
    Named<QPushButton>(g, "cmdOpe_1")->click();
    EXPECT_EQ(clerk.opened, 5);
    // "&Remover" on the first.
    lines->setCurrentItem(lines->topLevelItem(0));
    Named<QPushButton>(g, "cmdOpe_2")->click();
    ASSERT_EQ(lines->topLevelItemCount(), 2);

    script_->messages.clear();
    Named<QPushButton>(g, "cmdCom_0")->click();  // "&Gravar"
    const int32_t nreq = vb::CLng(scalar("SELECT MAX(N_Req) FROM Tbl_Cab"));
    ASSERT_GT(nreq, 0) << messageTexts().join(" | ").toStdString();
    g->Unload();
    ProcessEvents();

    struct Esperado {
        const char* produto;
        int32_t peso, quantidade;
        std::map<std::string, int32_t> servicos;
        const char* ref;
    } esperado[] = {{"C06", 2500, 200, {{"06", 0}, {"04", 300}}, "B2"},
                    {"C10", 100, 2, {{"01", 0}, {"04", 1250}}, "C3"}};
    EXPECT_EQ(vb::CLng(scalar("SELECT COUNT(*) FROM Tbl_Linha WHERE N_Req = ?", {nreq})), 2);
    for (const Esperado& e : esperado) {
        SCOPED_TRACE(e.produto);
        const com::Variant n =
            scalar("SELECT N_Linha FROM Tbl_Linha WHERE N_Req = ? AND B_Produto = ?", {nreq, std::string(e.produto)});
        ASSERT_FALSE(n.isNull());
        EXPECT_EQ(vb::CLng(scalar("SELECT C_Escalao FROM Tbl_Linha WHERE N_Req = ? AND N_Linha = ?", {nreq, n})),
                  e.peso);
        EXPECT_EQ(vb::CLng(scalar("SELECT D_Quantidade FROM Tbl_Linha WHERE N_Req = ? AND N_Linha = ?", {nreq, n})),
                  e.quantidade);
        EXPECT_EQ(vb::CStr(scalar("SELECT P_RefCliente FROM Tbl_Linha WHERE N_Req = ? AND N_Linha = ?", {nreq, n})),
                  e.ref);
        EXPECT_EQ(vb::CLng(scalar("SELECT COUNT(*) FROM Tbl_Linha_ServicoEspecial WHERE N_Req = ? AND N_Linha = ?",
                                  {nreq, n})),
                  static_cast<int32_t>(e.servicos.size()));
        for (const auto& [code, valor] : e.servicos) {
            EXPECT_EQ(vb::CLng(scalar("SELECT Valor FROM Tbl_Linha_ServicoEspecial WHERE N_Req = ? AND N_Linha = ? "
                                      "AND CodigoServicoEspecial = ?",
                                      {nreq, n, code})),
                      valor)
                << code;
        }
    }
}

}  // namespace
