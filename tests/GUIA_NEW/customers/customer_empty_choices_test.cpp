// A customer an earlier version stored without its payment or access type
// (Null): the editor opens it with no option selected in that group and
// with its contract, saves it as the form then holds it (no choice stays
// none, a choice made is stored), and the save changes nothing else.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "customers/frmCliente.h"
#include "lists_fixture.h"
#include "core/Module1_core.h"
#include "vb/convert.h"

namespace {

class CustomerEmptyChoicesTest : public ListsTest {
protected:
    frmCliente* openEditor() {
        Module1::gOperacao = "Alterar";
        auto* e = shell::Instance<frmCliente>();
        e->RequestParam({1});
        return e;
    }
    // The option of the group selected, -1 for none.
    static int selected(frmCliente* e, const QString& group) {
        for (int i = 0; i < 3; ++i)
            if (Named<QRadioButton>(e, group + QString::number(i))->isChecked()) return i;
        return -1;
    }
};

}  // namespace

TEST_F(CustomerEmptyChoicesTest, OpenedWithNoOptionAndSavedAsTheFormHoldsIt) {
    struct Case {
        const char* column;
        const char* group;  // its options' names without the index
        const char* other;  // the other group, whose stored 0 shows
    };
    const Case cases[] = {{"iTipoCliente", "optTipoCliente_", "optTipoContrato_"},
                          {"IAcessoRede", "optTipoContrato_", "optTipoCliente_"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        exec("DELETE FROM Tbl_Contrato");
        exec("DELETE FROM Tbl_Cliente");
        addCustomerWithContract(1, 55, "Empresa", 100);
        const std::string column = std::string("SELECT ") + c.column + " FROM Tbl_Cliente";
        exec(std::string("UPDATE Tbl_Cliente SET ") + c.column + " = NULL");
        script_->messages.clear();

        frmCliente* e = nullptr;
        ASSERT_NO_THROW(e = openEditor());
        EXPECT_EQ(selected(e, QString::fromLatin1(c.group)), -1);
        EXPECT_EQ(selected(e, QString::fromLatin1(c.other)), 0);
        EXPECT_EQ(Named<QLineEdit>(e, "txtCodContrato")->text(), QStringLiteral("100"));
        EXPECT_EQ(Named<QLineEdit>(e, "txtDescContrato")->text(), QStringLiteral("Geral"));
        Named<QLineEdit>(e, "txtNome")->setText(QStringLiteral("Outro Nome"));
        EXPECT_TRUE(e->Gravar()) << script_->messages.value(0).text.toStdString();
        ProcessEvents();
        EXPECT_TRUE(scalar(column).isNull()) << "no choice stays none";
        EXPECT_EQ(vb::CStr(scalar("SELECT Nome FROM Tbl_Cliente")), "Outro Nome");
        EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Contrato WHERE Cod_Contrato = 100 AND bActivo <> 0"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Contrato"), 1);

        // Opened again, a choice made is stored.
        e = openEditor();
        Named<QRadioButton>(e, QString::fromLatin1(c.group) + "0")->setChecked(true);
        EXPECT_TRUE(e->Gravar()) << script_->messages.value(0).text.toStdString();
        ProcessEvents();
        EXPECT_EQ(count(column), 0);
        EXPECT_FALSE(scalar(column).isNull());
        EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
    }
}
