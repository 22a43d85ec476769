// The program started on what is no database of its own where the settings
// name the live one: another program's SQLite database, an empty file, a
// damaged file, a folder. Each is told by what it is, once when the program
// starts and then by every list, window, save, compaction, backup and
// import, naming the file and what to do; nothing is written to it, nothing
// is made beside it, and no copy is made of it.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "shell/forms.h"
#include "unusable_database.h"

namespace fs = std::filesystem;

namespace {

struct Kind {
    const char* name;
    ado::Cause cause;
    // Puts it where the settings name the live database, given the bytes of
    // the database this program made there.
    std::function<void(const std::string& path, const std::string& ours)> put;
};

// Shown by its name in the tests' names.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

void Write(const std::string& path, const std::string& bytes) { testsupport::WriteFile(path, bytes); }

const Kind kKinds[] = {
    {"AnotherProgramsDatabase", ado::Cause::OtherProgram,
     [](const std::string& path, const std::string&) {
         // In SQLite's rollback journal, as most programs leave theirs.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db,
                                "CREATE TABLE Tbl_Cliente (Id INTEGER PRIMARY KEY, Nome TEXT); "
                                "INSERT INTO Tbl_Cliente (Nome) VALUES ('de outro programa')",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
     }},
    {"AnEmptyFile", ado::Cause::EmptyFile, [](const std::string& path, const std::string&) { Write(path, ""); }},
    {"ADamagedFile", ado::Cause::Damaged,
     [](const std::string& path, const std::string& ours) {
         // Its header whole, its first page overwritten.
         Write(path, ours.substr(0, 100) + std::string(ours.size() - 100, 'z'));
     }},
    {"AFolder", ado::Cause::Folder, [](const std::string& path, const std::string&) { fs::create_directory(path); }},
};

class NotOurDatabaseTest : public UnusableDatabaseTest, public ::testing::WithParamInterface<Kind> {
protected:
    NotOurDatabaseTest() {
        conn()->Close();  // the database this program made is gone
        const std::string ours = testsupport::ReadFile(dbPath());
        fs::remove(dbPath());
        GetParam().put(dbPath(), ours);
        if (!fs::is_directory(dbPath())) before_ = testsupport::ReadFile(dbPath());
    }
    ~NotOurDatabaseTest() override {
        // Nothing was written to it (its header and journal's mode
        // included), nor made beside it or in it.
        if (fs::is_directory(dbPath())) {
            EXPECT_TRUE(fs::is_empty(dbPath()));
        } else {
            EXPECT_EQ(testsupport::ReadFile(dbPath()), before_);
        }
        for (const char* beside : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(dbPath() + beside)) << beside;
    }

    // The data layer's sentence of what it is, naming the file as the
    // settings do.
    QString cause() const { return QString::fromUtf8(ado::CauseText(GetParam().cause, dbPath())); }

    std::string before_;
};

}  // namespace

// At start the clerk reads, once, what the file is and what to do; the
// lists then say the same, never that the database holds no records nor
// only that an error occurred.
TEST_P(NotOurDatabaseTest, TheStartSaysWhatItIsOnceAndEveryListSaysTheSame) {
    ASSERT_TRUE(Module1::Main());
    ASSERT_EQ(script_->messages.size(), 1);
    const core::dialogs::MessageRequest& m = script_->messages[0];
    EXPECT_EQ(m.text.toStdString(), cause().toStdString());
    EXPECT_TRUE(m.text.contains(QString::fromStdString("\"" + dbPath() + "\"")));
    EXPECT_EQ(m.title, QStringLiteral("Doro Quillaros"));
    EXPECT_EQ(m.icon, core::dialogs::Icon::Exclamation);
    script_->messages.clear();

    openEachList(ListsNotRead(cause()));
    shell::UnloadAll();
    ProcessEvents();
}

// A new guide, the settings, a customer's save, the compaction, the backup
// and the import each name the same cause, once, open no window, and make
// no copy.
TEST_P(NotOurDatabaseTest, EveryWindowSaveAndCommandNamesTheSameCause) {
    EXPECT_TRUE(Module1::Main());
    script_->messages.clear();
    testsupport::TempDir elsewhere;
    runEach(commandsNamingTheCause(cause(), elsewhere));
}

INSTANTIATE_TEST_SUITE_P(UnderTheLiveDatabasesName, NotOurDatabaseTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });
