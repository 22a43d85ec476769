// A guide or its customer stored by an earlier version without a choice
// (Null): the guide without its payment, the customer without its payment
// or access type. The guide form opens the guide, shows it with no option
// for what has none, saves it as the form then holds it, and prints it with
// the real library.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "guide_fixture.h"
#include "guideform/frmCorresRes.h"
#include "guideform/guide_print.h"
#include "print/printers.h"
#include "print/recorder.h"
#include "core/Module1_core.h"
#include "app/form_catalog.h"

using guidetest::Cliente;
using guidetest::Linha;

namespace {

class GuideEmptyChoicesTest : public GuideFormTest {
protected:
    GuideEmptyChoicesTest() { Module1::RegisterForms(); }
    ~GuideEmptyChoicesTest() override { guideform::SetEscolheImpressora({}); }

    // The payment option the form shows selected, -1 for none.
    static int pagamento(const frmCorresRes& f) {
        for (int i = 0; i < 3; ++i)
            if (Named<QRadioButton>(&f, "optPagamento_" + QString::number(i))->isChecked()) return i;
        return -1;
    }
};

}  // namespace

TEST_F(GuideEmptyChoicesTest, OpenedShownSavedAndPrinted) {
    struct Case {
        const char* empty;  // the statement that leaves the choice empty
        const char* after;  // the column read after the save
        int shown;          // the payment option shown
    };
    const Case cases[] = {
        {"UPDATE Tbl_Cab SET Pagamento = NULL", "SELECT Pagamento FROM Tbl_Cab", -1},
        {"UPDATE Tbl_Cliente SET iTipoCliente = NULL", "SELECT iTipoCliente FROM Tbl_Cliente", 0},
        {"UPDATE Tbl_Cliente SET IAcessoRede = NULL", "SELECT IAcessoRede FROM Tbl_Cliente", 0},
    };
    auto rec = print::Recorder::Install("Recorder-empty-choices");
    guideform::SetEscolheImpressora([&](const QStringList&, const QString&, QWidget*) {
        return std::optional<QString>(QString::fromStdString(rec->Name()));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empty);
        for (const char* t : {"Tbl_Linha_ServicoEspecial", "Tbl_Linha", "Tbl_Cab", "Tbl_Contrato", "Tbl_Cliente"})
            exec(std::string("DELETE FROM ") + t);
        const int32_t id = addCliente(Cliente{"1001", "Papelaria Central"});
        const int32_t n = addGuia(id, "1001", "55", {Linha{1, "01", "C01", 20, 10, "1", "0", {{"04", 150}}}});
        exec(c.empty);
        script_->messages.clear();
        rec->Clear();

        {
            frmCorresRes f;
            ASSERT_TRUE(f.RequestParam(n, 1)) << script_->messages.value(0).text.toStdString();
            EXPECT_EQ(Named<QLineEdit>(&f, "txtNCliente")->text(), QStringLiteral("1001"));
            EXPECT_EQ(Named<QTreeWidget>(&f, "lstLinha")->topLevelItemCount(), 1);
            EXPECT_EQ(pagamento(f), c.shown);
            Named<QPushButton>(&f, "cmdCom_0")->click();
            EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
            EXPECT_EQ(pagamento(f), c.shown) << "as saved";
        }
        // What has no choice keeps none.
        EXPECT_TRUE(scalar(c.after).isNull());

        frmCorresRes f;
        ASSERT_TRUE(f.RequestParam(n, 2)) << script_->messages.value(0).text.toStdString();
        f.cmdCom_Click(1);
        EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
        ASSERT_EQ(rec->Jobs().size(), 1u);
        EXPECT_TRUE(rec->Jobs()[0].finished);
        EXPECT_EQ(rec->Jobs()[0].pages.size(), 1u);
    }
    rec->Uninstall();
}
