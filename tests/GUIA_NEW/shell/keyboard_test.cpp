// What a clerk meets at the keyboard in the forms, with key events as the
// keyboard gives them (through the shortcut map, where access keys are
// taken): an Alt+letter that no control takes types nothing, the
// digits-only boxes refuse letters while the editing keys work in them, and
// a held key presses what it presses once (held as a busy machine delivers
// it, key_script.h).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QTableView>
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <map>

#include "../guideform/guide_fixture.h"
#include "../key_script.h"
#include "app/MDICorre.h"
#include "app/form_catalog.h"
#include "customers/frmCliente.h"
#include "guideform/frmCorresRes.h"
#include "core/Module1_core.h"
#include "core/dialogs.h"
#include "shell/dialog_keys.h"
#include "shell/forms.h"
#include "vb/convert.h"

namespace {

class KeyboardTest : public GuideFormTest {
protected:
    KeyboardTest() { addCliente(guidetest::Cliente{"1001", "Papelaria Central"}); }
    ~KeyboardTest() override { shell::UnloadAll(); }

    // The form shown and active, as the clerk works in it.
    static void activate(QWidget* form) { ASSERT_TRUE(ShowActive(form)); }
    static frmCorresRes* newGuide() {
        auto* f = shell::Instance<frmCorresRes>();
        f->RequestParam(0, 0);
        return f;
    }
    static frmCliente* newCustomer() {
        Module1::gOperacao = "Inserir";
        auto* f = shell::Instance<frmCliente>();
        f->RequestParam({-1});
        return f;
    }
    // The box cleared, with the focus, in its active form.
    static QWidget* focusBox(QWidget* form, const char* name) {
        activate(form);
        auto* box = Named<QWidget>(form, name);
        if (auto* line = qobject_cast<QLineEdit*>(box)) line->clear();
        else Named<QPlainTextEdit>(form, name)->clear();
        box->setFocus();
        return box;
    }
    static QString textOf(QWidget* box) {
        if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
        return static_cast<QPlainTextEdit*>(box)->toPlainText();
    }
};

}  // namespace

