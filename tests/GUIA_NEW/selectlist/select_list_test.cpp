// The customer and contract selection list: its list types, what
// "S&eleccionar" writes (nothing without a chosen row), "&Sair", an unknown
// list type, and the guide form's "..." buttons opening it modally.
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "../guideform/guide_fixture.h"
#include "guideform/frmCorresRes.h"
#include "selectlist/frmDoSelect.h"
#include "guideform/guide_draft.h"
#include "app/form_catalog.h"

using guidetest::Cliente;
using guidetest::Contrato;

class SelectListTest : public GuideFormTest {
protected:
    // Two customers: 1001 with only a code and a name, and 2002 with an address, a postal code and
    // the contracts "77" and "12", so every list type shows two rows.
    SelectListTest() {
        idA_ = addCliente(Cliente{"1001", "Papelaria Central"});
        idB_ = addCliente(Cliente{"2002", "Livraria Norte", 1, 0, "4050180", "PORTO", "Porto", "Rua de Cedofeita 5",
                                  {Contrato{"77"}, Contrato{"12", false}}});
    }
    // The form writes into sel, which must outlive it; the tests read sel only after the form has
    // closed.
    frmDoSelect* open(int tipo, guideform::Selecao& sel) {
        auto* f = new frmDoSelect();
        f->RequestParam(tipo, QStringLiteral("0"), &sel);
        f->show();
        return f;
    }
    // cmdCom_0 is "S&eleccionar" and cmdCom_1 is "&Sair".
    static QPushButton* button(frmDoSelect* f, int i) {
        return Named<QPushButton>(f, QStringLiteral("cmdCom_%1").arg(i));
    }
    int32_t idA_ = 0, idB_ = 0;
};

TEST_F(SelectListTest, ListTypesAndWhatSeleccionarWrites) {
    struct Case {
        int tipo;
        const char* caption;
        QStringList expected;  // idCliente, codCliente, codContrato, nome, morada, codPostal
    };
    // Types 0 and 1 write the same fields; idCliente is empty here because the id is known only at
    // run time and is filled in below. Type 2 writes only the name, in the first field. The postal
    // code "4050180" with "Porto" comes out as "4050 - 180 - Porto".
    const Case cases[] = {
        {0, "Lista de Clientes", {"", "2002", "77", "Livraria Norte", "Rua de Cedofeita 5", "4050 - 180 - Porto"}},
        {1, "Lista de Contratos", {"", "2002", "77", "Livraria Norte", "Rua de Cedofeita 5", "4050 - 180 - Porto"}},
        {2, "Lista de Nomes", {"Livraria Norte", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        guideform::Selecao sel;
        frmDoSelect* f = open(c.tipo, sel);
        EXPECT_EQ(f->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(button(f, 0)->text(), QStringLiteral("S&eleccionar"));
        EXPECT_EQ(button(f, 1)->text(), QStringLiteral("&Sair"));
        QTreeWidget* lista = Named<QTreeWidget>(f, c.tipo == 1 ? "lstSelect2" : "lstSelect");
        EXPECT_TRUE(lista->isVisible());
        if (c.tipo != 2) { EXPECT_FALSE(Named<QTreeWidget>(f, c.tipo == 1 ? "lstSelect" : "lstSelect2")->isVisible()); }
        ASSERT_EQ(lista->topLevelItemCount(), 2);
        // The expected values show that row 1 is the 2002 customer.
        lista->setCurrentItem(lista->topLevelItem(1));
        // A double-click chooses nothing.
        emit lista->itemDoubleClicked(lista->topLevelItem(1), 0);
        EXPECT_TRUE(sel.idCliente.isEmpty());
        QPointer<frmDoSelect> alive(f);
        button(f, 0)->click();
        ProcessEvents();
        EXPECT_FALSE(alive);
        QStringList expected = c.expected;
        // idB_ is the id addCliente returned for the 2002 customer.
        if (c.tipo != 2) expected[0] = QString::number(idB_);
        EXPECT_EQ((QStringList{sel.idCliente, sel.codCliente, sel.codContrato, sel.nome, sel.morada, sel.codPostal}),
                  expected);
    }
}

TEST_F(SelectListTest, NothingChosenSairAndUnknownTypeWriteNothing) {
    guideform::Selecao sel;
    // "keep" is preset so that any write to the selection shows.
    sel.idCliente = QStringLiteral("keep");
    // No row chosen.
    frmDoSelect* f = open(0, sel);
    button(f, 0)->click();
    EXPECT_EQ(sel.idCliente, QStringLiteral("keep"));
    // Sair, with a row chosen.
    f = open(1, sel);
    Named<QTreeWidget>(f, "lstSelect2")->setCurrentItem(Named<QTreeWidget>(f, "lstSelect2")->topLevelItem(0));
    button(f, 1)->click();
    EXPECT_EQ(sel.idCliente, QStringLiteral("keep"));
    // An unknown list type.
    f = open(7, sel);
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("Tipo de seleccao desconhecida."));
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Erro!"));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Critical);
    EXPECT_EQ(Named<QTreeWidget>(f, "lstSelect")->topLevelItemCount(), 0);
    button(f, 0)->click();
    EXPECT_EQ(sel.idCliente, QStringLiteral("keep"));
    ProcessEvents();
}

TEST_F(SelectListTest, TheGuideFormsCustomerButtonOpensItModally) {
    Module1::RegisterForms();
    auto* g = new frmCorresRes();
    g->RequestParam(0, 0);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<frmDoSelect*>(shell::IfLoaded(QStringLiteral("frmDoSelect")));
        ASSERT_TRUE(f);
        seen = true;
        EXPECT_EQ(f->windowModality(), Qt::ApplicationModal);
        Named<QTreeWidget>(f, "lstSelect")->setCurrentItem(Named<QTreeWidget>(f, "lstSelect")->topLevelItem(1));
        button(f, 0)->click();
    });
    Named<QPushButton>(g, "cmdLista_0")->click();
    EXPECT_TRUE(seen);
    // The chosen customer's code and contract reach the guide's header, and the draft's selection
    // is left empty afterwards.
    EXPECT_EQ(g->Draft().Cab().nCliente, QStringLiteral("2002"));
    EXPECT_EQ(g->Draft().Cab().nContrato, QStringLiteral("77"));
    EXPECT_EQ(g->Draft().Cab().pagamento, 1);
    EXPECT_TRUE(g->Draft().sel.idCliente.isEmpty());
    g->Unload();
}
