// Start-up: the single instance, the settings file, the program's own
// connection and the hooks through which the library reaches the user.
#include <QAction>
#include <QApplication>

#include "ado/ado.h"
#include "com/hooks.h"
#include "../program_fixture.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "app/single_instance.h"
#include "core/wait_cursor.h"

namespace {
// The clause ReadIni appends to the Conn value when the file sets no DBPassword. Every expected
// connection string below ends with it, so it must match the program's default character for
// character.
const std::string kClause = ";Jet OLEDB:Database Password=QRW7315;";
// Module1's INI error text as a QString, so that it can be compared directly with the recorded
// message texts.
const QString kIniError = QString::fromUtf8(Module1::kIniErrorText);
}  // namespace

using StartTest = ProgramTest;

// Main with no settings file. The onMessage hook runs while the message is being shown and records
// whether the main window was already visible at that moment, which proves that the window comes
// first. Main still returns true, the window stays up and gConnString stays empty.
TEST_F(StartTest, WithoutSettingsTheWindowComesFirstThenTheMessageAndTheProgramStaysUp) {
    bool windowShownAtMessage = false;
    script_->onMessage = [&](const core::dialogs::MessageRequest&) {
        // IfLoaded is tested before isVisible so that a message arriving before the window exists
        // reads as false instead of dereferencing null.
        windowShownAtMessage = MDICorre::IfLoaded() && MDICorre::IfLoaded()->isVisible();
        return 0;
    };
    ASSERT_TRUE(Module1::Main());

    ASSERT_EQ(script_->messages.size(), 1);
    const core::dialogs::MessageRequest& m = script_->messages[0];
    EXPECT_EQ(m.text, QStringLiteral("Erro na leitura do ficheiro INI.\r\nSaia da aplicação e verifique a existencia do mesmo."));
    EXPECT_EQ(m.title, QStringLiteral("Doro Quillaros"));
    EXPECT_EQ(m.icon, core::dialogs::Icon::Critical);
    EXPECT_EQ(m.buttons, QVector<int>{core::dialogs::vbOK});
    EXPECT_TRUE(windowShownAtMessage);
    ASSERT_TRUE(MDICorre::IfLoaded());
    EXPECT_TRUE(MDICorre::IfLoaded()->isVisible());
    EXPECT_EQ(Module1::gConnString, "");
}

// With a database and settings in place, Main shows nothing. gConnString is the file's Conn value
// plus kClause, and gDirBD is expected to be the fixture's folder.
TEST_F(StartTest, WithSettingsMainShowsTheWindowQuietlyAndReadsTheConnection) {
    makeDatabase();
    ASSERT_TRUE(Module1::Main());
    EXPECT_TRUE(script_->messages.isEmpty());
    EXPECT_EQ(Module1::gConnString, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath() + kClause);
    EXPECT_EQ(Module1::gDirBD, dir_.path().string());

    // Run again (as after a compaction): same instance answer, settings read afresh, one clause.
    writeIni("[Quillaro]\nConn=Data Source=" + dbPath() + "\n");
    // Main runs a second time in the same process. It must pass the instance check again, and
    // ReadIni must rebuild gConnString from the new file instead of appending to the old value, so
    // the clause appears only once.
    ASSERT_TRUE(Module1::Main());
    EXPECT_EQ(Module1::gConnString, "Data Source=" + dbPath() + kClause);
    EXPECT_TRUE(script_->messages.isEmpty());
    EXPECT_TRUE(MDICorre::IfLoaded()->isVisible());
}

// While another holder has the lock at InstanceLockPath, Main returns false after the single
// instance message, before any settings are read. The window is loaded but never shown, and
// gConnString keeps its empty value.
TEST_F(StartTest, SecondInstanceIsToldAndEndsWithoutShowingItsWindow) {
    makeDatabase();
    app::SingleInstance running(Module1::InstanceLockPath());
    // The test's own holder must get the lock first, or the case would prove nothing.
    ASSERT_FALSE(running.PrevInstance());

    EXPECT_FALSE(Module1::Main());
    ASSERT_EQ(script_->messages.size(), 1) << "only the instance message, the settings are not read";
    const core::dialogs::MessageRequest& m = script_->messages[0];
    EXPECT_EQ(m.text, QStringLiteral("Já tem uma Instancia da aplicação aberta."));
    EXPECT_EQ(m.title, QStringLiteral("Quillaros"));
    EXPECT_EQ(m.icon, core::dialogs::Icon::Critical);
    EXPECT_EQ(m.buttons, QVector<int>{core::dialogs::vbOK});
    ASSERT_TRUE(MDICorre::IfLoaded());
    EXPECT_FALSE(MDICorre::IfLoaded()->isVisible());
    EXPECT_EQ(Module1::gConnString, "");
    // The running instance keeps its lock.
    EXPECT_FALSE(running.PrevInstance());
}

