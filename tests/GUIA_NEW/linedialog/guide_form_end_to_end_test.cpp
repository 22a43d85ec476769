// End to end with the real guide form: through "&Inserir" three lines with
// special services are entered in the line dialog (each confirmed dialog
// opens the next; the last is left with "&Sair"), one is changed through
// "&Alterar", one removed, the guide saved; the stored rows are what the
// clerk entered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>

#include "../guideform/guide_fixture.h"
#include "line_fixture.h"
#include "guideform/frmCorresRes.h"
#include "linedialog/frmInCon.h"
#include "shell/Module1.h"
#include "shell/form_catalog.h"
#include "vb/convert.h"

using guideentry::Campo;

namespace {

template <class T>
T* W(QWidget* f, const char* name) {
    // If the widget is missing, a non-fatal failure naming it is recorded and null is returned, so
    // a caller that goes on to use it will crash.
    T* w = f->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void Escolhe(QWidget* f, const char* combo, const QString& code) { EscolheNaJanela(f, combo, code); }
void Escreve(frmInCon* f, const char* box, Campo campo, const QString& text) { EscreveNaJanela(f, box, campo, text); }

// Picks a special service and its value, then clicks Command1_0. The value goes both into the box
// and into the dialog's draft, so the draft holds the same text as the box before the click.
void Servico(frmInCon* f, const char* code, const char* valor) {
    Escolhe(f, "cmbSEspeciais", code);
    W<QLineEdit>(f, "txtSEValor")->setText(valor);
    f->Draft().C(Campo::SEValor).text = valor;
    W<QPushButton>(f, "Command1_0")->click();
}

// Plays one action on each line dialog as it opens.
class Clerk {
public:
    std::deque<std::function<void(frmInCon*)>> actions;
    int opened = 0;

    Clerk() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* f = qobject_cast<frmInCon*>(forms::IfLoaded(QStringLiteral("frmInCon")));
            // Each visible dialog gets exactly one action. The same dialog is skipped on later
            // ticks, and once the queue is empty any further dialog is left alone.
            if (!f || !f->isVisible() || f == last_ || actions.empty()) return;
            last_ = f;
            ++opened;
            // The action is taken off the queue before it runs. Its confirming click opens the
            // next dialog and re-enters this handler in a nested loop, which must then find the
            // next action at the front.
            auto action = std::move(actions.front());
            actions.pop_front();
            action(f);
        });
        timer_.start();
    }

private:
    QTimer timer_;
    // QPointer reads null once the dialog is destroyed, so a new dialog that reuses the old
    // address is still treated as new.
    QPointer<frmInCon> last_;
};

class GuideFormEndToEndTest : public GuideFormTest {
protected:
    GuideFormEndToEndTest() { Module1::RegisterForms(); }
};

