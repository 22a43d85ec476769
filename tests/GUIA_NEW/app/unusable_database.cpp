/*
 * Helpers for the tests of a database the program cannot use. ListsNotRead and
 * commandsNamingTheCause build tables of what to trigger and which messages must follow, each
 * naming the data layer's cause. openEachList and runEach drive those tables through the main
 * window and compare the messages shown, clearing the recorded list with takeMessages so that one
 * step's messages never count in the next. Windows that must not open are watched by zero-delay
 * timers, which fire once events are next processed, including inside a modal window the command
 * shows.
 */
#include "unusable_database.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <filesystem>

#include "app/MDICorre.h"
#include "core/Module1_core.h"
#include "maintenance/frmImportacao.h"
#include "shell/forms.h"

namespace fs = std::filesystem;

// Joining with a newline and a bar makes a failed comparison print each message on its own line.
// Comparing the joined texts also checks the count and the order of the messages.
std::string Texts(const QStringList& messages) { return messages.join(QStringLiteral("\n| ")).toStdString(); }

// The cause is appended after CRLF to each sentence. menu, form and grid name the objects that
// openEachList looks up.
std::vector<UnusableDatabaseTest::List> UnusableDatabaseTest::ListsNotRead(const QString& cause) {
    return {
        {"mnuCliente", "frmLstCliente", "dtgClientes",
         QStringLiteral("Não foi possível ler a lista de Clientes da base de dados. A lista fica vazia, mas isso não "
                        "quer dizer que não existam clientes.\r\n") +
             cause},
        {"mnulstCorre", "frmLista", "dtgGuia",
         QStringLiteral("Não foi possível ler a lista de Guias da base de dados. A lista fica vazia, mas isso não "
                        "quer dizer que não existam guias.\r\n") +
             cause},
        {"mnuRelatGuias", "frmDataGrid", "DataGrid1",
         QStringLiteral("Não foi possível ler o relatório da base de dados. A lista fica vazia, mas isso não quer "
                        "dizer que não existam guias.\r\n") +
             cause},
    };
}

void UnusableDatabaseTest::openEachList(const std::vector<List>& lists,
                                        const std::function<void(const List&, shell::QuillarForm*)>& then) {
    for (const List& c : lists) {
        SCOPED_TRACE(c.form);
        MDICorre::Instance()->MenuItem(QString::fromLatin1(c.menu))->trigger();
        // Waits for the first message, then ProcessEvents lets any further message arrive, so a
        // message told twice fails the comparison.
        ASSERT_TRUE(WaitUntil([&] { return !script_->messages.isEmpty(); }));
        ProcessEvents();
        EXPECT_EQ(Texts(takeMessages()), Texts({c.said}));
        shell::QuillarForm* f = shell::IfLoaded(QString::fromLatin1(c.form));
        ASSERT_TRUE(f);
        EXPECT_EQ(Named<QTableView>(f, c.grid)->model()->rowCount(), 0);
        // then is optional, and an empty function is skipped.
        if (then) then(c, f);
    }
}

std::vector<UnusableDatabaseTest::Command> UnusableDatabaseTest::commandsNamingTheCause(
    const QString& cause, const testsupport::TempDir& elsewhere) {
    const std::string backup = elsewhere.file("copia.mdb");
    const QString folder = QString::fromStdString(elsewhere.path().string());
    // The earlier version's file is copied into elsewhere so that the import has a file to select,
    // and the backup target is also placed in that folder.
    fs::copy_file(std::string(OQ_FIXTURES_DIR "/import/Tarvelas200_5_3_14.mdb"),
                  elsewhere.file("Tarvelas200_5_3_14.mdb"));
    return {
        {"Nova Doro", [] { MDICorre::Instance()->tlbPrin_ButtonClick(QStringLiteral("insCorres")); }, {cause},
         "frmCorresRes"},
        {"the settings", [] { MDICorre::Instance()->MenuItem(QStringLiteral("mnuOptions"))->trigger(); }, {cause},
         "frmConfiguracao"},
        {"a new customer's save",
         [] {
             // ShowModal below blocks, so this body runs inside its modal loop. It enters a new
             // customer and saves, checks that the failed save left the editor open, then unloads
             // the editor so that ShowModal returns.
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
         [this, backup] {
             // Queues the backup path as the scripted file choice that the backup command
             // receives.
             script_->files.push_back(QString::fromStdString(backup));
             MDICorre::Instance()->MenuItem(QStringLiteral("mnuSeguranças"))->trigger();
             // A failed backup must leave no file at the target.
             EXPECT_FALSE(fs::exists(backup));
         },
         {QStringLiteral("Erro durante a copia da base de dados!\r") + cause}, nullptr},
        {"the import",
         [folder] {
             auto* f = shell::Instance<frmImportacao>();
             f->SetFolder(folder);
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
}

void UnusableDatabaseTest::runEach(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        bool opened = false;
        if (c.form) {
            // A window that opens anyway is seen, and closed, while it is shown.
            QTimer::singleShot(0, [&] {
                // A form counts as opened only while it is visible. A form that is loaded but
                // hidden is caught afterwards by the IfLoaded check.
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
        // Unloading everything between commands keeps a window left over from one command from
        // affecting the next.
        shell::UnloadAll();
        ProcessEvents();
    }
}

// Takes the texts and then clears the recorded messages, so the next comparison sees only new
// ones.
QStringList UnusableDatabaseTest::takeMessages() {
    const QStringList texts = messageTexts();
    script_->messages.clear();
    return texts;
}
