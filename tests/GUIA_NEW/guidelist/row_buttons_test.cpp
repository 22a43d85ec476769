// The row commands of the two lists ("&Alterar", "&Remover", "&Visualizar")
// act on the record the clerk chose: also when the click lands on a list that
// is not the active window (activating it queries the list again between the
// press and the release), and when the record was removed meanwhile by
// another connection.
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../customers/lists_fixture.h"
#include "../key_script.h"
#include "app/MDICorre.h"
#include "core/Module1_core.h"
#include "core/dialogs.h"
#include "shell/forms.h"
#include "core/recordset_model.h"
#include "vb/convert.h"

namespace {

enum class Command { Alterar, Remover, Visualizar };

// One list as the tests drive it.
struct ListDef {
    const char* form;
    const char* grid;
    const char* editor;                   // the form its Alterar/Visualizar open
    const char* buttons[3];               // Alterar, Remover, Visualizar
    const char* inserir;                  // the button that opens the form for a new record
    const char* keyField;                 // the field of a row's record key
    const char* keyTable;                 // where the key is stored
};

const ListDef kGuides{"frmLista", "dtgGuia", "frmCorresRes", {"cmdCom_1", "cmdCom_2", "cmdCom_3"}, "cmdCom_0",
                      "N_Req", "Tbl_Cab"};
const ListDef kCustomers{"frmLstCliente", "dtgClientes", "frmCliente", {"cmdAlterar", "cmdRemover", "cmdVisualizar"},
                         "cmdInserir", "Id_Cliente", "Tbl_Cliente"};

const char* Name(Command c) {
    switch (c) {
        case Command::Alterar: return "Alterar";
        case Command::Remover: return "Remover";
        case Command::Visualizar: return "Visualizar";
    }
    return "";
}

class RowButtonsTest : public ListsTest {
protected:
    // Three customers of one guide each; in both lists the record with key k
    // stands on row k - 1.
    RowButtonsTest() {
        addThreeCustomersOfOneGuideEach();
        RecordingForm::RegisterAs(QStringLiteral("frmCorresRes"));
        RecordingForm::RegisterAs(QStringLiteral("frmCliente"));
        MDICorre::Instance()->show();
        QApplication::setActiveWindow(MDICorre::Instance());
    }
    shell::QuillarForm* open(const ListDef& l) {
        auto* f = shell::ShowChild(QString::fromLatin1(l.form));
        ProcessEvents();
        return f;
    }
    static QTableView* grid(shell::QuillarForm* f, const ListDef& l) {
        return Named<QTableView>(f, l.grid);
    }
    static QPushButton* button(shell::QuillarForm* f, const ListDef& l, Command c) {
        return Named<QPushButton>(f, l.buttons[static_cast<int>(c)]);
    }
    static int32_t keyOfCurrentRow(shell::QuillarForm* f, const ListDef& l) {
        auto* model = static_cast<const core::RecordsetModel*>(grid(f, l)->model());
        return vb::CLng(model->Value(grid(f, l)->currentIndex().row(), QString::fromLatin1(l.keyField)));
    }
    static void chooseRow(shell::QuillarForm* f, const ListDef& l, int row) {
        grid(f, l)->setCurrentIndex(grid(f, l)->model()->index(row, 2));
    }
    // A click as the mouse gives it: the press activates the window, whose
    // query runs before the release.
    static void click(QPushButton* b) {
        QApplication::setActiveWindow(MDICorre::Instance());
        QTest::mousePress(b, Qt::LeftButton);
        ProcessEvents();
        QTest::mouseRelease(b, Qt::LeftButton);
        ProcessEvents();
    }
    // Another clerk removes a record (a guide without its lines and
    // services, as a removal leaves none).
    void removeElsewhere(const ListDef& l, int32_t key) {
        if (&l == &kGuides) {
            exec("DELETE FROM Tbl_Linha_ServicoEspecial WHERE N_Req = ?", {key});
            exec("DELETE FROM Tbl_Linha WHERE N_Req = ?", {key});
            exec("DELETE FROM Tbl_Cab WHERE N_Req = ?", {key});
        } else {
            exec("DELETE FROM Tbl_Contrato WHERE Id_Cliente = ?", {key});
            exec("DELETE FROM Tbl_Cliente WHERE Id_Cliente = ?", {key});
        }
    }
    int64_t stored(const ListDef& l, int32_t key) {
        return count(std::string("SELECT Count(*) FROM ") + l.keyTable + " WHERE " + l.keyField + " = ?", {key});
    }
};

}  // namespace

