// A form's steps: an error ends the step with one line in the log and one
// box for the clerk; a step without one shows nothing; a step inside a
// command runs although the form is busy.
#include <QString>

#include <functional>
#include <string>

#include "com/object.h"
#include "../program_fixture.h"
#include "shell/forms.h"
#include "app/frmAcerca.h"

namespace {

// Passed as the error number in the database case; the log shows it as the signed value
// -2147467259, so the expected line depends on this cast.
const int32_t kFail = static_cast<int32_t>(0x80004005);
constexpr const char* kProvider = "Quillaros SQLite Provider";

class FormStepsTest : public ProgramTest {
protected:
    // Reads the whole log file from the fixture's directory each time, so callers compare
    // snapshots rather than keep a handle open.
    std::string log() const { return testsupport::ReadFile(dir_.path() / "Quillaros.log"); }
    // The lines the log gained since `before`.
    QStringList newLogLines(const std::string& before) const {
        // Relies on the log only being appended to: everything past the length of `before` was
        // written since that snapshot, split into lines with empty ones dropped.
        const std::string now = log();
        return QString::fromStdString(now.substr(before.size())).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(FormStepsTest, AnErrorEndsTheStepWithOneLogLineAndOneBox) {
    frmAcerca form;
    struct Case {
        const char* what;
        std::function<void()> step;
        const char* title;
        const char* lead;
        const char* logged;  // the end of the log line; nullptr: no line, no box
        const char* says;    // the box's text
        const char* boxTitle;
    };
    const Case cases[] = {
        {"no error", [] {}, "Linha de Produto", "", nullptr, nullptr, nullptr},
        {"the run time's own error", [] { com::Raise(75, "Erro de acesso ao caminho/ficheiro"); }, "Linha de Produto",
         "", "frmAcerca: Erro 75: Erro de acesso ao caminho/ficheiro", "Erro de acesso ao caminho/ficheiro",
         "Linha de Produto"},
        {"a database error",
         [] { com::Raise(kFail, "database is locked", kProvider); }, "", "",
         "frmAcerca: Erro -2147467259: database is locked (Quillaros SQLite Provider)",
         "A base de dados está a ser usada por outro programa.\r\nAguarde um momento e tente de novo.",
         "Doro Quillaros"},
        {"with what the step could not do", [] { com::Raise(13); }, "Clientes", "Não foi possível ler o Cliente.",
         "frmAcerca: Erro 13: Tipos incompatíveis", "Não foi possível ler o Cliente.\r\nTipos incompatíveis",
         "Clientes"},
    };
    // All cases share one form, so each clears the recorded boxes and snapshots the log first; the
    // checks then see only what that case's step produced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script_->messages.clear();
        const std::string before = log();
        const bool ran = form.RunStep(c.step, QString::fromUtf8(c.title), QString::fromUtf8(c.lead));
        // RunStep reports true only when the step raised nothing, which is exactly the case with
        // no expected log line.
        EXPECT_EQ(ran, c.logged == nullptr);
        const QStringList lines = newLogLines(before);
        if (!c.logged) {
            EXPECT_TRUE(lines.isEmpty());
            EXPECT_TRUE(script_->messages.isEmpty());
            continue;
        }
        // ASSERT rather than EXPECT, because `lines.first()` below must exist.
        ASSERT_EQ(lines.size(), 1);
        // Matches with contains because the log line may carry text before the form's name.
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.logged))) << lines.first().toStdString();
        ASSERT_EQ(script_->messages.size(), 1);
        const core::dialogs::MessageRequest& box = script_->messages.first();
        EXPECT_EQ(box.text, QString::fromUtf8(c.says));
        EXPECT_EQ(box.title, QString::fromUtf8(c.boxTitle));
        // Every failing step shows its box with the critical icon, whatever its title or text.
        EXPECT_EQ(box.icon, core::dialogs::Icon::Critical);
    }
}

TEST_F(FormStepsTest, AStepOfACommandRunsWhileTheFormIsBusy) {
    frmAcerca form;
    bool ran = false;
    bool busyInStep = false;
    // Starts true so that the check after the command proves RunStep returned false, not merely
    // that it never ran.
    bool stepEnded = true;
    EXPECT_TRUE(form.RunCommand([&] {
        stepEnded = form.RunStep(
            [&] {
                ran = true;
                // Recorded inside the step, while the outer command is still running.
                busyInStep = form.Busy();
                com::Raise(75, "Erro de acesso ao caminho/ficheiro");
            },
            QStringLiteral("Doro Quillaros"));
        // Another command meanwhile is ignored; the step is not.
        EXPECT_FALSE(form.RunCommand([] { ADD_FAILURE() << "a second command ran"; }));
    }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(busyInStep);
    EXPECT_FALSE(stepEnded);
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages.first().text, QStringLiteral("Erro de acesso ao caminho/ficheiro"));
    // The form stops being busy once the command returns, even though its step raised an error.
    EXPECT_FALSE(form.Busy());
}

}  // namespace
