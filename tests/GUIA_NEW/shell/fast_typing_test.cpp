// Keys typed by a tool rather than a hand (a barcode scanner, a remote
// desktop that sends keys in bursts, xdotool): the same key comes again 1 to
// 6 ms after its release, often after Tab moved the focus on. Each such
// press is a new one and types, chooses or presses as any press does; only
// the window system's repeat of a held key (its release and its press at
// the same time) continues a hold. And a held access key whose box the
// window manager gives the keys a moment late opens the box once.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "../guideform/guide_fixture.h"
#include "../key_script.h"
#include "app/MDICorre.h"
#include "app/form_catalog.h"
#include "core/Module1_core.h"
#include "core/dialogs.h"
#include "customers/frmCliente.h"
#include "guideform/frmCorresRes.h"
#include "shell/forms.h"
#include "shell/press_once.h"

namespace {

// The paces of a tool: ms between one key event and the next (0: a burst
// that X gives in one ms, the same key twice included).
constexpr int kPaces[] = {0, 1, 3, 6};

class FastTypingTest : public GuideFormTest {
protected:
    // A keyboard search goes on from the characters typed less than this
    // before, in real time: long, so that a slow run types each word whole.
    FastTypingTest() : interval_(QApplication::keyboardInputInterval()) { QApplication::setKeyboardInputInterval(60000); }
    ~FastTypingTest() override {
        shell::UnloadAll();
        QApplication::setKeyboardInputInterval(interval_);
    }

    static void activate(QWidget* form) { ASSERT_TRUE(ShowActive(form)); }
    static std::string textOf(QWidget* box) {
        if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text().toStdString();
        if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) return lines->toPlainText().toStdString();
        if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText().toStdString();
        ADD_FAILURE() << "no text in " << box->objectName().toStdString();
        return {};
    }

private:
    int interval_;

protected:
    // Every pace, as Qt gives the keys and as X11 does (its own events seen).
    // At 1 ms a key also in a burst, each press in the ms of the release
    // before it, and in reads of a few key events.
    template <typename Body>
    static void atEveryPace(Body body) {
        for (const bool x11 : {false, true}) {
            for (const int pace : kPaces) {
                SCOPED_TRACE(std::to_string(pace) + " ms a key" + (x11 ? ", as X11 gives them" : ""));
                KeyScript keys;
                if (x11) keys.AsX11();
                body(keys, pace);
            }
            {
                SCOPED_TRACE(std::string("1 ms a key, each press in its release's ms") + (x11 ? ", as X11 gives them" : ""));
                KeyScript keys;
                keys.PressInTheReleasesMs();
                if (x11) keys.AsX11();
                body(keys, 1);
            }
            // Qt delivers a read of the window system's queue whole before
            // its loop runs again.
            SCOPED_TRACE(std::string("1 ms a key, in reads of 3 key events") + (x11 ? ", as X11 gives them" : ""));
            KeyScript keys;
            keys.InReadsOf(3);
            if (x11) keys.AsX11();
            body(keys, 1);
        }
    }
};

}  // namespace

// A customer typed through the editor's boxes with Tab: every character
// reaches its box, the ones typed right after the same key in the box
// before included ("Casa" then "Avenida", "1100" then "001").
TEST_F(FastTypingTest, ACustomerTypedThroughTheEditorsBoxesKeepsEveryCharacter) {
    struct Case {
        const char* typed;
        std::vector<std::pair<const char*, const char*>> boxes;
    };
    const Case cases[] = {
        {"33000005\tLisboa Casa\tAvenida 22\tLisboa\t1100\t001\tLISBOA\t110000111\t1 Obs\t\t\t1100001\t1 Desc",
         {{"txtCodCliente", "33000005"},
          {"txtNome", "Lisboa Casa"},
          {"txtMorada", "Avenida 22"},
          {"txtLocalidade", "Lisboa"},
          {"txtCP4", "1100"},
          {"txtCP3", "001"},
          {"txtLocalidadePostal", "LISBOA"},
          {"txtNif", "110000111"},
          {"txtObservacoes", "1 Obs"},
          {"txtCodContrato", "1100001"},
          {"txtDescContrato", "1 Desc"}}},
        {"11\t1a\taa\tAa", {{"txtCodCliente", "11"}, {"txtNome", "1a"}, {"txtMorada", "aa"}, {"txtLocalidade", "Aa"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        atEveryPace([&](KeyScript& keys, int pace) {
            Module1::gOperacao = "Inserir";
            QPointer<frmCliente> form = shell::Instance<frmCliente>();
            form->RequestParam({-1});
            activate(form);
            Named<QWidget>(form, "txtCodCliente")->setFocus();
            ASSERT_TRUE(keys.Type(QString::fromUtf8(c.typed), pace).Run());
            for (const auto& [box, text] : c.boxes) EXPECT_EQ(textOf(Named<QWidget>(form, box)), text) << box;
            form->Unload();
        });
    }
}

// A list's and a closed combo box's keyboard search take every character
// typed ("C44" chooses C44, not C40), and a check box toggles for each
// Space (twice: off again).
TEST_F(FastTypingTest, KeyboardSearchesAndCheckBoxesTakeEveryPress) {
    const QStringList codes = {QStringLiteral("C40"), QStringLiteral("C44"), QStringLiteral("C45"), QStringLiteral("E03")};
    atEveryPace([&](KeyScript& keys, int pace) {
        // Controls of their own: a keyboard search goes on from the
        // characters typed before.
        QPointer<shell::QuillarForm> form = new shell::QuillarForm;
        auto* list = new QListWidget(form);
        auto* combo = new QComboBox(form);
        auto* check = new QCheckBox(QStringLiteral("&JPP"), form);
        list->addItems(codes);
        combo->addItems(codes);
        list->setCurrentRow(3);
        combo->setCurrentIndex(3);
        activate(form);
        list->setFocus();
        keys.Type(QStringLiteral("C44"), pace)
            .Then([combo] { combo->setFocus(); })
            .Type(QStringLiteral("C44"), pace)
            .Then([check] { check->setFocus(); })
            .Type(QStringLiteral("  "), pace);
        ASSERT_TRUE(keys.Run());
        EXPECT_EQ(list->currentItem()->text().toStdString(), "C44") << "the list";
        EXPECT_EQ(combo->currentText().toStdString(), "C44") << "the combo box";
        EXPECT_FALSE(check->isChecked()) << "two toggles";
        delete form;
    });
}

// A tool's run of one key, each release and the next press in one ms, looks
// like a held key's repeats; but the window system repeats no key before its
// delay, and where that delay is known (X's own 660 ms here) no press within
// half of it continues a hold: a run of 41 presses in 120 ms reaches a
// list's keyboard search and a check box whole.
TEST_F(FastTypingTest, AToolsRunOfOneKeyIsEveryPressWithinHalfTheKnownRepeatDelay) {
    shell::AskFirstRepeatDelay([] { return quint64{660}; });
    struct Unknown {
        ~Unknown() { shell::AskFirstRepeatDelay(nullptr); }
    } unknownAfter;
    // A key every 3 ms, for longer than the 100 ms taken where the delay is
    // not known.
    constexpr int kRun = 41;
    constexpr int kPaceMs = 3;
    for (const bool x11 : {false, true}) {
        SCOPED_TRACE(x11 ? "as X11 gives them" : "as Qt gives them");
        QPointer<shell::QuillarForm> form = new shell::QuillarForm;
        auto* list = new QListWidget(form);
        auto* check = new QCheckBox(QStringLiteral("&JPP"), form);
        // "a", "aa", "aaa", ...: each "a" typed goes on to the next item.
        for (int n = 1; n <= 2 * kRun; ++n) list->addItem(QString(n, QLatin1Char('a')));
        list->setCurrentRow(0);
        activate(form);
        list->setFocus();
        KeyScript keys;
        keys.PressInTheReleasesMs();
        if (x11) keys.AsX11();
        keys.Type(QString(kRun, QLatin1Char('a')), kPaceMs)
            .Then([check] { check->setFocus(); })
            .Type(QString(kRun, QLatin1Char(' ')), kPaceMs);
        ASSERT_TRUE(keys.Run());
        EXPECT_EQ(list->currentRow(), kRun) << "the list went on once for each press";
        EXPECT_TRUE(check->isChecked()) << "an odd number of toggles";
        delete form;
    }
}

// The guide form's customer list is searched by the name typed: "Aabb"
// chooses "Aabb Lda", not "Ab Central".
TEST_F(FastTypingTest, TheGuideFormsCustomerListIsSearchedByTheWholeName) {
    addCliente(guidetest::Cliente{"1001", "Ab Central"});
    addCliente(guidetest::Cliente{"1002", "Aabb Lda"});
    addCliente(guidetest::Cliente{"1003", "Zeta Papelaria"});
    atEveryPace([&](KeyScript& keys, int pace) {
        QPointer<frmCorresRes> form = shell::Instance<frmCorresRes>();
        form->RequestParam(0, 0);
        activate(form);
        auto* customers = Named<QComboBox>(form, "Cbo_NomeCliente");
        customers->setCurrentIndex(customers->findText(QStringLiteral("Zeta Papelaria")));
        customers->setFocus();
        ASSERT_TRUE(keys.Type(QStringLiteral("Aabb"), pace).Run());
        EXPECT_EQ(customers->currentText().toStdString(), "Aabb Lda");
        form->Unload();
    });
}

// An access key held on the guide list ("&Ordenar", "Aplicar &Filtro")
// opens its box once, also when the window manager gives the box the keys
// a moment after it opened: the key's repeats meanwhile reach the list the
// box blocks, where Qt takes no key but still tries the shortcut.
TEST_F(FastTypingTest, AHeldAccessKeyOpensItsBoxOnceWhenTheBoxTakesTheKeysLate) {
    core::dialogs::SetBackend(nullptr);
    Module1::RegisterForms();
    const int32_t id = addCliente(guidetest::Cliente{"1001", "Papelaria Central"});
    addGuia(id, "1001", "55", {guidetest::Linha{1, "01", "C01", 20, 10, "1", "0"}});
    MDICorre::Instance()->show();
    struct Case {
        const char* button;
        Qt::Key key;
    };
    const Case cases[] = {{"cmdSort", Qt::Key_O}, {"cmdFilter", Qt::Key_F}};
    for (const bool x11 : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.button) + (x11 ? ", as X11 gives the keys" : ""));
            QPointer<shell::QuillarForm> list = shell::ShowChild(QStringLiteral("frmLista"));
            ProcessEvents();
            auto* button = Named<QPushButton>(list, c.button);
            // An access key presses its button, and the button acts, as
            // the key arrives.
            int pressed = 0;
            QObject::connect(button, &QPushButton::pressed, [&pressed] { ++pressed; });
            QApplication::setActiveWindow(MDICorre::Instance());
            Named<QWidget>(list, "dtgGuia")->setFocus();
            ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == Named<QWidget>(list, "dtgGuia"); }));
            const auto boxOpen = [] {
                QWidget* modal = QApplication::activeModalWidget();
                return modal && modal->isVisible();
            };
            KeyScript keys;
            if (x11) keys.AsX11();
            keys.ABoxTakesTheKeysLate(12)
                .Press(c.key, Qt::AltModifier)
                .WaitFor(boxOpen)
                .Repeat(c.key, 20, Qt::AltModifier)
                .Release(c.key, Qt::AltModifier)
                .Tap(Qt::Key_Escape);
            EXPECT_TRUE(keys.Run()) << "no box left open";
            EXPECT_EQ(pressed, 1);
            // A click still to come opens no box after the test.
            QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
            if (list) list->Unload();
            ProcessEvents();
        }
    }
}

// A form opened over another modal form (the line dialog over the guide
// form; both stand on the main window) is not blocked by the one below it:
// its access keys press its buttons.
TEST_F(FastTypingTest, AnAccessKeyPressesItsButtonInAFormOpenedOverAModalForm) {
    Module1::RegisterForms();
    addCliente(guidetest::Cliente{"1001", "Papelaria Central"});
    bool shown = false, closedByItsKey = false;
    QTimer::singleShot(0, [&] {
        auto* guide = qobject_cast<frmCorresRes*>(shell::IfLoaded(QStringLiteral("frmCorresRes")));
        ASSERT_TRUE(guide);
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> line = shell::IfLoaded(QStringLiteral("frmInCon"));
            ASSERT_TRUE(line);
            shown = line->isVisible();
            QApplication::setActiveWindow(line);
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : line.data();
            QTest::keyClick(focus, Qt::Key_S, Qt::AltModifier);  // "&Sair"
            closedByItsKey = WaitUntil([&] { return !line || !line->isVisible(); });
            if (line && line->isVisible()) Named<QPushButton>(line, "cmdCom_2")->click();
        });
        Named<QPushButton>(guide, "cmdOpe_0")->click();  // "&Inserir": the line dialog
        guide->Unload();
    });
    shell::ShowModal(QStringLiteral("frmCorresRes"), {0, 0});
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closedByItsKey) << "Alt+S pressed the line dialog's \"&Sair\"";
}

// Space Space on a check box in one ms, as Qt under X11 gives it: the
// release and the press that follows it at the same time are marked as a
// repeat by Qt itself (it finds them in its queue together), and a button
// ignores a press or release Qt marks. The two presses are two toggles all
// the same: no key of it was held.
TEST_F(FastTypingTest, SpaceSpaceInOneMsThatQtMarksTogglesACheckBoxTwice) {
    QPointer<shell::QuillarForm> form = new shell::QuillarForm;
    auto* check = new QCheckBox(QStringLiteral("&JPP"), form);
    activate(form);
    check->setFocus();
    ASSERT_FALSE(check->isChecked());
    const quint64 time = 500000;
    struct Event {
        QEvent::Type type;
        bool markedByQt;
    };
    const Event burst[] = {{QEvent::KeyPress, false},
                           {QEvent::KeyRelease, true},
                           {QEvent::KeyPress, true},
                           {QEvent::KeyRelease, false}};
    for (const Event& b : burst) {
        QKeyEvent e(b.type, Qt::Key_Space, Qt::NoModifier, 65, 0, 0, QStringLiteral(" "), b.markedByQt);
        e.setTimestamp(time);
        QApplication::sendEvent(check, &e);
    }
    EXPECT_FALSE(check->isChecked()) << "two toggles";
    delete form;
}