TEST_F(RowButtonsTest, AClickOnTheInactiveListActsOnTheChosenRow) {
    struct Case {
        const ListDef* list;
        Command command;
        int answer;              // to the removal question
        const char* named;       // what the removal question names
    };
    const Case cases[] = {
        {&kGuides, Command::Alterar, 0, nullptr},
        {&kGuides, Command::Visualizar, 0, nullptr},
        {&kGuides, Command::Remover, core::dialogs::vbNo, "Doro Nº 7 de 04-03-2025, Cliente 30 - Terceiro"},
        {&kCustomers, Command::Alterar, 0, nullptr},
        {&kCustomers, Command::Visualizar, 0, nullptr},
        {&kCustomers, Command::Remover, core::dialogs::vbNo, "Cliente 30 - Terceiro"},
        {&kGuides, Command::Remover, core::dialogs::vbYes, "Doro Nº 7"},
        {&kCustomers, Command::Remover, core::dialogs::vbYes, "Cliente 30 - Terceiro"},
    };
    for (const Case& c : cases) {
        const ListDef& l = *c.list;
        const ListDef& other = &l == &kGuides ? kCustomers : kGuides;
        SCOPED_TRACE(std::string(l.form) + " " + Name(c.command));
        RecordingForm::Calls().clear();
        script_->messages.clear();
        shell::QuillarForm* f = open(l);
        chooseRow(f, l, 2);
        // The clerk turns to the other list, and back with one click on a button.
        shell::QuillarForm* o = open(other);
        ASSERT_NE(MDICorre::Instance()->MdiArea()->activeSubWindow(), f->SubWindow());
        ASSERT_EQ(keyOfCurrentRow(f, l), 3);
        if (c.answer) script_->answers = {c.answer};
        click(button(f, l, c.command));

        EXPECT_EQ(MDICorre::Instance()->MdiArea()->activeSubWindow(), f->SubWindow()) << "the click activated it";
        if (c.command != Command::Remover) {
            ASSERT_EQ(RecordingForm::Calls().size(), 1u);
            const QVariantList expected = &l == &kGuides
                                              ? QVariantList{3, c.command == Command::Alterar ? 1 : 2}
                                              : QVariantList{3};
            EXPECT_EQ(RecordingForm::Calls()[0].args, expected);
            if (&l == &kCustomers) {
                EXPECT_EQ(RecordingForm::Calls()[0].operacao, Name(c.command));
            }
        } else {
            ASSERT_GE(script_->messages.size(), 1);
            EXPECT_TRUE(script_->messages[0].text.contains(QString::fromUtf8(c.named)))
                << script_->messages[0].text.toStdString();
            EXPECT_EQ(stored(l, 3), c.answer == core::dialogs::vbYes ? 0 : 1);
            EXPECT_EQ(stored(l, 1), 1);
            EXPECT_EQ(stored(l, 2), 1);
        }
        o->Unload();
        f->Unload();
        ProcessEvents();
    }
}

