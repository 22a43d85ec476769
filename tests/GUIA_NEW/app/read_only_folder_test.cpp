// The program run by a clerk whose account can read the data folder but not
// write it: the folder and database of another account (755 and 644). The
// database keeps the write-ahead log, whose files SQLite must make in that
// folder, so nothing of the database can be read or written. Every window
// that reads or saves says so, with that cause, once: a list never looks
// like an empty database, a save never asks to be tried again, and a command
// whose opening could not read opens no window.
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>

#include <memory>
#include <string_view>
#include "shell/list_form.h"

#include "../linedialog/line_fixture.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "guideform/guide_draft.h"
#include "selectlist/frmDoSelect.h"
#include "shell/forms.h"
#include "unusable_database.h"
#include "unwritable_folder.h"

namespace {

// The data layer's sentence of a database file that cannot be written.
QString FolderText() { return QString::fromUtf8(ado::CauseText(ado::Cause::FolderReadOnly)); }

class ReadOnlyFolderTest : public UnusableDatabaseTest {
protected:
    ReadOnlyFolderTest() {
        addThreeCustomersOfOneGuideEach();
        EXPECT_TRUE(Module1::Main());
        conn()->Close();  // nothing of the folder stays open
        script_->messages.clear();
        folder_ = std::make_unique<testsupport::UnwritableFolder>(dir_.path());
    }
    ~ReadOnlyFolderTest() override { folder_.reset(); }

    std::unique_ptr<testsupport::UnwritableFolder> folder_;
};

}  // namespace

// Each list, opened from the menu, says in a message and over its empty grid
// that it could not be read, that this does not mean that there are no
// records, and why; the customer list's status says so instead of "Cliente
// 0 de 0". Activated again (also when the message closes) it reads again and
// the same failure is not told again.
TEST_F(ReadOnlyFolderTest, AListThatCannotBeReadSaysSoWithItsCauseOnce) {
    openEachList(ListsNotRead(FolderText()), [&](const List& c, shell::QuillarForm* f) {
        if (std::string_view(c.form) == "frmLstCliente") {  // its status bar's first panel
            EXPECT_EQ(Named<QLabel>(f, "pnlCliente_1")->text(),
                      QStringLiteral("Não foi possível ler a lista de Clientes da base de dados."));
        }
        if (f->inherits("shell::ListForm")) {
            auto* notice = Named<QLabel>(f, "lblListaNaoLida");
            EXPECT_TRUE(notice->isVisible());
            EXPECT_EQ(notice->text(), QString(c.said).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

            // Activated again after another window: read again, not told again.
            QMdiArea* area = MDICorre::Instance()->MdiArea();
            area->activatePreviousSubWindow();
            ProcessEvents();
            area->setActiveSubWindow(f->SubWindow());
            ProcessEvents();
            EXPECT_TRUE(takeMessages().isEmpty());
            EXPECT_TRUE(notice->isVisible());
        }
    });

    // The folder's permissions mended, each list reads again when it is
    // activated, without being closed: its records shown, the notice gone.
    folder_.reset();
    for (const char* form : {"frmLstCliente", "frmLista"}) {
        SCOPED_TRACE(form);
        shell::QuillarForm* f = shell::IfLoaded(QString::fromLatin1(form));
        ASSERT_TRUE(f);
        QMdiArea* area = MDICorre::Instance()->MdiArea();
        area->activatePreviousSubWindow();
        ProcessEvents();
        area->setActiveSubWindow(f->SubWindow());
        ProcessEvents();
        EXPECT_TRUE(WaitUntil([&] { return f->findChild<QTableView*>()->model()->rowCount() == 3; }));
        EXPECT_FALSE(Named<QLabel>(f, "lblListaNaoLida")->isVisible());
    }
    EXPECT_TRUE(takeMessages().isEmpty());
}

// "Nova Doro", the guide list's "Inserir", a stored guide, the settings, the
// selection list and the line dialog read what they show before they open:
// each tells the cause once and opens no window. A customer's save, the
// compaction, the backup and the import name the same cause, once.
TEST_F(ReadOnlyFolderTest, EveryWindowNamesTheCauseOnceAndOpensNothingItCouldNotRead) {
    const QString cause = FolderText();
    testsupport::TempDir elsewhere;  // made by this clerk: a backup may go there
    runEach(commandsNamingTheCause(cause, elsewhere));
    runEach({
        {"the guide list's Inserir",
         [&] {
             auto* list = shell::ShowChild(QStringLiteral("frmLista"));
             ASSERT_TRUE(WaitUntil([&] { return !script_->messages.isEmpty(); }));
             ProcessEvents();
             script_->messages.clear();  // the list's own failure
             Named<QPushButton>(list, "cmdCom_0")->click();
             ProcessEvents();
             shell::UnloadAll();
         },
         {cause}, "frmCorresRes"},
        {"a stored guide to change", [] { shell::ShowModal(QStringLiteral("frmCorresRes"), {1, 1}); }, {cause},
         "frmCorresRes"},
        {"a stored guide to view", [] { shell::ShowModal(QStringLiteral("frmCorresRes"), {1, 2}); }, {cause},
         "frmCorresRes"},
        {"the selection list",
         [] {
             guideform::Selecao sel;
             frmDoSelect* list = shell::Instance<frmDoSelect>();
             list->RequestParam(0, QStringLiteral("0"), &sel);
             list->ShowModal();
         },
         {QStringLiteral("Não foi possível ler os clientes.\r\n") + cause}, "frmDoSelect"},
        {"the line dialog",
         [] {
             FakeHost host;
             host.guia = com::QueryRef<_cls_Guia_Cabecalho>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia_Cabecalho));
             EXPECT_FALSE(linedialog::AbreLinha(host, host.NovaLinha(), 0));
         },
         {cause}, "frmInCon"},
    });
}

