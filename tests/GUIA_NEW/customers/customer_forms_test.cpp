// The customer list and the customer editor as windows, offscreen, over a
// database made by quillar-mkdb and the registered library.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "customers/frmCliente.h"
#include "customers/frmLstCliente.h"
#include "lists_fixture.h"
#include "../shell/number_boxes.h"
#include "app/MDICorre.h"
#include "core/Module1_core.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace {

// Each test opens the windows through these helpers, as the program does. The data comes from the
// ListsTest helpers (addCustomer, addContract, addGuide), and the message boxes are answered from
// script_.
class CustomerFormsTest : public ListsTest {
protected:
    // The main window is shown before the child is made, and events are processed so the list has
    // run its first query before the test reads the grid. The static_cast trusts that the child
    // registered under this name is a frmLstCliente.
    frmLstCliente* openList() {
        MDICorre::Instance()->show();
        auto* f = static_cast<frmLstCliente*>(shell::ShowChild(QStringLiteral("frmLstCliente")));
        ProcessEvents();
        return f;
    }
    // The mode goes into the global Module1::gOperacao before RequestParam, because that global is
    // the only way the mode reaches the editor here. A stored customer is passed by its id; -1 is
    // passed for a new one, as the Inserir tests show.
    frmCliente* openEditor(const char* mode, int32_t id) {
        Module1::gOperacao = mode;
        auto* f = shell::Instance<frmCliente>();
        f->RequestParam({id});
        return f;
    }

    // Afterwards the five tables counted in the removal test hold 2, 2, 2, 3 and 5 rows. Customer
    // 2 accounts for exactly one row in each of them, which is why removing customer 1 leaves 1,
    // 1, 1, 1, 1.
    void fiveTablesOfTwoCustomers() {
        addCustomerWithContract(1, 10, "Primeiro", 100);
        addCustomerWithContract(2, 20, "Segundo", 200);
        addGuide(1, 1, 10, 100, 1, "", 2, 2);
        addGuide(2, 2, 20, 200, 1, "", 1, 1);
    }
};

}  // namespace

// 37 customers exercise a count larger than one; the label reads as position of count, here
// "Cliente 1 de 37".
TEST_F(CustomerFormsTest, ListShowsCodeAndNameAndTheStatus) {
    for (int i = 1; i <= 37; ++i) addCustomer(i, 100 + i, "Cliente " + std::to_string(i));
    frmLstCliente* f = openList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Lista de Clientes Expedidores"));
    EXPECT_EQ(Named<QLabel>(f, "pnlCliente_1")->text(), QStringLiteral("Cliente 1 de 37"));
    auto* grid = Named<QTableView>(f, "dtgClientes");
    EXPECT_EQ(grid->model()->rowCount(), 37);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cod. Cliente"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    // The integer divisions give at least 66 pixels for the code column and exactly 333 for the
    // name column.
    EXPECT_GE(grid->columnWidth(1), 1000 / 15) << "or wider where the heading needs it";
    EXPECT_EQ(grid->columnWidth(2), 5000 / 15);
    // Of the 11 columns, only the code (1) and the name (2) are visible.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        EXPECT_EQ(grid->isColumnHidden(c), c != 1 && c != 2) << c;
    EXPECT_EQ(grid->model()->columnCount(), 11);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (const char* b : {"cmdAlterar", "cmdRemover", "cmdVisualizar"}) EXPECT_TRUE(Named<QPushButton>(f, b)->isEnabled());

    // Another row, then a new query: the first row again.
    grid->setCurrentIndex(grid->model()->index(5, 1));
    // Moving to row 5 first proves that Requery goes back to the first row rather than keeping the
    // current one.
    f->Requery();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(Named<QLabel>(f, "pnlCliente_1")->text(), QStringLiteral("Cliente 1 de 37"));
}