TEST_F(KeyboardTest, AnAltLetterThatNoControlTakesTypesNothing) {
    QWidget* guide = newGuide();
    QWidget* customer = newCustomer();
    struct Case {
        QWidget* form;
        const char* box;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;  // what the key types (none: the key's own letter)
        const char* after;  // the box after "12" and the key
    };
    const Case cases[] = {
        // "&Remover" is off while no line is chosen: Alt+R is no access key.
        {guide, "txtNCompromisso", Qt::Key_R, Qt::AltModifier, nullptr, "12"},
        {guide, "txtNCompromisso", Qt::Key_X, Qt::AltModifier, nullptr, "12"},
        {guide, "txtObservacoes", Qt::Key_X, Qt::AltModifier, nullptr, "12"},
        {customer, "txtNome", Qt::Key_Q, Qt::AltModifier, nullptr, "12"},
        {customer, "txtNif", Qt::Key_3, Qt::AltModifier, nullptr, "12"},
        // Ctrl+Alt is AltGr on some keyboards: it types its character.
        {customer, "txtNome", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, "€", "12€"},
        {customer, "txtNome", Qt::Key_X, Qt::NoModifier, nullptr, "12x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + QKeySequence(c.modifiers | c.key).toString().toStdString());
        QWidget* box = focusBox(c.form, c.box);
        QTest::keyClicks(box, QStringLiteral("12"));
        if (c.text)
            QTest::sendKeyEvent(QTest::Click, box, c.key, QString::fromUtf8(c.text), c.modifiers);
        else
            QTest::keyClick(box, c.key, c.modifiers);
        EXPECT_EQ(textOf(box).toStdString(), c.after);
        EXPECT_TRUE(c.form->isVisible());
    }
}

// A held Enter presses a form's default button, or the button that has the
// focus, once: the repeats the keyboard sends while it is held press
// nothing, and so cannot answer a question the button asks.
TEST_F(KeyboardTest, AHeldEnterPressesOnce) {
    QPointer<shell::QuillarForm> form = new shell::QuillarForm;
    auto* box = new QLineEdit(form);
    auto* ok = new QPushButton(QStringLiteral("&OK"), form);
    auto* other = new QPushButton(QStringLiteral("&Remover"), form);
    shell::DialogKeys::Install(form, ok, nullptr);
    int okClicks = 0, otherClicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    activate(form);
    for (QWidget* focus : std::initializer_list<QWidget*>{box, other}) {
        focus->setFocus();
        const auto send = [&](QEvent::Type type, bool repeat) {
            QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
            QApplication::sendEvent(focus, &e);
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 5; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
    }
    EXPECT_EQ(okClicks, 1) << "the default button, from the box";
    EXPECT_EQ(otherClicks, 1) << "the focused button";
    if (form) form->close();
}

// The same with the key held as a busy machine delivers it: every 40 ms a
// release and a press at the same time, none marked as a repeat
// (KeyScript). A button a key
// presses is pressed once for each press of the key, by the form's default
// (Enter in a text box), the button that has the focus, the default button
// itself when it has the focus (Qt's own button presses itself on every
// Enter) and Space on a button (Qt's button presses itself on every release
// of Space). Two separate presses press twice. A form without a default
// button (the customer editor, the lists) presses the focused button alike,
// and Enter in a text box presses nothing there.
TEST_F(KeyboardTest, AKeyPressesAButtonOnceForEachPressOfIt) {
    for (const bool withDefault : {true, false}) {
        SCOPED_TRACE(withDefault ? "a form with a default button" : "a form without one");
        QPointer<shell::QuillarForm> form = new shell::QuillarForm;
        auto* box = new QLineEdit(form);
        auto* ok = new QPushButton(QStringLiteral("&OK"), form);
        auto* other = new QPushButton(QStringLiteral("&Remover"), form);
        if (withDefault) shell::DialogKeys::Install(form, ok, nullptr);
        std::map<QPushButton*, int> clicks;
        for (QPushButton* b : {ok, other}) QObject::connect(b, &QPushButton::clicked, [&clicks, b] { ++clicks[b]; });
        activate(form);
        struct Case {
            const char* what;
            QWidget* focus;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QPushButton* pressed;  // none: no button
        };
        const Case cases[] = {
            {"Enter in a text box", box, Qt::Key_Return, Qt::NoModifier, withDefault ? ok : nullptr},
            {"Enter on the default button", ok, Qt::Key_Return, Qt::NoModifier, ok},
            {"Enter on another button", other, Qt::Key_Return, Qt::NoModifier, other},
            {"the keypad's Enter on another button", other, Qt::Key_Enter, Qt::KeypadModifier, other},
            {"Space on the default button", ok, Qt::Key_Space, Qt::NoModifier, ok},
            {"Space on another button", other, Qt::Key_Space, Qt::NoModifier, other},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            activate(form);
            c.focus->setFocus();
            // The button pressed, that many times; no other.
            const auto pressed = [&](int times) {
                std::map<QPushButton*, int> only;
                if (c.pressed) only[c.pressed] = times;
                return only;
            };
            clicks.clear();
            ASSERT_TRUE(KeyScript().Hold(c.key, 25, c.modifiers).Run());
            EXPECT_EQ(clicks, pressed(1)) << "held";
            clicks.clear();
            ASSERT_TRUE(KeyScript().Tap(c.key, c.modifiers).Tap(c.key, c.modifiers).Run());
            EXPECT_EQ(clicks, pressed(2)) << "pressed twice";
        }
        if (form) form->close();
    }
}

// Enter presses the button that has the focus in every form, as Space does:
// here each form's "&Sair", which closes it. With Ctrl it presses nothing.
TEST_F(KeyboardTest, EnterPressesTheButtonThatHasTheFocusInEveryForm) {
    Module1::RegisterForms();
    MDICorre::Instance()->show();
    const auto child = [](const char* name) {
        return [name]() -> QWidget* { return shell::ShowChild(QString::fromLatin1(name)); };
    };
    const auto shown = [](QWidget* (*make)()) {
        return [make]() -> QWidget* {
            QWidget* form = make();
            return ShowActive(form) ? form : nullptr;
        };
    };
    struct Case {
        const char* form;
        const char* button;
        std::function<QWidget*()> open;
    };
    const Case cases[] = {
        {"frmCliente", "cmdCom_1", shown([]() -> QWidget* { return newCustomer(); })},
        {"frmCorresRes", "cmdCom_2", shown([]() -> QWidget* { return newGuide(); })},
        {"frmLstCliente", "cmdSair", child("frmLstCliente")},
        {"frmLista", "cmdCom_4", child("frmLista")},
        {"frmDataGrid", "cmdClose", child("frmDataGrid")},
    };
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool presses;
    };
    const Key keys[] = {
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Return, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(c.form) + " " + QKeySequence(k.modifiers | k.key).toString().toStdString());
            QPointer<QWidget> form = c.open();
            ASSERT_TRUE(form);
            ProcessEvents();
            auto* button = Named<QPushButton>(form, c.button);
            QApplication::setActiveWindow(button->window());
            button->setFocus();
            ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == button; }));
            ASSERT_TRUE(KeyScript().Tap(k.key, k.modifiers).Run());
            ProcessEvents();
            EXPECT_EQ(!form || !form->isVisible(), k.presses);
            shell::UnloadAll();
            ProcessEvents();
        }
    }
}

// A shortcut (a menu's key, an access key given with Alt) fires once for
// each press of its key however long the key is held, from a text box as
// from a button; the held key's repeats type nothing either.
TEST_F(KeyboardTest, AShortcutFiresOnceForEachPressOfItsKey) {
    QPointer<shell::QuillarForm> form = new shell::QuillarForm;
    auto* box = new QLineEdit(form);
    auto* button = new QPushButton(QStringLiteral("&Remover"), form);
    activate(form);
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"F2", Qt::Key_F2, Qt::NoModifier},
        {"Ctrl+N", Qt::Key_N, Qt::ControlModifier},
        {"Alt+X", Qt::Key_X, Qt::AltModifier},
    };
    for (const Case& c : cases) {
        auto* action = new QAction(form);
        action->setShortcut(QKeySequence(c.modifiers | c.key));
        action->setShortcutContext(Qt::WindowShortcut);
        form->addAction(action);
        int fired = 0;
        QObject::connect(action, &QAction::triggered, [&fired] { ++fired; });
        for (QWidget* focus : std::initializer_list<QWidget*>{box, button}) {
            SCOPED_TRACE(std::string(c.what) + (focus == box ? " in a text box" : " on a button"));
            activate(form);
            box->clear();
            focus->setFocus();
            fired = 0;
            ASSERT_TRUE(KeyScript().Hold(c.key, 25, c.modifiers).Run());
            EXPECT_EQ(fired, 1) << "held";
            ASSERT_TRUE(KeyScript().Tap(c.key, c.modifiers).Tap(c.key, c.modifiers).Run());
            EXPECT_EQ(fired, 3) << "pressed twice more";
            EXPECT_EQ(box->text().toStdString(), "");
        }
        delete action;
    }
    if (form) form->close();
}

// A held key that types, edits or moves in a text box repeats there as
// ever: a letter, Backspace, an arrow, and Enter in a multi-line box.
TEST_F(KeyboardTest, AHeldKeyThatTypesRepeatsInATextBox) {
    QPointer<shell::QuillarForm> form = new shell::QuillarForm;
    auto* line = new QLineEdit(form);
    auto* lines = new QPlainTextEdit(form);
    activate(form);
    line->setFocus();
    ASSERT_TRUE(KeyScript().Hold(Qt::Key_A, 10).Run());
    EXPECT_EQ(line->text().toStdString(), "aaaaaaaaaa");
    ASSERT_TRUE(KeyScript().Hold(Qt::Key_Left, 4).Hold(Qt::Key_Backspace, 3).Run());
    EXPECT_EQ(line->text().toStdString(), "aaaaaaa") << "the cursor moved back 4, then 3 removed";
    EXPECT_EQ(line->cursorPosition(), 3);
    lines->setFocus();
    ASSERT_TRUE(KeyScript().Hold(Qt::Key_Return, 5).Run());
    EXPECT_EQ(lines->blockCount(), 6);
    if (form) form->close();
}