namespace {

// The customer editor as it fails to load the customer the list chose (read
// an instant before, then removed, or the database no longer readable).
class EditorThatCannotLoad : public shell::QuillarForm {
public:
    static com::Error& Fault() {
        static com::Error e(0, "");
        return e;
    }
    void RequestParam(const QVariantList&) override { throw Fault(); }
};

}  // namespace

// An editor that could not load the chosen customer is not opened, and the
// clerk is told why: a customer removed meanwhile, or the database's cause.
TEST_F(ListsTest, AnEditorThatCannotLoadItsCustomerTellsWhyAndDoesNotOpen) {
    addCustomerWithContract(1, 10, "Primeiro", 100);
    shell::Register(QStringLiteral("frmCliente"), [] { return new EditorThatCannotLoad(); });
    struct Case {
        com::Error fault;
        QString said;
    };
    const Case cases[] = {
        {com::Error(ado::adErrNoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.",
                    "ADODB.Recordset"),
         QStringLiteral("O Cliente escolhido já não existe na base de dados: foi removido entretanto. A lista vai ser "
                        "actualizada.")},
        {com::Error(ado::E_FAIL, "attempt to write a readonly database", "Quillaros SQLite Provider", 1544),
         QStringLiteral("Não foi possível ler o Cliente.\r\n") + FolderText()},
    };
    MDICorre::Instance()->show();
    auto* list = static_cast<shell::ListForm*>(shell::ShowChild(QStringLiteral("frmLstCliente")));
    ASSERT_TRUE(WaitUntil([&] { return list->CurrentKey() == 1; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault.description());
        EditorThatCannotLoad::Fault() = c.fault;
        script_->messages.clear();
        Named<QPushButton>(list, "cmdAlterar")->click();
        ProcessEvents();
        EXPECT_EQ(Texts(messageTexts()), Texts({c.said}));
        EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmCliente")));
    }
}
