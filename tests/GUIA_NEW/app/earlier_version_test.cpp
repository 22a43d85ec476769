// The program started on a database of an earlier version: the earlier
// versions' Access file put where the settings name the live database (it
// has the very name). The clerk is told when the program starts, once, that
// the file is of an earlier version and what to do; every list, window and
// save then says the same, and nothing is written to the file.
#include <filesystem>
#include <string>

#include "app/MDICorre.h"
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

    // The data layer's sentence, naming the file as the settings do.
    QString cause() const { return QString::fromUtf8(ado::CauseText(ado::Cause::EarlierVersion, dbPath())); }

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