// A question a key opened takes its answer only from a key pressed after it
// opened: the repeats of the key that opened it, however long it is held,
// leave it open, and a single short press then answers it at once. The box
// is the program's own (the Qt back end), as the clerk sees it.
TEST_F(KeyboardTest, AQuestionAHeldKeyOpenedWaitsForTheNextPress) {
    core::dialogs::SetBackend(nullptr);
    QPointer<shell::QuillarForm> form = new shell::QuillarForm;
    auto* box = new QLineEdit(form);
    auto* ok = new QPushButton(QStringLiteral("&OK"), form);
    auto* remove = new QPushButton(QStringLiteral("&Remover"), form);
    shell::DialogKeys::Install(form, ok, nullptr);
    QVector<int> answers;
    const auto ask = [&] {
        answers << core::dialogs::MsgBox(QStringLiteral("Quer mesmo remover?"), core::dialogs::vbYesNo | core::dialogs::vbQuestion);
    };
    QObject::connect(ok, &QPushButton::clicked, ask);
    QObject::connect(remove, &QPushButton::clicked, ask);
    activate(form);
    struct Case {
        const char* what;
        QWidget* focus;
        Qt::Key held;
        Qt::Key answer;
    };
    const Case cases[] = {
        {"Space on a button, answered by Space", remove, Qt::Key_Space, Qt::Key_Space},
        {"Space on a button, answered by Enter", remove, Qt::Key_Space, Qt::Key_Return},
        {"Enter on a button", remove, Qt::Key_Return, Qt::Key_Return},
        {"Enter in a text box", box, Qt::Key_Return, Qt::Key_Return},
        {"Enter on the default button", ok, Qt::Key_Return, Qt::Key_Return},
        {"Space on a button, answered by Esc", remove, Qt::Key_Space, Qt::Key_Escape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activate(form);
        c.focus->setFocus();
        answers.clear();
        QString question;
        const bool ran = KeyScript()
                             .Hold(c.held, 50)
                             .Then([&] {
                                 auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                 question = open ? open->text() : QString();
                             })
                             .Tap(c.answer)
                             .Run();
        EXPECT_TRUE(ran) << "the single press answered the question";
        EXPECT_EQ(question.toStdString(), "Quer mesmo remover?") << "open after the key was let go";
        EXPECT_EQ(answers, QVector<int>{c.answer == Qt::Key_Escape ? core::dialogs::vbNo : core::dialogs::vbYes});
    }
    if (form) form->close();
}

// A held key's repeats belong to the control where its hold began: a key
// held on a button that opens a window presses the button once and then
// types nothing in the box that has the focus in the window it opened, as
// Qt gives the keys and as X11 does (its own events seen too).
TEST_F(KeyboardTest, AKeyHeldOnAButtonTypesNothingInTheWindowItOpened) {
    QPointer<shell::QuillarForm> form = new shell::QuillarForm;
    auto* alterar = new QPushButton(QStringLiteral("&Alterar"), form);
    shell::DialogKeys::Install(form, nullptr, nullptr);
    struct Case {
        const char* what;
        Qt::Key key;
        bool lines;  // the window's focused box is a multi-line one
    };
    const Case cases[] = {
        {"Space, a one-line box", Qt::Key_Space, false},
        {"Space, a multi-line box", Qt::Key_Space, true},
        {"Return, a multi-line box", Qt::Key_Return, true},
    };
    const Case* now = nullptr;
    int opened = 0;
    QPointer<QDialog> window;
    QPointer<QWidget> box;
    QObject::connect(alterar, &QPushButton::clicked, [&] {
        ++opened;
        QDialog d(form);
        auto* line = new QLineEdit(&d);
        auto* lines = new QPlainTextEdit(&d);
        window = &d;
        box = now->lines ? static_cast<QWidget*>(lines) : line;
        box->setFocus();
        d.exec();
    });
    for (const bool x11 : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (x11 ? ", as X11 gives them" : ""));
            now = &c;
            opened = 0;
            activate(form);
            alterar->setFocus();
            QString typed;
            KeyScript keys;
            if (x11) keys.AsX11();
            const bool ran = keys.Hold(c.key, 40)
                                 .Then([&] {
                                     typed = box ? textOf(box) : QStringLiteral("?");
                                     if (window) window->reject();
                                 })
                                 .Run();
            EXPECT_TRUE(ran);
            EXPECT_EQ(opened, 1) << "the button pressed once";
            EXPECT_EQ(typed.toStdString(), "") << "nothing typed in the window it opened";
        }
    }
    if (form) form->close();
}

