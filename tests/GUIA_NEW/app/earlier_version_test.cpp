// The program started on a database of an earlier version: the earlier
// versions' Access file put where the settings name the live database (it
// has the very name). The clerk is told when the program starts, once, that
// the file is of an earlier version and what to do; every list, window and
// save then says the same, and nothing is written to the file.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../customers/lists_fixture.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "core/Module1_core.h"
#include "maintenance/frmImportacao.h"
#include "shell/forms.h"

namespace fs = std::filesystem;

namespace {

std::string Texts(const QStringList& messages) { return messages.join(QStringLiteral("\n| ")).toStdString(); }

std::string Fixture(const char* name) { return std::string(OQ_FIXTURES_DIR) + "/import/" + name; }

class EarlierVersionTest : public ListsTest {
protected:
    EarlierVersionTest() {
        conn()->Close();  // the database this program made is gone
        testsupport::WriteFile(dbPath(), earlier_);
    }
    ~EarlierVersionTest() override {
        // Nothing was written to the file, nor made beside it.
        EXPECT_EQ(testsupport::ReadFile(dbPath()), earlier_);
        for (const char* beside : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(dbPath() + beside)) << beside;
    }

    // The data layer's sentence, naming the file as the settings do.
    QString cause() const { return QString::fromUtf8(ado::CauseText(ado::Cause::EarlierVersion, dbPath())); }

    QStringList takeMessages() {
        const QStringList texts = messageTexts();
        script_->messages.clear();
        return texts;
    }

    const std::string earlier_ = testsupport::ReadFile(Fixture("Tarvelas200_5_3_13.mdb"));
};

}  // namespace

// At start the clerk reads, once, that the file is of an earlier version and
// what to do; the lists then say the same cause, never that the database
// holds no records or that what was typed is wrong.
TEST_F(EarlierVersionTest, TheStartSaysSoOnceAndEveryListSaysTheSame) {
    ASSERT_TRUE(Module1::Main());
    ASSERT_EQ(script_->messages.size(), 1);
    const core::dialogs::MessageRequest& m = script_->messages[0];
    EXPECT_EQ(m.text.toStdString(), cause().toStdString());
    EXPECT_TRUE(m.text.contains(QString::fromStdString(dbPath())));
    EXPECT_TRUE(m.text.contains(QStringLiteral("versão anterior")));
    EXPECT_TRUE(m.text.contains(QStringLiteral("nada foi gravado")));
    EXPECT_TRUE(m.text.contains(QStringLiteral("\"Importar\"")));
    EXPECT_EQ(m.title, QStringLiteral("Doro Quillaros"));
    EXPECT_EQ(m.icon, core::dialogs::Icon::Exclamation);
    EXPECT_TRUE(MDICorre::IfLoaded()->isVisible());
    script_->messages.clear();

    struct Case {
        const char* menu;
        const char* form;
        QString said;
    };
    const Case cases[] = {
        {"mnuCliente", "frmLstCliente",
         QStringLiteral("Não foi possível ler a lista de Clientes da base de dados. A lista fica vazia, mas isso não "
                        "quer dizer que não existam clientes.\r\n") +
             cause()},
        {"mnulstCorre", "frmLista",
         QStringLiteral("Não foi possível ler a lista de Guias da base de dados. A lista fica vazia, mas isso não "
                        "quer dizer que não existam guias.\r\n") +
             cause()},
        {"mnuRelatGuias", "frmDataGrid",
         QStringLiteral("Não foi possível ler o relatório da base de dados. A lista fica vazia, mas isso não quer "
                        "dizer que não existam guias.\r\n") +
             cause()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        MDICorre::Instance()->MenuItem(QString::fromLatin1(c.menu))->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !script_->messages.isEmpty(); }));
        ProcessEvents();
        EXPECT_EQ(Texts(takeMessages()), Texts({c.said}));
        shell::QuillarForm* f = shell::IfLoaded(QString::fromLatin1(c.form));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->findChild<QTableView*>()->model()->rowCount(), 0);
    }
    shell::UnloadAll();
    ProcessEvents();
}

// A new guide, the settings, a customer's save, the compaction, the backup
// and the import each name the same cause, once, and open no window.
TEST_F(EarlierVersionTest, EveryWindowAndSaveNamesTheSameCause) {
    EXPECT_TRUE(Module1::Main());
    script_->messages.clear();
    testsupport::TempDir elsewhere;
    const std::string backup = elsewhere.file("copia.mdb");
    fs::copy_file(Fixture("Tarvelas200_5_3_14.mdb"), elsewhere.file("Tarvelas200_5_3_14.mdb"));
    struct Case {
        const char* what;
        std::function<void()> command;
        QStringList said;
        const char* form;  // a window that must not open; nullptr: none
    };
    const std::vector<Case> cases = {
        {"Nova Doro", [] { MDICorre::Instance()->tlbPrin_ButtonClick(QStringLiteral("insCorres")); }, {cause()},
         "frmCorresRes"},
        {"the settings", [] { MDICorre::Instance()->MenuItem(QStringLiteral("mnuOptions"))->trigger(); }, {cause()},
         "frmConfiguracao"},
        {"a new customer's save",
         [] {
             QTimer::singleShot(0, [] {
                 QWidget* editor = shell::IfLoaded(QStringLiteral("frmCliente"));
                 ASSERT_TRUE(editor);
                 EnterNewCustomerAndSave(editor);
                 EXPECT_TRUE(shell::IfLoaded(QStringLiteral("frmCliente"))) << "nothing was saved: it stays open";
                 static_cast<shell::QuillarForm*>(editor)->Unload();
             });
             Module1::gOperacao = "Inserir";
             shell::ShowModal(QStringLiteral("frmCliente"), {-1});
         },
         {QStringLiteral("Não foi possível gravar o Cliente Expedidor.\r\n") + cause()}, nullptr},
        {"the compaction", [] { MDICorre::Instance()->MenuItem(QStringLiteral("mnuCompact"))->trigger(); },
         {QStringLiteral("Processo de compactação abortado !\r\n") + cause()}, nullptr},
        {"the backup",
         [&] {
             script_->files.push_back(QString::fromStdString(backup));
             MDICorre::Instance()->MenuItem(QStringLiteral("mnuSeguranças"))->trigger();
             EXPECT_FALSE(fs::exists(backup));
         },
         {QStringLiteral("Erro durante a copia da base de dados!\r") + cause()}, nullptr},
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
          cause(), QStringLiteral("A importação da Base de Dados falhou.")},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool opened = false;
        if (c.form) {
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
        shell::UnloadAll();
        ProcessEvents();
    }
}
