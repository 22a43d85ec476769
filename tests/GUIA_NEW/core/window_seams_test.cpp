// The widget-free code reaches the program's windows only through seams that
// the application object fills: the message boxes' back end, the guide
// print's printer dialog, the count of loaded windows and the program's
// start. Without windows nobody is asked and nothing waits.
#include <filesystem>
#include <typeinfo>

#include "../program_fixture.h"
#include "core/Module1_core.h"
#include "core/dialogs.h"
#include "guideform/guide_draft.h"
#include "guideform/guide_print.h"
#include "maintenance/maintenance_commands.h"
#include "print/printers.h"
#include "app/application.h"
#include "shell/qt_dialogs.h"

namespace {

namespace fs = std::filesystem;

// The application object has given the seams their windows; each test takes
// them away, and they come back after it.
class WithoutWindowsTest : public ProgramTest {
protected:
    WithoutWindowsTest() {
        core::dialogs::SetWindowBackend(nullptr);
        guideform::SetDialogoImpressora({});
        Module1::SetWindowHooks({});
    }
    ~WithoutWindowsTest() override {
        print::SetPdfFolder("");
        app::InstallWindows();
    }
};

}  // namespace

TEST(WindowSeams, TheApplicationObjectGivesTheMessageBoxesTheQtDialogs) {
    EnsureApp();
    // The script puts back the back end that was set when the test ends.
    core::dialogs::ScopedScript restore;
    core::dialogs::SetBackend(nullptr);
    const auto backend = core::dialogs::CurrentBackend();
    ASSERT_TRUE(backend);
    const auto qt = shell::QtBackend();
    const core::dialogs::Backend& inUse = *backend;
    const core::dialogs::Backend& windows = *qt;
    EXPECT_EQ(typeid(inUse), typeid(windows));
}

TEST_F(WithoutWindowsTest, NoBoxWaitsForAUser) {
    // The test's script steps aside: what answers is what the code finds
    // without windows.
    core::dialogs::SetBackend(nullptr);
    struct Case {
        const char* what;
        int style;
        int answer;
    };
    const Case cases[] = {
        {"OK only", core::dialogs::vbOKOnly, core::dialogs::vbOK},
        {"Yes/No, second default", core::dialogs::vbYesNo | core::dialogs::vbDefaultButton2, core::dialogs::vbNo},
        {"Yes/No/Cancel", core::dialogs::vbYesNoCancel | core::dialogs::vbQuestion, core::dialogs::vbYes},
    };
    for (const Case& c : cases) EXPECT_EQ(core::dialogs::MsgBox(QStringLiteral("?"), c.style), c.answer) << c.what;
    EXPECT_EQ(core::dialogs::InputBox(QStringLiteral("Nome"), QString(), QStringLiteral("proposto")), QString());
    EXPECT_FALSE(core::dialogs::GetSaveFileName(QStringLiteral("Guardar"), QStringLiteral("a.txt"), QString()));
    EXPECT_FALSE(core::dialogs::GetExistingDirectory(QStringLiteral("Pasta"), QString()));
}

TEST_F(WithoutWindowsTest, NoWindowIsLoadedAndNothingStartsAgain) {
    EXPECT_EQ(Module1::LoadedWindows(), 0);
    EXPECT_TRUE(maintenance::JanelasFechadas());
    EXPECT_FALSE(Module1::RunMainAgain());
    EXPECT_TRUE(script_->messages.isEmpty());
}

TEST_F(WithoutWindowsTest, AGuidePrintWithNobodyToChooseThePrinterIsACancel) {
    print::SetPdfFolder(dir_.file("pdf"));
    print::SetDefaultPrinter(print::kPdfPrinterName);
    guideform::GuiaDraft guia;
    guideform::Imprime_Guias(guia, nullptr);
    EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
    EXPECT_FALSE(fs::exists(dir_.file("pdf")) && !fs::is_empty(dir_.file("pdf")));
    EXPECT_EQ(print::DefaultPrinterName(), print::kPdfPrinterName);
}
