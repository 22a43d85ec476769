// The program's file views under a desktop's own platform theme, on a real X
// display. On GNOME, Qt takes GTK's theme (Debian's qt6-gtk-platformtheme,
// also chosen with QT_QPA_PLATFORMTHEME=gtk3), whose file dialog runs inside
// the program and opens the files it lists to tell their kinds: closing them
// drops the locks the open database holds on its shared memory. The views
// run in a program of their own (tests/probes/file_views_probe.cpp), since a
// process takes its platform and theme once, on an X server of this test's
// own (Xvfb).
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcessEnvironment>

#include <string>

#include "test_support.h"
#include "x_server.h"

namespace {

using testsupport::XServer;

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

// The file dialog of the exports and the backup, and the import window's
// tree, shown on the data folder while the database is open, under GTK's
// theme: no file of the folder is opened and the database keeps its locks.
TEST(DesktopFileViews, UnderGtksThemeReadNoFileOfTheDataFolder) {
    const QString plugin = QStringLiteral("libqgtk3.so");
    const QString theme = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/") + plugin;
    if (!XServer::Available() || !QFileInfo::exists(theme))
        GTEST_SKIP() << "needs Xvfb and GTK's platform theme for Qt (" << theme.toStdString()
                     << "): Debian packages xvfb and qt6-gtk-platformtheme, which scripts/install-deps installs";
    XServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << x.Error();

    testsupport::TempDir data;
    testsupport::TempDir home;
    testsupport::TempDir runtime;
    QProcessEnvironment env = x.ProbeEnvironment(home.path(), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Q(home.path() / ".config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), Q(home.path() / ".local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), Q(home.path() / ".cache"));
    env.insert(QStringLiteral("QUILLAROS_HOME"), Q(home.path() / "quillaros"));
    env.insert(QStringLiteral("QUILLAROS_REGISTRY"), Q(home.path() / "classes.reg"));
    // No session bus here: GTK's settings stay in memory, no accessibility bus.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    EXPECT_TRUE(XServer::RunProbe(QStringLiteral(OQ_BIN_DIR "/file_views_probe"), {Q(data.path()), plugin}, env));
}