// Of several holders on one path, the first answers false while it lives and every later one
// answers true. Once the first is destroyed at the end of the block, a new holder answers false.
TEST_F(StartTest, InstanceLockHasOneHolderAtATime) {
    const QString path = QString::fromStdString(runtime_.file("quillaros.lock"));
    {
        app::SingleInstance first(path);
        app::SingleInstance second(path);
        EXPECT_FALSE(first.PrevInstance());
        EXPECT_TRUE(second.PrevInstance());
        // Still refused on a later try while the first runs.
        app::SingleInstance third(path);
        EXPECT_TRUE(third.PrevInstance());
    }
    // The first has ended: the next start runs.
    app::SingleInstance next(path);
    EXPECT_FALSE(next.PrevInstance());
    // Main's lock path is this same file in the runtime folder, so the behaviour above is what
    // Main meets.
    EXPECT_EQ(Module1::InstanceLockPath(), QString::fromStdString(runtime_.file("quillaros.lock")));
}

// Each case removes the INI, writes it when writeFile is set, and seeds both globals with "left
// over", so the case also shows what ReadIni overwrites. On failure gConnString is cleared, while
// gDirBD still takes any DirBD in the file: "missing Conn" leaves "/dados/". A failure shows
// exactly one message and a success shows none.
TEST_F(StartTest, ReadIniCases) {
    struct Case {
        const char* what;
        bool writeFile;
        std::string ini;
        bool ok;
        std::string connString;
        std::string dirBD;
    };
    // Values are limited to 399 characters: the 399-long value stays whole, and the 450-long one
    // keeps only its first 399.
    const std::string c399(399, 'c');
    const std::string c450(450, 'd');
    // Section and key names match without regard to case, a Conn outside the [Quillaro] section is
    // ignored, and DBPassword replaces the default password inside the clause.
    const std::vector<Case> cases = {
        {"missing file", false, "", false, "", ""},
        {"missing Conn", true, "[Quillaro]\r\nDirBD=/dados/\r\n", false, "", "/dados/"},
        {"empty Conn", true, "[Quillaro]\r\nConn=\r\nDirBD=/d/\r\n", false, "", "/d/"},
        {"other section", true, "[Outra]\r\nConn=X\r\n", false, "", ""},
        {"plain", true, "[Quillaro]\r\nConn=Data Source=a.mdb\r\nDirBD=/d/\r\n", true, "Data Source=a.mdb" + kClause,
         "/d/"},
        {"names without regard to case", true, "[QUILLARO]\nconn=Y\ndirbd=Z\n", true, "Y" + kClause, "Z"},
        {"own password", true, "[Quillaro]\nConn=Y\nDBPassword=Outra\n", true, "Y;Jet OLEDB:Database Password=Outra;",
         ""},
        {"399 characters whole", true, "[Quillaro]\nConn=" + c399 + "\nDirBD=" + c399 + "\n", true, c399 + kClause,
         c399},
        {"450 characters cut to 399", true, "[Quillaro]\nConn=" + c450 + "\nDirBD=" + c450 + "\n", true,
         c450.substr(0, 399) + kClause, c450.substr(0, 399)},
    };
    for (const Case& c : cases) {
        // Removing the file first keeps "missing file" from seeing the previous case's file.
        std::filesystem::remove(dir_.path() / "Orvane_Quillar.Ini");
        if (c.writeFile) writeIni(c.ini);
        script_->messages.clear();
        Module1::gConnString = "left over";
        Module1::gDirBD = "left over";
        EXPECT_EQ(Module1::ReadIni(), c.ok) << c.what;
        EXPECT_EQ(Module1::gConnString, c.connString) << c.what;
        EXPECT_EQ(Module1::gDirBD, c.dirBD) << c.what;
        ASSERT_EQ(script_->messages.size(), c.ok ? 0 : 1) << c.what;
        if (!c.ok) {
            EXPECT_EQ(script_->messages[0].text, kIniError) << c.what;
            EXPECT_EQ(script_->messages[0].title, QStringLiteral("Doro Quillaros")) << c.what;
        }
    }

    // Read again and again: the clause is never doubled.
    writeIni("[Quillaro]\nConn=Data Source=x\n");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Module1::ReadIni());
    EXPECT_EQ(Module1::gConnString, "Data Source=x" + kClause);
}

