// The open lists follow the guides and customers saved or removed elsewhere:
// a guide saved by a guide form the main window opened, a customer saved by
// an editor the customer list did not open, a customer removed from the
// customer list.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "../guideform/fake_facade.h"
#include "../customers/lists_fixture.h"
#include "../guideform/guide_fixture.h"
#include "customers/frmCliente.h"
#include "customers/frmLstCliente.h"
#include "guideform/guide_draft.h"
#include "guidelist/frmLista.h"
#include "app/MDICorre.h"
#include "core/Module1_core.h"
#include "app/form_catalog.h"
#include "vb/convert.h"

using guidetest::Cliente;
using guidetest::Linha;

namespace {

Linha C01(int16_t n) { return Linha{n, "01", "C01", 20, 10, "1", "0"}; }

class ListsFollowSavesTest : public GuideFormTest {
protected:
    ListsFollowSavesTest() {
        Module1::RegisterForms();
        MDICorre::Instance()->show();
    }
    template <class F>
    static F* open(const char* name) {
        auto* f = static_cast<F*>(shell::ShowChild(QString::fromLatin1(name)));
        ProcessEvents();
        return f;
    }
};

}  // namespace

TEST_F(ListsFollowSavesTest, OpenListsShowWhatIsSavedOrRemovedElsewhere) {
    const int32_t a = addCliente(Cliente{"1001", "Papelaria Central"});
    addGuia(a, "1001", "55", {C01(1)});
    addGuia(a, "1001", "55", {C01(1)});
    auto* guias = open<frmLista>("frmLista");
    auto* clientes = open<frmLstCliente>("frmLstCliente");
    ASSERT_EQ(guias->Model()->rowCount(), 2);
    Named<QTableView>(guias, "dtgGuia")->setCurrentIndex(guias->Model()->index(1, 2));
    const int32_t chosen = vb::CLng(guias->Model()->Value(1, QStringLiteral("N_Req")));

    // A guide saved by the guide form ("Nova Doro" of the main window).
    {
        guidetest::ScopedFakeFacade fake;
        guideform::GuiaDraft d;
        d.RequestParam(0, 0);
        d.Load();
        addLinha(*d.Guia(), C01(1));
        ASSERT_TRUE(d.Grava());
    }
    ProcessEvents();
    EXPECT_EQ(guias->Model()->rowCount(), 3);
    EXPECT_EQ(vb::CLng(guias->Model()->Value(Named<QTableView>(guias, "dtgGuia")->currentIndex().row(), QStringLiteral("N_Req"))),
              chosen)
        << "the clerk's row stays chosen";

    // A customer saved by an editor the customer list did not open.
    QTimer::singleShot(0, [] {
        auto* e = static_cast<frmCliente*>(shell::IfLoaded(QStringLiteral("frmCliente")));
        ASSERT_NE(e, nullptr);
        EnterNewCustomerAndSave(e);
        if (shell::IfLoaded(QStringLiteral("frmCliente"))) {
            ADD_FAILURE() << "the editor did not save";
            e->Unload();
        }
    });
    Module1::gOperacao = "Inserir";
    shell::ShowModal(QStringLiteral("frmCliente"), {-1});
    ProcessEvents();
    EXPECT_EQ(clientes->Model()->rowCount(), 2);

    // The first customer removed from the customer list: its guides leave the guide list.
    script_->answers = {core::dialogs::vbYes};
    Named<QPushButton>(clientes, "cmdRemover")->click();
    ProcessEvents();
    EXPECT_EQ(clientes->Model()->rowCount(), 1);
    EXPECT_EQ(guias->Model()->rowCount(), 0);
}
