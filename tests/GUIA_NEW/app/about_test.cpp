// The About box: its version text from the build, its texts and buttons,
// and the system-information program of the settings file.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <filesystem>

#include "../program_fixture.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "shell/forms.h"
#include "app/frmAcerca.h"

namespace {

class AboutTest : public ProgramTest {
protected:
    // Messages from the start are cleared so each test counts only its own, and the settings text
    // is kept so that iniWithSysInfo can add to it.
    AboutTest() {
        makeDatabase();
        EXPECT_TRUE(Module1::Main());
        script_->messages.clear();
        baseIni_ = testsupport::ReadFile(dir_.path() / "Orvane_Quillar.Ini");
    }
    // Returns null when the menu item left no frmAcerca loaded, since qobject_cast of null gives
    // null.
    frmAcerca* open() {
        MDICorre::Instance()->MenuItem(QStringLiteral("mnuAcerca"))->trigger();
        return qobject_cast<frmAcerca*>(shell::IfLoaded(QStringLiteral("frmAcerca")));
    }
    // Rewrites the whole file from baseIni_, so each call replaces the previous SysInfo line
    // instead of adding a second one.
    void iniWithSysInfo(const std::string& value) {
        writeIni(baseIni_ + "SysInfo=" + value + "\r\n");
    }
    std::string baseIni_;
};

// The version the build gives: the project's version in the top CMakeLists.
QString ProjectVersion() {
    // If the file cannot be read or no line matches, captured(1) is empty, which the test asserts
    // against before comparing the label.
    QFile f(QStringLiteral(OQ_SOURCE_DIR "/CMakeLists.txt"));
    f.open(QIODevice::ReadOnly);
    // Captures the three dot-separated numbers after VERSION; a version with only two parts gives
    // no match.
    const QRegularExpression re(QStringLiteral(R"(project\(\w+ VERSION (\d+\.\d+\.\d+))"));
    return re.match(QString::fromUtf8(f.readAll())).captured(1);
}

}  // namespace

TEST_F(AboutTest, OpensAsChildWindowWithVersionFromTheBuild) {
    frmAcerca* f = open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(script_->messages.isEmpty());
    ASSERT_TRUE(f->SubWindow());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Acerca..."));
    ASSERT_FALSE(ProjectVersion().isEmpty());
    EXPECT_EQ(Named<QLabel>(f, "Label6")->text(), QStringLiteral("Versão ") + ProjectVersion());
    EXPECT_EQ(Named<QLabel>(f, "Label7")->text(), QStringLiteral("Doro Quillaros"));
    EXPECT_TRUE(Named<QLabel>(f, "Label7")->font().bold());
    EXPECT_FALSE(Named<QLabel>(f, "Image1")->pixmap().isNull());
    EXPECT_EQ(Named<QLabel>(f, "Label2")->text(), QStringLiteral("No caso de necessitar de ajuda, contacte os Orvane para:"));
    EXPECT_EQ(Named<QLabel>(f, "Label3_0")->text(), QStringLiteral("Linha HelpDesk :"));
    EXPECT_EQ(Named<QPushButton>(f, "cmdSysInfo")->text(), QStringLiteral("&Informação do Sistema"));
    EXPECT_TRUE(Named<QPushButton>(f, "cmdCondicoesGerais")->isHidden());
    EXPECT_TRUE(Named<QPushButton>(f, "cmdOK")->isDefault());

    Named<QPushButton>(f, "cmdOK")->click();
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmAcerca")));
}

TEST_F(AboutTest, SystemInformationWithoutAConfiguredProgramSaysSo) {
    // Null writes nothing, so the first round runs with no SysInfo at all; then an empty value,
    // then a program that does not exist.
    for (const char* setting : {static_cast<const char*>(nullptr), "", "/no/such/program --report"}) {
        if (setting) iniWithSysInfo(setting);
        frmAcerca* f = open();
        ASSERT_TRUE(f);
        // Cleared after opening so that only the click's message is counted.
        script_->messages.clear();
        Named<QPushButton>(f, "cmdSysInfo")->click();
        ASSERT_EQ(script_->messages.size(), 1) << (setting ? setting : "(none)");
        EXPECT_EQ(script_->messages[0].text, QStringLiteral("A informação do Sistema não está disponivel."));
        EXPECT_EQ(script_->messages[0].title, QStringLiteral("Doro Quillaros"));
        EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::None);
        EXPECT_TRUE(shell::IfLoaded(QStringLiteral("frmAcerca"))) << "the About box stays open";
    }
}

TEST_F(AboutTest, SystemInformationStartsTheConfiguredProgramDirectly) {
    // The value is a program and its arguments; a shell would have run the
    // command inside "$( )", a direct start passes it on as plain text.
    const std::string marker = dir_.file("started");
    const std::string injected = dir_.file("injected");
    // The injected file can appear only if a shell ran the text inside "$( )".
    iniWithSysInfo("/usr/bin/touch " + marker + " " + dir_.path().string() + "/$(touch " + injected + ")");
    frmAcerca* f = open();
    ASSERT_TRUE(f);
    script_->messages.clear();
    Named<QPushButton>(f, "cmdSysInfo")->click();
    EXPECT_TRUE(script_->messages.isEmpty());
    // Polled because the started program runs apart from the test; the marker proves it was
    // started.
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(marker); })) << "the program was not started";
    // Checked once the marker exists: a shell would have run the substitution before touch itself,
    // so injected would already be there.
    EXPECT_FALSE(std::filesystem::exists(injected));
}