// A key held in a text box repeats there, and only there: when the focus
// moves on to another box while it is held (as a box that is full passes it
// on), the rest of the hold types nothing in the next box. A key that moves
// goes on moving wherever the focus goes.
TEST_F(KeyboardTest, AKeyHeldInATextBoxRepeatsInThatBoxAlone) {
    QPointer<shell::QuillarForm> form = new shell::QuillarForm;
    QLineEdit* boxes[4];
    for (auto*& b : boxes) b = new QLineEdit(form);
    QObject::connect(boxes[0], &QLineEdit::textChanged, [&](const QString& t) {
        if (t.size() == 3) boxes[1]->setFocus();
    });
    for (const bool x11 : {false, true}) {
        SCOPED_TRACE(x11 ? "as X11 gives them" : "as Qt gives them");
        activate(form);
        for (auto* b : boxes) b->clear();
        boxes[0]->setFocus();
        KeyScript keys;
        if (x11) keys.AsX11();
        ASSERT_TRUE(keys.Hold(Qt::Key_A, 10).Run());
        EXPECT_EQ(boxes[0]->text().toStdString(), "aaa");
        EXPECT_EQ(boxes[1]->text().toStdString(), "") << "the box the focus moved to";
        boxes[1]->setFocus();
        KeyScript tab;
        if (x11) tab.AsX11();
        ASSERT_TRUE(tab.Hold(Qt::Key_Tab, 2).Run());
        EXPECT_EQ(QApplication::focusWidget(), boxes[3]) << "Tab held moves on from box to box";
    }
    if (form) form->close();
}

// A box's completer (the file dialog's name box) shows its list while the
// clerk types: the list takes the keys and passes the box those it does not
// use. A key held there types in the box as in the box alone.
TEST_F(KeyboardTest, AKeyHeldWhileABoxsCompleterShowsRepeatsInTheBox) {
    QPointer<shell::QuillarForm> form = new shell::QuillarForm;
    auto* box = new QLineEdit(form);
    box->setCompleter(new QCompleter(QStringList{QStringLiteral("ab"), QStringLiteral("abb"), QStringLiteral("abbb")}, box));
    for (const bool x11 : {false, true}) {
        SCOPED_TRACE(x11 ? "as X11 gives them" : "as Qt gives them");
        activate(form);
        box->clear();
        box->setFocus();
        KeyScript keys;
        if (x11) keys.AsX11();
        keys.Tap(Qt::Key_A).WaitFor([box] { return box->completer()->popup()->isVisible(); }).Hold(Qt::Key_B, 5);
        ASSERT_TRUE(keys.Run());
        EXPECT_EQ(box->text().toStdString(), "abbbbb");
        box->completer()->popup()->hide();
    }
    if (form) form->close();
}

// A Return that closes a message box, when another box opens at once (the
// backup's "Cópia de segurança concluida!", then its second message): the
// key's release reaches no window of the program, or another program's. A
// new press, however soon, answers the box that is open. The window
// system's own events show the release (X11, KeyScript::AsX11).
TEST_F(KeyboardTest, ANewPressAnswersTheBoxThatOpenedAsTheLastClosed) {
    core::dialogs::SetBackend(nullptr);
    QPointer<shell::QuillarForm> form = new shell::QuillarForm;
    auto* copiar = new QPushButton(QStringLiteral("&Copiar"), form);
    QVector<int> answers;
    QObject::connect(copiar, &QPushButton::clicked, [&] {
        answers << core::dialogs::MsgBox(QString::fromUtf8("Cópia de segurança concluida!"), core::dialogs::vbInformation);
        answers << core::dialogs::MsgBox(QStringLiteral("Guarde a cópia noutro disco."), core::dialogs::vbInformation);
    });
    const auto openBox = [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box ? box->text() : QString();
    };
    for (const auto released : {KeyScript::Released::ToNoWindow, KeyScript::Released::ToAnotherProgram}) {
        SCOPED_TRACE(released == KeyScript::Released::ToNoWindow ? "released to no window" : "released elsewhere");
        activate(form);
        copiar->setFocus();
        answers.clear();
        QString second;
        const bool ran = KeyScript()
                             .AsX11()
                             .Tap(Qt::Key_Space)
                             .WaitFor([&] { return openBox().startsWith(QStringLiteral("Cópia")); })
                             .Tap(Qt::Key_Return, Qt::NoModifier, released)
                             .Then([&] { second = openBox(); })
                             .Tap(Qt::Key_Return)
                             .Run();
        EXPECT_TRUE(ran) << "the new press answered the second box";
        EXPECT_EQ(second.toStdString(), "Guarde a cópia noutro disco.");
        EXPECT_EQ(answers, (QVector<int>{core::dialogs::vbOK, core::dialogs::vbOK}));
    }
    if (form) form->close();
}