TEST_F(GuideFormEndToEndTest, LinesEnteredChangedAndRemovedAreSavedAsEntered) {
    addCliente(guidetest::Cliente{"1001", "Papelaria Central"});
    Clerk clerk;
    // Builds the action for one line: product, zone, quantity, weight band, services, client
    // reference, then a confirm with cmdCom_0.
    auto linha = [](const char* p, const char* z, const char* peso, const char* qtd,
                    std::vector<std::pair<const char*, const char*>> servicos, const char* ref) {
        return [=](frmInCon* f) {
            Escolhe(f, "cmbProduto", p);
            Escolhe(f, "cmbZTax", z);
            Escreve(f, "txtQuantidade", Campo::Quantidade, qtd);
            Escreve(f, "txtEscalao", Campo::Escalao, peso);
            for (const auto& s : servicos) Servico(f, s.first, s.second);
            W<QLineEdit>(f, "txtRefClie")->setText(ref);
            f->Draft().C(Campo::RefClie).text = ref;
            W<QPushButton>(f, "cmdCom_0")->click();
        };
    };
    // Four dialogs open: three are confirmed, and the fourth, opened after the third confirm, is
    // closed with cmdCom_2. That is why 4 is expected. Values use a decimal comma and are stored
    // in hundredths, so "12,50" is saved as 1250.
    clerk.actions = {linha("C03", "03", "500", "7", {}, "A1"),
                     linha("C06", "03", "2500", "100", {{"06", "0"}}, "B2"),
                     linha("C10", "31", "100", "2", {{"01", "0"}, {"04", "12,50"}}, "C3"),
                     [](frmInCon* f) { W<QPushButton>(f, "cmdCom_2")->click(); }};

    auto* g = new frmCorresRes();
    g->RequestParam(0, 0);
    W<QPushButton>(g, "cmdOpe_0")->click();
    // On failure, the messages shown during the run are printed to explain what went wrong.
    EXPECT_EQ(clerk.opened, 4) << messageTexts().join(" | ").toStdString();
    QTreeWidget* lines = W<QTreeWidget>(g, "lstLinha");
    ASSERT_EQ(lines->topLevelItemCount(), 3) << messageTexts().join(" | ").toStdString();

    // "&Alterar" on the second line: 200 objects and one more service.
    clerk.actions = {[](frmInCon* f) {
        Escreve(f, "txtQuantidade", Campo::Quantidade, "200");
        Servico(f, "04", "3,00");
        W<QPushButton>(f, "cmdCom_0")->click();
    }};
    // The selected row decides which line "&Alterar" and "&Remover" act on. Row 1 is C06, which
    // keeps service 06 and gains 04 at 300.
    lines->setCurrentItem(lines->topLevelItem(1));
    W<QPushButton>(g, "cmdOpe_1")->click();
    EXPECT_EQ(clerk.opened, 5);
    // "&Remover" on the first.
    lines->setCurrentItem(lines->topLevelItem(0));
    W<QPushButton>(g, "cmdOpe_2")->click();
    ASSERT_EQ(lines->topLevelItemCount(), 2);

    // Clearing the messages first means a failed save prints only the messages produced by saving.
    script_->messages.clear();
    W<QPushButton>(g, "cmdCom_0")->click();  // "&Gravar"
    // The highest request number is taken to be the guide just saved.
    const int32_t nreq = vb::CLng(scalar("SELECT MAX(N_Req) FROM Tbl_Cab"));
    ASSERT_GT(nreq, 0) << messageTexts().join(" | ").toStdString();
    // Lets pending events run after unloading, before the fixture tears down.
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
    // Each row is found by its product rather than by an assumed line number, since line numbering
    // after a removal is not relied on.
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

namespace {

// Under a real X display (QUILLAROS_LINE_SHOT=file.png): the guide form with
// its lines and the line dialog open on one of them for "&Alterar".
TEST_F(GuideFormEndToEndTest, PictureOfTheDialogOverTheGuideForm) {
    // This test runs only when an output file is named.
    const char* shot = std::getenv("QUILLAROS_LINE_SHOT");
    if (!shot) GTEST_SKIP() << "QUILLAROS_LINE_SHOT not set";
    const int32_t id = addCliente(guidetest::Cliente{"1001", "Papelaria Central"});
    // A stored guide with two lines; the second, C10, carries services 01 and 04.
    const int32_t n = addGuia(id, "1001", "55",
                              {guidetest::Linha{1, "03", "C03", 500, 7, "02", "0"},
                               guidetest::Linha{2, "31", "C10", 100, 2, "0", "0", {{"01", 0}, {"04", 1250}}}});
    auto* g = new frmCorresRes();
    g->RequestParam(n, 1);
    g->show();
    Clerk clerk;
    clerk.actions = {[&](frmInCon* f) {
        // Events are pumped so both windows are painted before the whole screen is captured with
        // the import command. The dialog is then closed with cmdCom_2.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        const std::string cmd = std::string("import -window root '") + shot + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        W<QPushButton>(f, "cmdCom_2")->click();
    }};
    QTreeWidget* lines = W<QTreeWidget>(g, "lstLinha");
    lines->setCurrentItem(lines->topLevelItem(1));
    W<QPushButton>(g, "cmdOpe_1")->click();
    EXPECT_EQ(clerk.opened, 1);
    g->Unload();
    ProcessEvents();
}

}  // namespace
