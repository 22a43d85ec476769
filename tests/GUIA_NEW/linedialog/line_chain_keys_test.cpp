// The chain of "&Inserir" typed at a scanner's or a fast hand's pace: each
// line confirmed by its key (Alt+C) closes the line dialog and opens the
// next one at once, and the keys typed right after Alt+C are the next
// line's, every one, in the next dialog's boxes, never in the dialog going
// away.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "../guideform/guide_fixture.h"
#include "../key_script.h"
#include "app/form_catalog.h"
#include "guideform/frmCorresRes.h"
#include "line_fixture.h"
#include "linedialog/frmInCon.h"
#include "shell/forms.h"

namespace {

class LineChainKeysTest : public GuideFormTest {
protected:
    // A keyboard search goes on from the characters typed less than this
    // before, in real time: long, so that a slow run types each code whole.
    LineChainKeysTest() : interval_(QApplication::keyboardInputInterval()) {
        Module1::RegisterForms();
        QApplication::setKeyboardInputInterval(60000);
    }
    ~LineChainKeysTest() override {
        shell::UnloadAll();
        QApplication::setKeyboardInputInterval(interval_);
    }

private:
    int interval_;
};

// The line dialog open now, shown and active.
frmInCon* ActiveLineDialog() {
    auto* f = qobject_cast<frmInCon*>(shell::IfLoaded(QStringLiteral("frmInCon")));
    return f && f->isVisible() && QApplication::activeWindow() == f ? f : nullptr;
}

// A valid line is in the dialog, the cursor in its quantity; Alt+C confirms
// it, and the next line is typed at once ("C01", Tab to the zone, Tab to the
// weight, "60", Tab, "300", Tab): the next dialog shows that line, and the
// line confirmed holds what its dialog showed. So it is however the window
// system gives the keys: in reads that go on past Alt+C before the program
// looks again, addressed to the closing dialog, or to the guide form that
// the window manager gives the keys a moment before the next dialog, for a
// few keys after each change of window.
TEST_F(LineChainKeysTest, KeysTypedRightAfterConfirmarReachTheNextLinesDialog) {
    addCliente(guidetest::Cliente{"1001", "Papelaria Central"});
    struct Way {
        const char* what;
        bool x11;
        int read;
        int late;
        KeyScript::Late to;
    };
    const Way ways[] = {
        {"as Qt gives the keys", false, 1, 0, KeyScript::Late::ToTheWindowThatHadThem},
        {"as X11 gives them", true, 1, 0, KeyScript::Late::ToTheWindowThatHadThem},
        {"in reads of 6 key events", true, 6, 0, KeyScript::Late::ToTheWindowThatHadThem},
        {"the closing dialog addressed for 8 key events", true, 4, 8, KeyScript::Late::ToTheWindowThatHadThem},
        {"the guide form for 14 key events", true, 3, 14, KeyScript::Late::ToTheWindowBelow},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        script_->messages.clear();
        QStringList second;  // the next dialog, once typed: product, weight, quantity
        QStringList lines;   // the guide's lines: product code, weight, quantity
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* guide = qobject_cast<frmCorresRes*>(shell::IfLoaded(QStringLiteral("frmCorresRes")));
            if (!guide) return;
            KeyScript keys;
            if (w.x11) keys.AsX11();
            keys.InReadsOf(w.read)
                .TheNextWindowTakesTheKeysLate(w.late, w.to)
                .WaitFor([] { return ActiveLineDialog() != nullptr; })
                .Then([] {
                    frmInCon* f = ActiveLineDialog();
                    EscolheNaJanela(f, "cmbProduto", QStringLiteral("C01"));
                    EscreveNaJanela(f, "txtEscalao", QStringLiteral("100"));
                    EscreveNaJanela(f, "txtQuantidade", QStringLiteral("300"));
                    Named<QWidget>(f, "txtQuantidade")->setFocus();
                })
                .Tap(Qt::Key_C, Qt::AltModifier)
                .Type(QStringLiteral("C01\t\t60\t300\t"), 1)
                .Then([&] {
                    frmInCon* f = ActiveLineDialog();
                    if (!f) return;
                    second << Named<QComboBox>(f, "cmbProduto")->currentText().left(3)
                           << Named<QLineEdit>(f, "txtEscalao")->text() << Named<QLineEdit>(f, "txtQuantidade")->text();
                })
                .Tap(Qt::Key_C, Qt::AltModifier)
                .Tap(Qt::Key_Escape);
            keys.Start();
            Named<QPushButton>(guide, "cmdOpe_0")->click();  // "&Inserir": until the clerk leaves the chain
            ran = keys.Wait();
            auto* list = Named<QTreeWidget>(guide, "lstLinha");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                lines << list->topLevelItem(i)->text(0).left(3) + QLatin1Char(' ') + list->topLevelItem(i)->text(2) +
                             QLatin1Char(' ') + list->topLevelItem(i)->text(3);
            guide->Unload();
        });
        shell::ShowModal(QStringLiteral("frmCorresRes"), {0, 0});
        EXPECT_TRUE(ran);
        EXPECT_EQ(second.join(QLatin1Char(' ')).toStdString(), "C01 60 300") << "the next line's dialog";
        EXPECT_EQ(lines.join(QStringLiteral(" | ")).toStdString(), "C01 100 300 | C01 60 300") << "the guide's lines";
        for (const core::dialogs::MessageRequest& m : script_->messages) ADD_FAILURE() << m.text.toStdString();
    }
}

}  // namespace