TEST_F(CustomerFormsTest, ListButtonsKeysAndTabOrder) {
    frmLstCliente* f = openList();
    // The order of this vector is the expected Tab order, and each text carries its & accelerator.
    const std::vector<std::pair<const char*, const char*>> buttons = {{"cmdInserir", "&Inserir"},
                                                                      {"cmdAlterar", "&Alterar"},
                                                                      {"cmdRemover", "&Remover"},
                                                                      {"cmdVisualizar", "&Visualizar"},
                                                                      {"cmdSair", "&Sair"}};
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = Named<QPushButton>(f, buttons[i].first);
        EXPECT_EQ(b->text(), QString::fromUtf8(buttons[i].second));
        EXPECT_FALSE(b->isDefault());
        if (i + 1 < buttons.size()) {
            // Qt's focus chain is circular, so this walk always finds a widget. Widgets without
            // Tab focus, such as labels, are skipped.
            QWidget* next = b->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
            EXPECT_EQ(next->objectName(), QString::fromLatin1(buttons[i + 1].first)) << buttons[i].first;
        }
    }
    // "&Sair" closes the list.
    QPointer<frmLstCliente> alive(f);
    Named<QPushButton>(f, "cmdSair")->click();
    ProcessEvents();
    EXPECT_TRUE(!alive || alive->IsUnloaded());
}

TEST_F(CustomerFormsTest, EmptyListDisablesTheRowCommands) {
    frmLstCliente* f = openList();
    // With no rows the label shows 0 of 0, and only the commands that need no current customer
    // stay on.
    EXPECT_EQ(Named<QLabel>(f, "pnlCliente_1")->text(), QStringLiteral("Cliente 0 de 0"));
    for (const char* b : {"cmdAlterar", "cmdRemover", "cmdVisualizar"}) EXPECT_FALSE(Named<QPushButton>(f, b)->isEnabled());
    EXPECT_TRUE(Named<QPushButton>(f, "cmdInserir")->isEnabled());
    EXPECT_TRUE(Named<QPushButton>(f, "cmdSair")->isEnabled());
}

TEST_F(CustomerFormsTest, CommandsOpenTheEditorWithTheirModeAndTheCurrentCustomer) {
    addCustomer(1, 10, "Primeiro");
    addCustomer(2, 20, "Segundo");
    // Any window opened as frmCliente from here on is the recorder, which stores gOperacao and the
    // parameters instead of showing an editor.
    RecordingForm::RegisterAs(QStringLiteral("frmCliente"));
    frmLstCliente* f = openList();
    auto* grid = Named<QTableView>(f, "dtgClientes");
    // Row 1 is customer id 2, code 20; Alterar and Visualizar must both pass that id.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    Named<QPushButton>(f, "cmdAlterar")->click();
    EXPECT_EQ(grid->currentIndex().row(), 1) << "the chosen customer stays chosen";
    Named<QPushButton>(f, "cmdInserir")->click();
    // The row is chosen again before Visualizar, so its call does not depend on where the insert
    // left the grid.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    Named<QPushButton>(f, "cmdVisualizar")->click();

    const auto& calls = RecordingForm::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operacao, "Alterar");
    EXPECT_EQ(calls[0].args, QVariantList{2});
    EXPECT_EQ(calls[1].operacao, "Inserir");
    // Inserir passes -1 and no customer id.
    EXPECT_EQ(calls[1].args, QVariantList{-1});
    EXPECT_EQ(calls[2].operacao, "Visualizar");
    EXPECT_EQ(calls[2].args, QVariantList{2});
}

