#include "program_fixture.h"

#include <QApplication>
#include <QEvent>

#include <cstdlib>
#include <filesystem>

#include "ado/ado.h"
#include "com/hooks.h"
#include "shell/MDICorre.h"
#include "shell/Module1.h"
#include "shell/application.h"
#include "shell/forms.h"

void EnsureApp() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "program_tests";
    static char* argv[] = {name, nullptr};
    new shell::Application(argc, argv);
}

void ProcessEvents() {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const std::string& TemplateDatabase() {
    static testsupport::TempDir dir;  // removed at exit
    static const std::string path = [] {
        const std::string p = dir.file("template.mdb");
        const std::string cmd = std::string(OQ_BIN_DIR) + "/quillar-mkdb '" + p + "' QRW7315 > /dev/null";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "quillar-mkdb failed";
        return p;
    }();
    return path;
}

namespace {
// The runtime folder must be the user's own.
std::string PrivateFolder(const testsupport::TempDir& d) {
    std::filesystem::permissions(d.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    return d.path().string();
}
}  // namespace

ProgramTest::ProgramTest()
    : home_("QUILLAROS_HOME", dir_.path().string()),
      runtimeEnv_("XDG_RUNTIME_DIR", PrivateFolder(runtime_)),
      registry_("QUILLAROS_REGISTRY", dir_.file("classes.reg")) {
    EnsureApp();
    com::hooks::ResetAll();
    Module1::gConnString.clear();
    Module1::gDirBD.clear();
    Module1::gOperacao.clear();
    Module1::gExportCancelado = false;
}

ProgramTest::~ProgramTest() {
    forms::UnloadAll();
    MDICorre::Unload();
    // A child window that refused to close (a test that left a form with
    // changes) keeps the main window open; it must not outlive its test.
    delete MDICorre::IfLoaded();
    ProcessEvents();
    forms::ClearRegistrations();
    Module1::ReleaseInstance();
    com::hooks::ResetAll();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void ProgramTest::writeIni(const std::string& body) {
    testsupport::WriteFile(dir_.path() / "Orvane_Quillar.Ini", body);
}

void ProgramTest::writeDatabaseIni(bool dirWithSeparator) {
    writeIni("[Quillaro]\r\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath() + "\r\nDirBD=" +
             dir_.path().string() + (dirWithSeparator ? "/" : "") + "\r\n");
}

void ProgramTest::makeDatabase() {
    ado::CreateDatabase(dbPath(), "QRW7315");
    writeDatabaseIni();
}

QStringList ProgramTest::messageTexts() const {
    QStringList texts;
    for (const dialogs::MessageRequest& m : script_->messages) texts << m.text;
    return texts;
}