TEST_F(RowButtonsTest, TheChosenRowStaysChosenWhenTheListIsActivated) {
    for (const ListDef* l : {&kGuides, &kCustomers}) {
        SCOPED_TRACE(l->form);
        shell::QuillarForm* f = open(*l);
        chooseRow(f, *l, 1);
        shell::QuillarForm* o = open(l == &kGuides ? kCustomers : kGuides);
        MDICorre::Instance()->MdiArea()->setActiveSubWindow(f->SubWindow());
        ProcessEvents();
        EXPECT_EQ(keyOfCurrentRow(f, *l), 2);
        o->Unload();
        f->Unload();
        ProcessEvents();
    }
}

TEST_F(RowButtonsTest, ARecordRemovedMeanwhileIsSaidToBeGoneAndNothingOpens) {
    struct Case {
        const ListDef* list;
        Command command;
        const char* message;
    };
    const char* guideGone = "A Guia escolhida já não existe na base de dados";
    const char* customerGone = "O Cliente escolhido já não existe na base de dados";
    const Case cases[] = {
        {&kGuides, Command::Alterar, guideGone},        {&kGuides, Command::Visualizar, guideGone},
        {&kGuides, Command::Remover, guideGone},        {&kCustomers, Command::Alterar, customerGone},
        {&kCustomers, Command::Visualizar, customerGone}, {&kCustomers, Command::Remover, customerGone},
    };
    // Enough rows for a removal in every case.
    for (int32_t i = 4; i <= 6; ++i) {
        addCustomerWithContract(i, 10 * i, "Outro " + std::to_string(i), 100 * i);
        addGuide(i, 1, 10, 100, i - 2);
    }
    for (const Case& c : cases) {
        const ListDef& l = *c.list;
        SCOPED_TRACE(std::string(l.form) + " " + Name(c.command));
        RecordingForm::Calls().clear();
        script_->messages.clear();
        script_->answers = {core::dialogs::vbYes};
        shell::QuillarForm* f = open(l);
        const int rows = grid(f, l)->model()->rowCount();
        ASSERT_GE(rows, 2);
        chooseRow(f, l, rows - 1);
        const int32_t key = keyOfCurrentRow(f, l);
        removeElsewhere(l, key);
        const int64_t guides = count("SELECT Count(*) FROM Tbl_Cab");
        const int64_t customers = count("SELECT Count(*) FROM Tbl_Cliente");
        button(f, l, c.command)->click();
        ProcessEvents();

        ASSERT_EQ(script_->messages.size(), 1) << "no removal question";
        EXPECT_TRUE(script_->messages[0].text.startsWith(QString::fromUtf8(c.message)))
            << script_->messages[0].text.toStdString();
        EXPECT_TRUE(RecordingForm::Calls().empty()) << "nothing opened";
        EXPECT_EQ(grid(f, l)->model()->rowCount(), rows - 1) << "the list was queried again";
        EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Cab"), guides) << "nothing removed";
        EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Cliente"), customers) << "nothing removed";
        f->Unload();
        ProcessEvents();
    }
}

