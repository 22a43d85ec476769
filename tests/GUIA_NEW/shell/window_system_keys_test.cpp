// The watcher of X11's own key events, on a real X display: the program's
// application object installs it there, and through it a repeat whose
// release Qt gave no window still continues the key's hold. It runs in a
// program of its own (tests/probes/held_keys_probe.cpp), since a process
// takes its platform once, on an X server of this test's own (Xvfb).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "test_support.h"
#include "x_server.h"

TEST(WindowSystemKeys, UnderX11ARepeatWhoseReleaseQtDroppedPressesNothing) {
    using testsupport::XServer;
    if (!XServer::Available()) GTEST_SKIP() << "needs Xvfb (Debian's xvfb, which scripts/install-deps installs)";
    XServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << x.Error();
    testsupport::TempDir home;
    ::chmod(home.path().c_str(), 0700);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), x.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home.path().string()));
    // Under the leak checker: the desktop's libraries Qt loads on X11 (D-Bus)
    // keep blocks until the process ends, which the checker would report;
    // the program's own leaks are the other tests' to find.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(OQ_BIN_DIR "/held_keys_probe"), {});
    ASSERT_TRUE(probe.waitForFinished(600000)) << "the probe did not end: " << probe.readAll().toStdString();
    const std::string said = probe.readAll().toStdString();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(probe.exitCode(), 0) << said;
}