TEST_F(CustomerFormsTest, RemoveAnsweredYesRemovesTheCustomerAcrossFiveTablesAndNoNothing) {
    fiveTablesOfTwoCustomers();
    frmLstCliente* f = openList();
    auto* grid = Named<QTableView>(f, "dtgClientes");
    // Counted in this order: customers, contracts, guide headers, guide lines, special-service
    // lines.
    const auto counts = [&] {
        return std::vector<int64_t>{count("SELECT Count(*) FROM Tbl_Cliente"), count("SELECT Count(*) FROM Tbl_Contrato"),
                                    count("SELECT Count(*) FROM Tbl_Cab"), count("SELECT Count(*) FROM Tbl_Linha"),
                                    count("SELECT Count(*) FROM Tbl_Linha_ServicoEspecial")};
    };
    ASSERT_EQ(counts(), (std::vector<int64_t>{2, 2, 2, 3, 5}));

    // The queued answer is what the confirmation box returns; vbNo must leave every table
    // untouched.
    script_->answers = {core::dialogs::vbNo};
    Named<QPushButton>(f, "cmdRemover")->click();
    ASSERT_EQ(script_->messages.size(), 1);
    // The question ends with the current customer's code and name, separated by two CR/LF pairs.
    EXPECT_EQ(script_->messages[0].text,
              QStringLiteral("Ao remover um Cliente remove também as Guias desse Cliente. Quer mesmo remover o Cliente ?"
                             "\r\n\r\nCliente 10 - Primeiro"));
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Cliente Expedidor"));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Question);
    EXPECT_EQ(counts(), (std::vector<int64_t>{2, 2, 2, 3, 5}));
    // The mode is set to Remover even when the answer is No.
    EXPECT_EQ(Module1::gOperacao, "Remover");

    grid->setCurrentIndex(grid->model()->index(0, 1));
    script_->answers = {core::dialogs::vbYes};
    Named<QPushButton>(f, "cmdRemover")->click();
    // Customer 1's rows go from every table, and the list is queried again, as the label shows.
    EXPECT_EQ(counts(), (std::vector<int64_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Cliente WHERE Id_Cliente = 1"), 0);
    EXPECT_EQ(Named<QLabel>(f, "pnlCliente_1")->text(), QStringLiteral("Cliente 1 de 1"));
}

TEST_F(CustomerFormsTest, ARemovalTheDatabaseRefusesRemovesNothingAndSaysSo) {
    fiveTablesOfTwoCustomers();
    // The trigger makes every delete on Tbl_Contrato fail with ABORT, so the removal fails
    // partway.
    exec("CREATE TRIGGER recusa BEFORE DELETE ON Tbl_Contrato BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    frmLstCliente* f = openList();
    script_->answers = {core::dialogs::vbYes};
    Named<QPushButton>(f, "cmdRemover")->click();
    // Two messages appear: the confirmation, then the failure with a critical icon.
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_TRUE(script_->messages[1].text.startsWith(QStringLiteral("Não foi possível remover o Cliente.")));
    EXPECT_EQ(script_->messages[1].icon, core::dialogs::Icon::Critical);
    // The guide headers and special-service lines keep all their rows, so the failed removal
    // leaves the guides as they were. The label still counts both customers.
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Cab"), 2);
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Linha_ServicoEspecial"), 5);
    EXPECT_EQ(Named<QLabel>(f, "pnlCliente_1")->text(), QStringLiteral("Cliente 1 de 2"));
}

TEST_F(CustomerFormsTest, InsertingThroughTheRealEditorShowsTheNewCustomerInTheList) {
    frmLstCliente* f = openList();
    // The click returns only once the editor is done, so a zero-delay timer is how the test acts
    // inside it. The timer fires when the editor's event loop runs. An ASSERT here only returns
    // from the lambda.
    QTimer::singleShot(0, [] {
        auto* e = static_cast<frmCliente*>(shell::IfLoaded(QStringLiteral("frmCliente")));
        ASSERT_NE(e, nullptr);
        EnterNewCustomerAndSave(e);
    });
    Named<QPushButton>(f, "cmdInserir")->click();
    // After the editor saves, the list shows the new customer without any further action.
    EXPECT_EQ(Named<QLabel>(f, "pnlCliente_1")->text(), QStringLiteral("Cliente 1 de 1"));
    EXPECT_EQ(vb::CStr(scalar("SELECT Nome FROM Tbl_Cliente WHERE Id_Cliente = 1")), "Nova Empresa");
}

TEST_F(CustomerFormsTest, NewCustomerEditor) {
    frmCliente* e = openEditor("Inserir", -1);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Cliente Expedidor e Contratos"));
    EXPECT_TRUE(Named<QLineEdit>(e, "txtCodCliente")->isEnabled());
    // A new customer starts with option 0 in both groups and an empty, enabled contract code. The
    // credential stays off until JPP is ticked.
    EXPECT_TRUE(Named<QRadioButton>(e, "optTipoCliente_0")->isChecked());
    EXPECT_TRUE(Named<QRadioButton>(e, "optTipoContrato_0")->isChecked());
    EXPECT_TRUE(Named<QLineEdit>(e, "txtCodContrato")->isEnabled());
    EXPECT_TRUE(Named<QLineEdit>(e, "txtCodContrato")->text().isEmpty());
    EXPECT_FALSE(Named<QLineEdit>(e, "txtCodCredencial")->isEnabled());
    // Limits of the boxes.
    const std::vector<std::pair<const char*, int>> limits = {
        {"txtCodCliente", 9}, {"txtNome", 60}, {"txtMorada", 50}, {"txtLocalidade", 25}, {"txtCP4", 4},
        {"txtCP3", 3}, {"txtLocalidadePostal", 25}, {"txtNif", 9}, {"txtCodContrato", 9},
        {"txtDescContrato", 10}, {"txtCodCredencial", 7}};
    for (const auto& [name, limit] : limits) EXPECT_EQ(Named<QLineEdit>(e, name)->maxLength(), limit) << name;
    auto* obs = Named<QPlainTextEdit>(e, "txtObservacoes");
    // Pasting 300 characters leaves 230, the observation box's limit.
    QGuiApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
    obs->paste();
    EXPECT_EQ(obs->toPlainText().size(), 230) << "a paste takes what fits";

    // Digits only in the numeric boxes, as typed.
    e->show();
    // The window must be shown and active so the typed key events reach the focused box; "1a2"
    // leaves "12".
    QApplication::setActiveWindow(e);
    for (const char* name : {"txtCodCliente", "txtNif", "txtCP4", "txtCodContrato"}) {
        QLineEdit* b = Named<QLineEdit>(e, name);
        b->setFocus();
        TypeText(b, QStringLiteral("1a2"));
        EXPECT_EQ(b->text(), QStringLiteral("12")) << name;
    }

    // JPP box: ticked enables the credential, unticked clears and disables it.
    auto* jpp = Named<QCheckBox>(e, "chkJpp");
    // Unticking JPP both clears the credential and disables it, so no hidden credential is left to
    // save.
    jpp->setChecked(true);
    EXPECT_TRUE(Named<QLineEdit>(e, "txtCodCredencial")->isEnabled());
    Named<QLineEdit>(e, "txtCodCredencial")->setText(QStringLiteral("1234567"));
    jpp->setChecked(false);
    EXPECT_FALSE(Named<QLineEdit>(e, "txtCodCredencial")->isEnabled());
    EXPECT_TRUE(Named<QLineEdit>(e, "txtCodCredencial")->text().isEmpty());

    // Cash payment: the contract fields are disabled but keep their text.
    Named<QLineEdit>(e, "txtCodContrato")->setText(QStringLiteral("100"));
    // Option 1 (cash) disables the contract box and JPP but keeps the typed contract code. Option
    // 0 enables the box again with that text.
    Named<QRadioButton>(e, "optTipoCliente_1")->setChecked(true);
    EXPECT_FALSE(Named<QLineEdit>(e, "txtCodContrato")->isEnabled());
    EXPECT_FALSE(jpp->isEnabled());
    EXPECT_EQ(Named<QLineEdit>(e, "txtCodContrato")->text(), QStringLiteral("100"));
    Named<QRadioButton>(e, "optTipoCliente_0")->setChecked(true);
    EXPECT_TRUE(Named<QLineEdit>(e, "txtCodContrato")->isEnabled());
}

TEST_F(CustomerFormsTest, ValidarShowsTheFirstRefusalAndFocusesItsBox) {
    addCustomer(1, 7, "Sete");
    frmCliente* e = openEditor("Inserir", -1);
    e->show();
    QApplication::setActiveWindow(e);
    // "007" is refused because stored code 7 exists, so the comparison is by value. The message
    // quotes the code as typed.
    Named<QLineEdit>(e, "txtCodCliente")->setText(QStringLiteral("007"));
    Named<QLineEdit>(e, "txtNome")->setText(QStringLiteral("Outro"));
    Named<QLineEdit>(e, "txtNif")->setText(QStringLiteral("501234567"));
    EXPECT_FALSE(e->Validar());
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("Já existe um Cliente com o Código 007."));
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Cliente Expedidor"));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Exclamation);
    EXPECT_EQ(e->focusWidget(), Named<QLineEdit>(e, "txtCodCliente"));

    Named<QLineEdit>(e, "txtCodCliente")->setText(QStringLiteral("8"));
    // Once the code is free, the next refusal is the empty contract code. Only one refusal is
    // shown per call, and its box gets the focus.
    EXPECT_FALSE(e->Validar());
    EXPECT_EQ(script_->messages.back().text, QStringLiteral("Terá de preencher o Código de Contrato"));
    EXPECT_EQ(script_->messages.back().icon, core::dialogs::Icon::Information);
    EXPECT_EQ(e->focusWidget(), Named<QLineEdit>(e, "txtCodContrato"));
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Cliente"), 1) << "nothing saved";
}

// "&Gravar" with a postal code the clerk typed that is not 4 and 3 digits:
// the message names the box, the cursor is put in it, nothing is written and
// the editor stays open. A stored code of another length ("47123") is shown
// as it is and, left alone, stored again as it is, never as another code.
TEST_F(CustomerFormsTest, GravarRefusesAPostalCodeNotOfFourAndThreeDigits) {
    const QString first =
        QStringLiteral("O Código Postal terá de ter 4 algarismos antes do traço (ou ficar em branco).");
    const QString second =
        QStringLiteral("O Código Postal terá de ter 3 algarismos depois do traço (ou ficar em branco).");
    struct Case {
        const char* mode;
        const char* cp4;  // typed over what the box shows; nullptr: left as shown
        const char* cp3;
        const char* refusedBox;  // nullptr: saved
        QString message;
    };
    // The case that saves must stay last: it renames the customer, and every refused case checks
    // the name is still "Empresa".
    const Case cases[] = {
        {"Inserir", "47", "123", "txtCP4", first},
        {"Inserir", "4700", "12", "txtCP3", second},
        {"Inserir", "4700", "", "txtCP3", second},
        {"Alterar", "47", "123", "txtCP4", first},
        {"Alterar", "4700", "12", "txtCP3", second},
        {"Alterar", nullptr, nullptr, nullptr, QString()},
    };
    addCustomerWithContract(1, 55, "Empresa", 100);
    // The stored code has five digits. The editor splits it into the first four and the rest, so
    // the Alterar cases start from "4712" and "3".
    exec("UPDATE Tbl_Cliente SET Cod_Postal = '47123'");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.cp4 ? c.cp4 : "(as shown)") + "-" + (c.cp3 ? c.cp3 : ""));
        script_->messages.clear();
        const bool inserting = std::string(c.mode) == "Inserir";
        frmCliente* e = openEditor(c.mode, inserting ? -1 : 1);
        e->show();
        QApplication::setActiveWindow(e);
        auto* cp4 = Named<QLineEdit>(e, "txtCP4");
        auto* cp3 = Named<QLineEdit>(e, "txtCP3");
        if (!inserting) {
            EXPECT_EQ(cp4->text(), QStringLiteral("4712"));
            EXPECT_EQ(cp3->text(), QStringLiteral("3"));
        }
        // A nullptr in the case leaves that box as the editor filled it. Otherwise the box is
        // cleared and the text typed key by key, so the digit filter applies.
        for (auto [box, typed] : {std::pair{cp4, c.cp4}, std::pair{cp3, c.cp3}}) {
            if (!typed) continue;
            box->setFocus();
            box->clear();
            TypeText(box, QString::fromUtf8(typed));
            EXPECT_EQ(box->text(), QString::fromUtf8(typed));
        }
        // The focus moves away before saving, so the focus check afterwards sees where the refusal
        // put the cursor, not where typing left it.
        Named<QLineEdit>(e, "txtNome")->setFocus();
        QPointer<frmCliente> alive(e);
        if (inserting) EnterNewCustomerAndSave(e);
        else {
            Named<QLineEdit>(e, "txtNome")->setText(QStringLiteral("Nome Novo"));
            // cmdCom_0 is "&Gravar". The untouched code "4712"-"3" must be stored back as "47123",
            // not padded or refused.
            Named<QPushButton>(e, "cmdCom_0")->click();
        }
        ProcessEvents();
        if (!c.refusedBox) {
            EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
            EXPECT_EQ(vb::CStr(scalar("SELECT Cod_Postal FROM Tbl_Cliente WHERE Id_Cliente = 1")), "47123");
            EXPECT_EQ(vb::CStr(scalar("SELECT Nome FROM Tbl_Cliente WHERE Id_Cliente = 1")), "Nome Novo");
            continue;
        }
        ASSERT_EQ(script_->messages.size(), 1);
        EXPECT_EQ(script_->messages[0].text, c.message);
        EXPECT_EQ(script_->messages[0].title, QStringLiteral("Cliente Expedidor"));
        EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Information);
        ASSERT_TRUE(alive) << "the editor stays open";
        EXPECT_EQ(e->focusWidget(), Named<QLineEdit>(e, c.refusedBox));
        EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Cliente"), 1) << "nothing written";
        EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Contrato"), 1) << "nothing written";
        // Nothing is written: the stored code and name are unchanged after the refusal.
        EXPECT_EQ(vb::CStr(scalar("SELECT Cod_Postal || '/' || Nome FROM Tbl_Cliente")), "47123/Empresa");
        // The refused editor stays open, so it is closed before the next case opens one.
        e->Unload();
        ProcessEvents();
    }
}