// "Inserir", "Alterar" and "Visualizar" open a form; when it closes, the
// list is read again and the record the clerk chose stays the current row,
// also when another clerk removed a record listed before it meanwhile (the
// row moves up, the record stays chosen), so that a "Remover" pressed next
// acts on it.
TEST_F(RowButtonsTest, TheChosenRecordStaysChosenAfterTheFormItOpenedCloses) {
    struct Case {
        const ListDef* list;
        const char* button;
        bool firstRemovedMeanwhile;
    };
    std::vector<Case> cases;
    for (const ListDef* l : {&kGuides, &kCustomers})
        for (const char* b : {l->inserir, l->buttons[static_cast<int>(Command::Alterar)],
                              l->buttons[static_cast<int>(Command::Visualizar)]})
            for (bool removed : {false, true}) cases.push_back({l, b, removed});
    // Enough rows for every removal.
    for (int32_t i = 4; i <= 6; ++i) {
        addCustomerWithContract(i, 10 * i, "Outro " + std::to_string(i), 100 * i);
        addGuide(i, i, 10 * i, 100 * i, 1);
    }
    for (const Case& c : cases) {
        const ListDef& l = *c.list;
        SCOPED_TRACE(std::string(l.form) + " " + c.button + (c.firstRemovedMeanwhile ? ", row 1 removed" : ""));
        RecordingForm::Calls().clear();
        shell::QuillarForm* f = open(l);
        QApplication::setActiveWindow(MDICorre::Instance());
        const auto* model = static_cast<const core::RecordsetModel*>(grid(f, l)->model());
        const int rows = model->rowCount();
        const int32_t first = vb::CLng(model->Value(0, QString::fromLatin1(l.keyField)));
        // The clerk goes down to the third row with the keyboard.
        grid(f, l)->setFocus();
        QTest::keyClick(grid(f, l), Qt::Key_Down);
        QTest::keyClick(grid(f, l), Qt::Key_Down);
        ASSERT_EQ(grid(f, l)->currentIndex().row(), 2);
        const int32_t chosen = keyOfCurrentRow(f, l);
        RecordingForm::WhileOpen() = [&] {
            if (c.firstRemovedMeanwhile) removeElsewhere(l, first);
        };
        click(Named<QPushButton>(f, c.button));

        ASSERT_EQ(RecordingForm::Calls().size(), 1u);
        EXPECT_EQ(keyOfCurrentRow(f, l), chosen);
        const int now = c.firstRemovedMeanwhile ? rows - 1 : rows;
        EXPECT_EQ(model->rowCount(), now) << "read again";
        if (&l == &kCustomers) {
            EXPECT_EQ(Named<QLabel>(f, "pnlCliente_1")->text().toStdString(),
                      QStringLiteral("Cliente %1 de %2").arg(c.firstRemovedMeanwhile ? 2 : 3).arg(now).toStdString());
        }
        RecordingForm::WhileOpen() = nullptr;
        f->Unload();
        ProcessEvents();
    }
}

// Space held on a focused "&Remover", delivered as a busy machine delivers
// it (each release would press the button again, each press answer the
// question, KeyScript): the list asks once, the question is still open when
// the key is let go and nothing is removed; a single short press then
// answers it at once, and removes the chosen record alone. The question is
// the program's own box (the Qt back end), as the clerk sees it.
TEST_F(RowButtonsTest, AHeldSpaceOnRemoverAsksOnceAndOnlyANewPressAnswers) {
    core::dialogs::SetBackend(nullptr);
    const std::pair<const ListDef*, const char*> cases[] = {{&kGuides, "A linha de produto será eliminada"},
                                                            {&kCustomers, "Ao remover um Cliente"}};
    for (const auto& [l, asks] : cases) {
        SCOPED_TRACE(l->form);
        const std::string all = std::string("SELECT Count(*) FROM ") + l->keyTable;
        const int64_t before = count(all);
        QPointer<shell::QuillarForm> f = open(*l);
        QApplication::setActiveWindow(MDICorre::Instance());
        chooseRow(f, *l, 0);
        const int32_t chosen = keyOfCurrentRow(f, *l);
        QPushButton* remover = button(f, *l, Command::Remover);
        remover->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == remover; }));
        QString question;
        int64_t whileOpen = -1;
        const bool ran = KeyScript()
                             .Hold(Qt::Key_Space, 50)
                             .Then([&] {
                                 auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                 question = box ? box->text() : QString();
                                 whileOpen = count(all);
                             })
                             .Tap(Qt::Key_Space)
                             .Run();
        EXPECT_TRUE(ran) << "the single press answered the question";
        EXPECT_TRUE(question.startsWith(QString::fromUtf8(asks))) << question.toStdString();
        EXPECT_EQ(whileOpen, before) << "nothing removed while the key was held";
        EXPECT_EQ(count(all), before - 1);
        EXPECT_EQ(stored(*l, chosen), 0) << "the chosen record removed";
        if (f) f->Unload();
        ProcessEvents();
    }
}
