// The watcher of X11's own key events, on a real X display: the program's
// application object installs it there, and through it a repeat whose
// release Qt gave no window still continues the key's hold, and so does a
// first repeat that comes sooner than 100 ms where the X server's delay is
// set that short; and the keys typed while one window gives way to the next
// go back through the X server to the window that takes over. Each runs in
// a program of its own (tests/probes/held_keys_probe.cpp,
// tests/probes/typed_ahead_probe.cpp), since a process takes its platform
// once, on an X server of this test's own (Xvfb).
#include <gtest/gtest.h>

#include "test_support.h"
#include "x_server.h"

TEST(WindowSystemKeys, UnderX11ARepeatWhoseReleaseQtDroppedPressesNothing) {
    using testsupport::XServer;
    if (!XServer::Available()) GTEST_SKIP() << "needs Xvfb (Debian's xvfb, which scripts/install-deps installs)";
    XServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << x.Error();
    testsupport::TempDir home;
    EXPECT_TRUE(XServer::RunProbe(QStringLiteral(OQ_BIN_DIR "/held_keys_probe"), {},
                                  x.ProbeEnvironment(home.path(), home.path())));
}

TEST(WindowSystemKeys, UnderX11KeysTypedWhileADialogGivesWayReachTheNextOne) {
    using testsupport::XServer;
    if (!XServer::Available()) GTEST_SKIP() << "needs Xvfb (Debian's xvfb, which scripts/install-deps installs)";
    XServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << x.Error();
    testsupport::TempDir home;
    EXPECT_TRUE(XServer::RunProbe(QStringLiteral(OQ_BIN_DIR "/typed_ahead_probe"), {},
                                  x.ProbeEnvironment(home.path(), home.path())));
}
