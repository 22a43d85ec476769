// The widget-free code reaches the program's windows only through seams that
// the application object fills: the message boxes' back end, the guide
// print's printer dialog, the count of loaded windows and the program's
// start. Without windows nobody is asked and nothing waits.
#include <filesystem>
#include <typeinfo>

#include "../program_fixture.h"
#include "core/Module1.h"
#include "core/dialogs.h"
#include "guideform/guide_draft.h"
#include "guideform/guide_print.h"
#include "maintenance/maintenance_commands.h"
#include "print/printers.h"
#include "shell/application.h"
#include "shell/dialogs.h"

namespace {

namespace fs = std::filesystem;

// The application object has given the seams their windows; each test takes
// them away, and they come back after it.
class WithoutWindowsTest : public ProgramTest {
protected:
    WithoutWindowsTest() {
        dialogs::SetWindowBackend(nullptr);
        guideentry::SetDialogoImpressora({});
        Module1::SetWindowHooks({});
    }
    ~WithoutWindowsTest() override {
        print::SetPdfFolder("");
        shell::InstallWindows();
    }
};

}  // namespace

TEST(WindowSeams, TheApplicationObjectGivesTheMessageBoxesTheQtDialogs) {
    EnsureApp();
    // The script puts back the back end that was set when the test ends.
    dialogs::ScopedScript restore;
    dialogs::SetBackend(nullptr);
    const auto backend = dialogs::CurrentBackend();
    ASSERT_TRUE(backend);
    const auto qt = dialogs::QtBackend();
    const dialogs::Backend& inUse = *backend;
    const dialogs::Backend& windows = *qt;
    EXPECT_EQ(typeid(inUse), typeid(windows));
}

TEST_F(WithoutWindowsTest, NoBoxWaitsForAUser) {
    // The test's script steps aside: what answers is what the code finds
    // without windows.
    dialogs::SetBackend(nullptr);
    struct Case {
        const char* what;
        int style;
        int answer;
    };
    const Case cases[] = {
        {"OK only", dialogs::vbOKOnly, dialogs::vbOK},
        {"Yes/No, second default", dialogs::vbYesNo | dialogs::vbDefaultButton2, dialogs::vbNo},
        {"Yes/No/Cancel", dialogs::vbYesNoCancel | dialogs::vbQuestion, dialogs::vbYes},
    };
    for (const Case& c : cases) EXPECT_EQ(dialogs::MsgBox(QStringLiteral("?"), c.style), c.answer) << c.what;
    EXPECT_EQ(dialogs::InputBox(QStringLiteral("Nome"), QString(), QStringLiteral("proposto")), QString());
    EXPECT_FALSE(dialogs::GetSaveFileName(QStringLiteral("Guardar"), QStringLiteral("a.txt"), QString()));
    EXPECT_FALSE(dialogs::GetExistingDirectory(QStringLiteral("Pasta"), QString()));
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
    guideentry::GuiaDraft guia;
    guideentry::Imprime_Guias(guia, nullptr);
    EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
    EXPECT_FALSE(fs::exists(dir_.file("pdf")) && !fs::is_empty(dir_.file("pdf")));
    EXPECT_EQ(print::DefaultPrinterName(), print::kPdfPrinterName);
}
