// The program run by a clerk whose account can read the data folder but not
// write it: the folder and database of another account (755 and 644). The
// database keeps the write-ahead log, whose files SQLite must make in that
// folder, so nothing of the database can be read or written. Every window
// that reads or saves says so, with that cause, once: a list never looks
// like an empty database, a save never asks to be tried again, and a command
// whose opening could not read opens no window.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <filesystem>
#include <memory>
#include "shell/list_form.h"

#include "../customers/lists_fixture.h"
#include "../linedialog/line_fixture.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "core/Module1_core.h"
#include "guideform/guide_draft.h"
#include "maintenance/frmImportacao.h"
#include "selectlist/frmDoSelect.h"
#include "shell/forms.h"
#include "unwritable_folder.h"

namespace fs = std::filesystem;

namespace {

// Messages as one text, for comparing and for showing what differs.
std::string Texts(const QStringList& messages) { return messages.join(QStringLiteral("\n| ")).toStdString(); }

// The data layer's sentence of a database file that cannot be written.
QString FolderText() { return QString::fromUtf8(ado::CauseText(ado::Cause::FolderReadOnly)); }

class ReadOnlyFolderTest : public ListsTest {
protected:
    ReadOnlyFolderTest() {
        addThreeCustomersOfOneGuideEach();
        EXPECT_TRUE(Module1::Main());
        conn()->Close();  // nothing of the folder stays open
        script_->messages.clear();
        folder_ = std::make_unique<testsupport::UnwritableFolder>(dir_.path());
    }
    ~ReadOnlyFolderTest() override { folder_.reset(); }

    // The texts of the messages shown so far, and forgets them.
    QStringList takeMessages() {
        const QStringList texts = messageTexts();
        script_->messages.clear();
        return texts;
    }

    std::unique_ptr<testsupport::UnwritableFolder> folder_;
};

}  // namespace