// OpenConnection fills the slot with a new connection and opens it with gConnString.
// CloseConnection closes the connection and empties the slot, and does nothing when the slot is
// already empty.
TEST_F(StartTest, OwnConnectionOpensTheSettingsDatabaseAndClosesQuietly) {
    makeDatabase();
    // ReadIni must run first, because OpenConnection opens whatever gConnString holds.
    ASSERT_TRUE(Module1::ReadIni());
    com::Ref<ado::Connection> slot;
    Module1::OpenConnection(slot);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->State(), ado::adStateOpen);
    EXPECT_EQ(slot->DataSource(), dbPath());
    Module1::CloseConnection(slot);
    EXPECT_FALSE(slot);
    // An empty slot: nothing happens, nothing is raised.
    EXPECT_NO_THROW(Module1::CloseConnection(slot));

    // A wrong password reaches the caller; the slot holds the unopened connection.
    writeIni("[Quillaro]\nConn=Data Source=" + dbPath() + "\nDBPassword=errada\n");
    ASSERT_TRUE(Module1::ReadIni());
    // The com::Error escapes OpenConnection, but the slot still holds the connection, left closed,
    // and CloseConnection must clear it.
    EXPECT_THROW(Module1::OpenConnection(slot), com::Error);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->State(), ado::adStateClosed);
    EXPECT_NO_THROW(Module1::CloseConnection(slot));
    EXPECT_FALSE(slot);
}

// After InstallHostHooks, com::hooks::MsgBox goes through the program's message dialog. Flag 64
// gives the Information icon, an empty title becomes the program's title, and the result is the
// scripted answer, or 1 when no answer is queued.
TEST_F(StartTest, LibraryMessagesAndPointerGoThroughTheProgram) {
    Module1::InstallHostHooks();
    EXPECT_EQ(com::hooks::MsgBox("Base de Dados importada com sucesso.", 64, "Importação de Base de Dados"), 1);
    script_->answers.push_back(core::dialogs::vbNo);
    EXPECT_EQ(com::hooks::MsgBox("Continuar?", 4 + 32, ""), core::dialogs::vbNo);
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("Base de Dados importada com sucesso."));
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Importação de Base de Dados"));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Information);
    EXPECT_EQ(script_->messages[1].title, QStringLiteral("Doro Quillaros"));

    // Hourglass sets one override cursor level. A second hourglass does not stack, so a single
    // vbDefault call removes the override entirely.
    com::hooks::MousePointer(core::vbHourglass);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    com::hooks::MousePointer(core::vbHourglass);  // already so: one level only
    com::hooks::MousePointer(core::vbDefault);
    EXPECT_FALSE(QApplication::overrideCursor());
}

// NetAddress returns NetURL when it is an http or https address. An empty file, a missing key, a
// file-scheme URL or text that is not an address all give kDefaultNetAddress.
TEST_F(StartTest, NetAddressIsASettingWithADefault) {
    struct Case {
        std::string ini;
        QString address;
    };
    const QString fallback = QString::fromUtf8(Module1::kDefaultNetAddress);
    const std::vector<Case> cases = {
        {"", fallback},
        {"[Quillaro]\nConn=X\n", fallback},
        {"[Quillaro]\nNetURL=https://correio.example.test/empresas\n", QStringLiteral("https://correio.example.test/empresas")},
        {"[Quillaro]\nNetURL=http://intranet.example.test/\n", QStringLiteral("http://intranet.example.test/")},
        {"[Quillaro]\nNetURL=file:///etc/passwd\n", fallback},
        {"[Quillaro]\nNetURL=sem endereço\n", fallback},
    };
    for (const Case& c : cases) {
        writeIni(c.ini);
        EXPECT_EQ(Module1::NetAddress(), c.address) << c.ini;
    }
}

namespace {
// An object whose event handling fails as an untrapped error would.
class Failing : public QObject {
public:
    // The error number to raise. The test changes it between events to tell the two messages
    // apart.
    int32_t number = 13;
    bool event(QEvent* e) override {
        // com::Raise throws out of event handling, so the program's handler of untrapped errors
        // must catch it there.
        if (e->type() == QEvent::User) com::Raise(number, "Tipo incompatível");
        return QObject::event(e);
    }
};
}  // namespace

// An error thrown from an event handler is caught by the program. The clerk sees "Erro <number>:
// <description>" with the Critical icon, and the log gets the same text preceded by a tab and
// ended by CRLF. The handler keeps working for later events.
TEST_F(StartTest, AnUntrappedErrorIsShownAndLoggedAndTheProgramGoesOn) {
    Failing failing;
    QEvent event(QEvent::User);
    // sendEvent returns false because the handler never completed.
    EXPECT_FALSE(QCoreApplication::sendEvent(&failing, &event));
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("Erro 13: Tipo incompatível"));
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Doro Quillaros"));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Critical);
    const std::string log = testsupport::ReadFile(dir_.path() / "Quillaros.log");
    EXPECT_NE(log.find("\tErro 13: Tipo incompatível\r\n"), std::string::npos);

    // And the next event is handled as usual.
    failing.number = 91;
    QCoreApplication::sendEvent(&failing, &event);
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_TRUE(script_->messages[1].text.startsWith(QStringLiteral("Erro 91: ")));
}