// Space or Enter held on a list's focused "&Alterar" opens the record's
// window once; the rest of the hold types nothing in the box that has the
// focus there (the customer's name, the guide's "Pedido / Compromisso").
TEST_F(KeyboardTest, AKeyHeldOnAListsAlterarTypesNothingInTheWindowItOpened) {
    Module1::RegisterForms();
    const int32_t id = vb::CLng(scalar("SELECT Id_Cliente FROM Tbl_Cliente WHERE Cod_Cliente = 1001"));
    addGuia(id, "1001", "55", {guidetest::Linha{1, "01", "C01", 20, 10, "1", "0"}});
    MDICorre::Instance()->show();
    struct Case {
        const char* list;
        const char* grid;
        const char* alterar;
        const char* window;
        const char* box;    // the box with the focus in the window
        const char* shown;  // what it shows
    };
    const Case cases[] = {
        {"frmLstCliente", "dtgClientes", "cmdAlterar", "frmCliente", "txtNome", "Papelaria Central"},
        {"frmLista", "dtgGuia", "cmdCom_1", "frmCorresRes", "txtNCompromisso", ""},
    };
    for (const Case& c : cases) {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(c.list) + (key == Qt::Key_Space ? ", Space" : ", Enter"));
            QPointer<shell::QuillarForm> list = shell::ShowChild(QString::fromLatin1(c.list));
            ProcessEvents();
            auto* grid = Named<QTableView>(list, c.grid);
            grid->setCurrentIndex(grid->model()->index(0, 2));
            auto* alterar = Named<QPushButton>(list, c.alterar);
            QApplication::setActiveWindow(MDICorre::Instance());
            alterar->setFocus();
            ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == alterar; }));
            QString window, box, shown;
            const bool ran = KeyScript()
                                 .Hold(key, 50)
                                 .Then([&] {
                                     auto* open = qobject_cast<shell::QuillarForm*>(QApplication::activeModalWidget());
                                     if (!open) return;
                                     window = open->objectName();
                                     if (QWidget* focus = QApplication::focusWidget()) box = focus->objectName();
                                     if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                                         shown = line->text();
                                     open->Unload();
                                 })
                                 .Run();
            EXPECT_TRUE(ran);
            EXPECT_EQ(window.toStdString(), c.window);
            EXPECT_EQ(box.toStdString(), c.box);
            EXPECT_EQ(shown.toStdString(), c.shown) << "nothing typed";
            if (list) list->Unload();
            ProcessEvents();
        }
    }
}

TEST_F(KeyboardTest, DigitsOnlyBoxesRefuseLettersAndKeepTheEditingKeys) {
    QWidget* customer = newCustomer();
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const char* name : {"txtCodCliente", "txtNif", "txtCP4", "txtCP3", "txtCodContrato"}) {
        SCOPED_TRACE(name);
        auto* box = static_cast<QLineEdit*>(focusBox(customer, name));
        clipboard->clear();
        QTest::keyClicks(box, QStringLiteral("1a2b3"));
        EXPECT_EQ(box->text().toStdString(), "123") << "letters refused";
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text().toStdString(), "123") << "Ctrl+A, Ctrl+C";
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(box->text().toStdString(), "") << "Ctrl+X";
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->text().toStdString(), "123") << "Ctrl+Z";
        clipboard->setText(QStringLiteral("7"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text().toStdString(), "7") << "Ctrl+V";
    }
}

// A number pasted over what a digits-only box holds, by Ctrl+V or "Colar"
// of its menu, loses the blanks and line break around it before the box
// counts its length: one that then fits is kept whole, a longer one is
// refused whole; Ctrl+Z brings back what the box held.
TEST_F(KeyboardTest, APastedNumberIsKeptWholeOrRefusedWhole) {
    QWidget* customer = newCustomer();
    struct Case {
        const char* box;
        const char* pasted;
        const char* kept;
    };
    const Case cases[] = {
        {"txtNif", " 503456780\r\n", "503456780"}, {"txtNif", "5034567801", "12"},
        {"txtCP4", " 1100\n", "1100"},             {"txtCP3", " 148", "148"},
        {"txtCP3", "1489", "12"},                  {"txtCodContrato", " 300100001\r\n", "300100001"},
    };
    for (const bool menu : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(menu ? "Colar " : "Ctrl+V ") + c.box + " " + c.pasted);
            auto* box = static_cast<QLineEdit*>(focusBox(customer, c.box));
            TypeText(box, QStringLiteral("12"));
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            if (menu)
                PasteFromMenu(box);
            else
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text().toStdString(), c.kept);
            // A refused paste is no edit: Ctrl+Z then takes back the typing.
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(box->text().toStdString(), std::string(c.kept) == "12" ? "" : "12") << "Ctrl+Z";
        }
    }
}
