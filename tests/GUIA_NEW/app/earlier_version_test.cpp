// The program started on a database of an earlier version: the earlier
// versions' Access file put where the settings name the live database (it
// has the very name). The clerk is told when the program starts, once, that
// the file is of an earlier version and what to do; every list, window and
// save then says the same, and nothing is written to the file.
#include <filesystem>
#include <string>

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>

#include "app/MDICorre.h"
#include "maintenance/frmImportacao.h"
#include "vb/convert.h"
#include "app/Module1_start.h"
#include "shell/forms.h"
#include "unusable_database.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const char* name) { return std::string(OQ_FIXTURES_DIR) + "/import/" + name; }

class EarlierVersionTest : public UnusableDatabaseTest {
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

    // The data layer's sentence, naming the file as the settings do, and
    // the version its tables tell (5.3.13's file under its own name).
    QString cause() const {
        return QString::fromUtf8(
            ado::CauseText(ado::Cause::EarlierVersion, dbPath(), ado::FileVersions{"5.3.13", "5.3.13"}));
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
    EXPECT_TRUE(m.text.contains(QStringLiteral("mova esse ficheiro para outra pasta"))) << "a copy left would be found";
    EXPECT_TRUE(m.text.contains(QStringLiteral("\"Importar\"")));
    EXPECT_TRUE(m.text.contains(QStringLiteral("com o nome Tarvelas200_5_3_13.mdb")));
    EXPECT_TRUE(m.text.contains(QStringLiteral("a versão 5.3.13.")));
    EXPECT_EQ(m.title, QStringLiteral("Doro Quillaros"));
    EXPECT_EQ(m.icon, core::dialogs::Icon::Exclamation);
    EXPECT_TRUE(MDICorre::IfLoaded()->isVisible());
    script_->messages.clear();

    openEachList(ListsNotRead(cause()));
    shell::UnloadAll();
    ProcessEvents();
}

// A new guide, the settings, a customer's save, the compaction, the backup
// and the import each name the same cause, once, and open no window.
TEST_F(EarlierVersionTest, EveryWindowAndSaveNamesTheSameCause) {
    EXPECT_TRUE(Module1::Main());
    script_->messages.clear();
    testsupport::TempDir elsewhere;
    runEach(commandsNamingTheCause(cause(), elsewhere));
}

namespace {

// The program started on the file of an earlier version, under the live
// database's name.
class FollowingTheMessageTest : public UnusableDatabaseTest {
protected:
    FollowingTheMessageTest() { conn()->Close(); }
};

}  // namespace

// The clerk follows the start's message for the file of each version: moves
// it to another folder under the name the message gives, lets a new
// database be made where the settings name it (as scripts/run does, with
// quillar-mkdb), and imports the file choosing the version the message
// names. The data of every version reach the live database: the import
// window asks each version's file by its own name, and the message names
// the one it asks (5.3.8 to 5.3.12 share one layout, and one import).
TEST_F(FollowingTheMessageTest, TheFileOfEachVersionReachesTheLiveDatabase) {
    struct Case {
        const char* fixture;
        const char* name;     // the name the message gives
        const char* version;  // the version it names
        int customers, guides;
    } cases[] = {
        {"Tarvelas200_5_3_10.mdb", "Tarvelas200_5_3_12.mdb", "5.3.12", 4, 6},
        {"Tarvelas200_5_3_13.mdb", "Tarvelas200_5_3_13.mdb", "5.3.13", 4, 6},
        {"Tarvelas200_5_3_14.mdb", "Tarvelas200_5_3_14.mdb", "5.3.14", 6, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        fs::remove(dbPath());
        fs::copy_file(Fixture(c.fixture), dbPath());
        ASSERT_TRUE(Module1::Main());
        ASSERT_EQ(script_->messages.size(), 1);
        const QString said = script_->messages[0].text;
        script_->messages.clear();
        const QRegularExpressionMatch name =
            QRegularExpression(QStringLiteral("com o nome (Tarvelas200_[0-9_]+\\.mdb);")).match(said);
        const QRegularExpressionMatch version =
            QRegularExpression(QStringLiteral("\"Importar\", escolha esse ficheiro e a versão ([0-9.]*[0-9])\\."))
                .match(said);
        ASSERT_TRUE(name.hasMatch() && version.hasMatch()) << said.toStdString();
        EXPECT_EQ(name.captured(1).toStdString(), c.name);
        EXPECT_EQ(version.captured(1).toStdString(), c.version);
        shell::UnloadAll();
        ProcessEvents();

        // "feche o programa e mova esse ficheiro para outra pasta, com o nome ..."
        testsupport::TempDir elsewhere;
        const std::string moved = elsewhere.file(name.captured(1).toStdString());
        fs::rename(dbPath(), moved);
        // "inicie o programa com scripts/run, que faz uma base de dados nova"
        ASSERT_EQ(std::system(("'" OQ_BIN_DIR "/quillar-mkdb' '" + dbPath() + "' QRW7315 >/dev/null").c_str()), 0);
        ASSERT_TRUE(Module1::Main());
        EXPECT_TRUE(script_->messages.isEmpty()) << Texts(takeMessages());

        // "depois, em "Importar", escolha esse ficheiro e a versão ..."
        auto* f = shell::Instance<frmImportacao>();
        f->SetFolder(QString::fromStdString(elsewhere.path().string()));
        f->File1_Click(name.captured(1));
        auto* versions = Named<QComboBox>(f, "cmbVersao");
        versions->setCurrentIndex(versions->findText(version.captured(1)));
        ASSERT_GE(versions->currentIndex(), 0);
        Named<QPushButton>(f, "cmdImporta")->click();
        f->Unload();
        ProcessEvents();
        const QStringList told = takeMessages();
        ASSERT_EQ(told.size(), 2) << Texts(told);
        EXPECT_EQ(told[1], QStringLiteral("Base de Dados importada com sucesso."));

        com::Ref<ado::Connection> live = ado::Connection::New();
        live->Open(Module1::gConnString);
        EXPECT_EQ(vb::CLng(live->Query("SELECT count(*) FROM Tbl_Cliente")->Value(0)), c.customers);
        EXPECT_EQ(vb::CLng(live->Query("SELECT count(*) FROM Tbl_Cab")->Value(0)), c.guides);
        live->Close();
        shell::UnloadAll();
        ProcessEvents();
    }
}