TEST_F(CustomerFormsTest, ExistingCustomerFillsTheBoxesAndAlterarKeepsTheCodeDisabled) {
    // The stored "40001" shows as "4000" and "1". Of the two contracts, the editor shows contract
    // 100, not contract 90, which was added with false.
    addCustomer(1, 55, "Empresa", 0, 2, "40001");  // a code of five digits is shown as it is stored
    addContract(1, 90, "Velho", false);
    addContract(1, 100, "Geral", true, vb::DateSerial(2024, 1, 15), true, "7654321");
    frmCliente* e = openEditor("Alterar", 1);
    EXPECT_EQ(Named<QLineEdit>(e, "txtCodCliente")->text(), QStringLiteral("55"));
    EXPECT_FALSE(Named<QLineEdit>(e, "txtCodCliente")->isEnabled());
    EXPECT_EQ(Named<QLineEdit>(e, "txtNome")->text(), QStringLiteral("Empresa"));
    EXPECT_EQ(Named<QLineEdit>(e, "txtCP4")->text(), QStringLiteral("4000"));
    EXPECT_EQ(Named<QLineEdit>(e, "txtCP3")->text(), QStringLiteral("1"));
    EXPECT_TRUE(Named<QRadioButton>(e, "optTipoContrato_2")->isChecked());
    EXPECT_EQ(Named<QLineEdit>(e, "txtCodContrato")->text(), QStringLiteral("100"));
    EXPECT_EQ(Named<QLineEdit>(e, "txtDescContrato")->text(), QStringLiteral("Geral"));
    EXPECT_TRUE(Named<QCheckBox>(e, "chkJpp")->isChecked());
    EXPECT_EQ(Named<QLineEdit>(e, "txtCodCredencial")->text(), QStringLiteral("7654321"));
    // The stored credential is shown with JPP ticked, but its box stays disabled until JPP is
    // changed.
    EXPECT_FALSE(Named<QLineEdit>(e, "txtCodCredencial")->isEnabled()) << "shown, not yet editable";
    EXPECT_TRUE(Named<QPushButton>(e, "cmdCom_0")->isEnabled());

    // Switching to cash and back re-enables the contract fields, but must not re-enable the code
    // of a stored customer.
    Named<QRadioButton>(e, "optTipoCliente_1")->setChecked(true);
    Named<QRadioButton>(e, "optTipoCliente_0")->setChecked(true);
    EXPECT_FALSE(Named<QLineEdit>(e, "txtCodCliente")->isEnabled()) << "a stored customer keeps its code";
}