// Each list, opened from the menu, says in a message and over its empty grid
// that it could not be read, that this does not mean that there are no
// records, and why; the customer list's status says so instead of "Cliente
// 0 de 0". Activated again (also when the message closes) it reads again and
// the same failure is not told again.
TEST_F(ReadOnlyFolderTest, AListThatCannotBeReadSaysSoWithItsCauseOnce) {
    struct Case {
        const char* menu;
        const char* form;
        const char* grid;
        QString said;
        const char* status;  // the status bar's first panel, when the list has one
    };
    const QString cause = FolderText();
    const Case cases[] = {
        {"mnuCliente", "frmLstCliente", "dtgClientes",
         QStringLiteral("Não foi possível ler a lista de Clientes da base de dados. A lista fica vazia, mas isso não "
                        "quer dizer que não existam clientes.\r\n") +
             cause,
         "pnlCliente_1"},
        {"mnulstCorre", "frmLista", "dtgGuia",
         QStringLiteral("Não foi possível ler a lista de Guias da base de dados. A lista fica vazia, mas isso não "
                        "quer dizer que não existam guias.\r\n") +
             cause,
         nullptr},
        {"mnuRelatGuias", "frmDataGrid", "DataGrid1",
         QStringLiteral("Não foi possível ler o relatório da base de dados. A lista fica vazia, mas isso não quer "
                        "dizer que não existam guias.\r\n") +
             cause,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        MDICorre::Instance()->MenuItem(QString::fromLatin1(c.menu))->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !script_->messages.isEmpty(); }));
        ProcessEvents();
        EXPECT_EQ(Texts(takeMessages()), Texts({c.said}));
        shell::QuillarForm* f = shell::IfLoaded(QString::fromLatin1(c.form));
        ASSERT_TRUE(f);
        EXPECT_EQ(Named<QTableView>(f, c.grid)->model()->rowCount(), 0);
        if (c.status) {
            EXPECT_EQ(Named<QLabel>(f, c.status)->text(),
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
    }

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

// "Nova Doro", a stored guide, the settings, the selection list and the line
// dialog read what they show before they open: each tells the cause once and
// opens no window. A customer's save, the compaction, the backup and the
// import name the same cause, once.
TEST_F(ReadOnlyFolderTest, EveryWindowNamesTheCauseOnceAndOpensNothingItCouldNotRead) {
    const QString cause = FolderText();
    testsupport::TempDir elsewhere;  // made by this clerk: a backup may go there
    const std::string backup = elsewhere.file("copia.mdb");
    const std::string source = elsewhere.file("Tarvelas200_5_3_14.mdb");
    fs::copy_file(std::string(OQ_FIXTURES_DIR "/import/Tarvelas200_5_3_14.mdb"), source);
    struct Case {
        const char* what;
        std::function<void()> command;
        QStringList said;
        const char* form;  // a window that must not open; nullptr: none
    };
    const std::vector<Case> cases = {
        {"Nova Doro", [] { MDICorre::Instance()->tlbPrin_ButtonClick(QStringLiteral("insCorres")); }, {cause},
         "frmCorresRes"},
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
        {"the settings", [] { MDICorre::Instance()->MenuItem(QStringLiteral("mnuOptions"))->trigger(); }, {cause},
         "frmConfiguracao"},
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
        {"a new customer's save",
         [] {
             QTimer::singleShot(0, [] {
                 QWidget* editor = shell::IfLoaded(QStringLiteral("frmCliente"));
                 ASSERT_TRUE(editor);
                 EnterNewCustomerAndSave(editor);
                 EXPECT_TRUE(shell::IfLoaded(QStringLiteral("frmCliente"))) << "nothing was saved: it stays open";
                 static_cast<shell::QuillarForm*>(editor)->Unload();
             });
             Module1::gOperacao = "Inserir";  // as the customer list's "&Inserir" opens it
             shell::ShowModal(QStringLiteral("frmCliente"), {-1});
         },
         {QStringLiteral("Não foi possível gravar o Cliente Expedidor.\r\n") + cause}, nullptr},
        {"the compaction", [] { MDICorre::Instance()->MenuItem(QStringLiteral("mnuCompact"))->trigger(); },
         {QStringLiteral("Processo de compactação abortado !\r\n") + cause}, nullptr},
        {"the backup",
         [&] {
             script_->files.push_back(QString::fromStdString(backup));
             MDICorre::Instance()->MenuItem(QStringLiteral("mnuSeguranças"))->trigger();
             EXPECT_FALSE(fs::exists(backup));
         },
         {QStringLiteral("Erro durante a copia da base de dados!\r") + cause}, nullptr},
        {"the import",
         [&] {
             auto* f = shell::Instance<frmImportacao>();
             f->SetFolder(QString::fromStdString(elsewhere.path().string()));
             f->File1_Click(QStringLiteral("Tarvelas200_5_3_14.mdb"));
             Named<QComboBox>(f, "cmbVersao")->setCurrentIndex(6);
             Named<QPushButton>(f, "cmdImporta")->click();
             f->Unload();
         },
         {QStringLiteral("A acção de Importação irá remover a informação que se encontra atualmente na Base de "
                         "Dados. Deseja continuar?"),
          cause, QStringLiteral("A importação da Base de Dados falhou.")},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool opened = false;
        if (c.form) {
            // A window that opens anyway is seen, and closed, while it is shown.
            QTimer::singleShot(0, [&] {
                if (shell::QuillarForm* f = shell::IfLoaded(QString::fromLatin1(c.form)); f && f->isVisible()) {
                    opened = true;
                    f->Unload();
                }
            });
        }
        c.command();
        ProcessEvents();
        EXPECT_EQ(Texts(takeMessages()), Texts(c.said));
        EXPECT_FALSE(opened);
        if (c.form) {
            EXPECT_FALSE(shell::IfLoaded(QString::fromLatin1(c.form)));
        }
        shell::UnloadAll();
        ProcessEvents();
    }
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
