// The desktop's opener of addresses, run and watched without waiting for it:
// a fake xdg-open of the test's own stands in for the desktop's.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

#include <filesystem>
#include <string>

#include "../program_fixture.h"
#include "core/desktop_opener.h"

namespace {

namespace fs = std::filesystem;

// A fake opener in `dir`, running `body` (a shell script's lines; "$1" is
// the address).
std::string FakeOpener(const testsupport::TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.file(name);
    testsupport::WriteFile(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// The openers the program watches.
qsizetype Openers() { return QCoreApplication::instance()->findChildren<QProcess*>().size(); }

}  // namespace

// The opener's end tells whether it opened the address: 0 says so; any
// other status (xdg-open's 3: no browser found) or a signal says not.
TEST(DesktopOpener, AnOpenerThatEndsOtherwiseThanWithStatus0HasFailed) {
    struct Case {
        const char* what;
        std::string body;
        bool failed;
    };
    const Case cases[] = {
        {"opened", "exit 0", false},
        {"a wrong call", "exit 1", true},
        {"no browser found", "exit 3", true},
        {"the opening failed", "exit 4", true},
        {"ended by a signal", "kill -KILL $$", true},
    };
    EnsureApp();
    testsupport::TempDir dir;
    const std::string got = dir.file("got");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string opener =
            FakeOpener(dir, "opener" + std::to_string(n++), "printf '%s' \"$1\" > '" + got + ".tmp'; mv '" + got +
                                                                 ".tmp' '" + got + "'\n" + c.body);
        fs::remove(got);
        bool failed = false;
        ASSERT_TRUE(core::StartOpener(QString::fromStdString(opener), QUrl(QStringLiteral("https://www.orvane.pt/a b")),
                                      [&] { failed = true; }));
        // It ran with the address and ended, and the program keeps nothing
        // of it.
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(got) && Openers() == 0; }));
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(testsupport::ReadFile(got), "https://www.orvane.pt/a%20b");
    }
}

// An opener that waits for the browser it started leaves the windows going
// on: StartOpener returns while it runs, and its failure is told when it
// ends. An opener that cannot be started fails at once, and nothing is
// told later.
TEST(DesktopOpener, TheWindowsGoOnWhileTheOpenerRuns) {
    EnsureApp();
    testsupport::TempDir dir;
    const std::string go = dir.file("go");
    const std::string opener = FakeOpener(dir, "xdg-open", "while [ ! -e '" + go + "' ]; do sleep 0.05; done\nexit 3");
    bool failed = false;
    ASSERT_TRUE(core::StartOpener(QString::fromStdString(opener), QUrl(QStringLiteral("https://www.orvane.pt/")),
                                  [&] { failed = true; }));
    ProcessEvents();
    EXPECT_FALSE(failed) << "the opener still runs";
    testsupport::WriteFile(go, "");
    EXPECT_TRUE(WaitUntil([&] { return failed; }));

    bool told = false;
    EXPECT_FALSE(core::StartOpener(QString::fromStdString(dir.file("nenhum")), QUrl(QStringLiteral("https://www.orvane.pt/")),
                                   [&] { told = true; }));
    ProcessEvents();
    EXPECT_FALSE(told);

    // The desktop's opener is xdg-open on the PATH.
    const testsupport::ScopedEnv path("PATH", dir.path().string());
    EXPECT_EQ(core::DesktopOpener(), QString::fromStdString(opener));
}