TEST_F(CustomerFormsTest, CashCustomerShowsNoContractAndViewModeChangesNothing) {
    addCustomer(1, 55, "Empresa", 1);
    // A cash customer's contract row, even an active one, is not shown: the contract box stays
    // empty and disabled.
    addContract(1, 777777777, "A Pronto", true);
    frmCliente* e = openEditor("Visualizar", 1);
    EXPECT_TRUE(Named<QRadioButton>(e, "optTipoCliente_1")->isChecked());
    EXPECT_TRUE(Named<QLineEdit>(e, "txtCodContrato")->text().isEmpty());
    EXPECT_FALSE(Named<QLineEdit>(e, "txtCodContrato")->isEnabled());
    EXPECT_FALSE(Named<QPushButton>(e, "cmdCom_0")->isEnabled());
    // View mode disables the three frames and Gravar; only Sair stays usable.
    for (const char* frame : {"Frame2", "Frame3", "frmContrato"}) EXPECT_FALSE(Named<QGroupBox>(e, frame)->isEnabled()) << frame;
    EXPECT_TRUE(Named<QPushButton>(e, "cmdCom_1")->isEnabled());
}

TEST_F(CustomerFormsTest, EditorKeysTabOrderAndEscape) {
    frmCliente* e = openEditor("Inserir", -1);
    EXPECT_EQ(Named<QPushButton>(e, "cmdCom_0")->text(), QStringLiteral("&Gravar"));
    EXPECT_EQ(Named<QPushButton>(e, "cmdCom_1")->text(), QStringLiteral("&Sair"));
    EXPECT_FALSE(Named<QPushButton>(e, "cmdCom_0")->isDefault()) << "Enter never saves by accident";
    const std::vector<const char*> order = {"txtCodCliente", "txtNome", "txtMorada", "txtLocalidade", "txtCP4",
                                            "txtCP3", "txtLocalidadePostal", "txtNif", "txtObservacoes"};
    // The next box Tab reaches.
    const auto next = [](QWidget* w) {
        // The do-while always moves at least one step. Disabled widgets are skipped as well,
        // because in Inserir mode the credential box is off and Tab passes over it.
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled());
        return w;
    };
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(next(Named<QWidget>(e, order[i]))->objectName(), QString::fromLatin1(order[i + 1])) << order[i];

    QPointer<frmCliente> alive(e);
    e->show();
    QApplication::setActiveWindow(e);
    Named<QLineEdit>(e, "txtNome")->setFocus();
    // Esc closes the editor the same way "&Sair" does.
    PressKey(Named<QLineEdit>(e, "txtNome"), Qt::Key_Escape);
    ProcessEvents();
    EXPECT_TRUE(!alive || alive->IsUnloaded()) << "Esc leaves as \"&Sair\"";
}

// A text dragged from another program into a box of the editor that limits
// its text: every such box answers the drag as it takes the text, so that
// the other program never deletes what the box did not take.
TEST_F(CustomerFormsTest, DragsIntoTheEditorsLimitedBoxesLoseNothing) {
    frmCliente* e = openEditor("Inserir", -1);
    e->show();
    QApplication::setActiveWindow(e);
    // JPP is ticked first so the credential box is enabled and takes part in the drags.
    Named<QCheckBox>(e, "chkJpp")->setChecked(true);
    QStringList tried = DragIntoEveryLimitedBox(e);
    // The names are sorted so the check does not depend on the order the helper visits the boxes.
    tried.sort();
    EXPECT_EQ(tried.join(' ').toStdString(),
              "txtCP3 txtCP4 txtCodCliente txtCodContrato txtCodCredencial txtDescContrato txtLocalidade "
              "txtLocalidadePostal txtMorada txtNif txtNome");
    e->Unload();
}

// Delete and Backspace, with the text the window system gives them, work in
// every number box of the editor, and Ctrl+Z takes them back; an input
// method's commit (a dead key's "á") is taken as typed keys are.
TEST_F(CustomerFormsTest, NumberBoxesTakeTheEditingKeysAndOnlyTheirCharactersCommitted) {
    frmCliente* e = openEditor("Inserir", -1);
    e->show();
    // JPP is ticked before the helper runs, yet the credential box is not among the boxes it
    // reports.
    Named<QCheckBox>(e, "chkJpp")->setChecked(true);
    QStringList tried = EditEveryNumberBox(e);
    tried.sort();
    EXPECT_EQ(tried.join(' ').toStdString(), "txtCP3 txtCP4 txtCodCliente txtCodContrato txtNif");
    e->Unload();
}
