// Keys typed on while one window gives way to the next reach the window
// that takes over, every one, in its order: a box closing back to its form,
// a modal form closing back to the window below it, a box opening over its
// form. However the window system gives the keys: in reads that go on past
// the key that changed the window, and addressed, for a few keys after the
// change, to the window that had the keys (closed, or blocked by the box
// just opened) or to the window below it, until the window manager gives
// the keys to the window that takes over (key_script.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "../key_script.h"
#include "../program_fixture.h"
#include "core/dialogs.h"
#include "shell/forms.h"

namespace {

class TypedAheadWindowsTest : public ProgramTest {
protected:
    TypedAheadWindowsTest() { core::dialogs::SetBackend(nullptr); }  // the real boxes
    ~TypedAheadWindowsTest() override { shell::UnloadAll(); }
};

// A form with a box and a button that does `act`.
class Form : public shell::QuillarForm {
public:
    Form(const QString& caption, std::function<void(Form&)> act) {
        auto* layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("box"));
        button = new QPushButton(caption, this);
        layout->addWidget(box);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, act] { RunCommand([&] { act(*this); }); });
    }
    QLineEdit* box;
    QPushButton* button;
};

// The ways the window system gives the keys.
struct Way {
    const char* what;
    bool x11;
    int read;
    int late;
    KeyScript::Late to = KeyScript::Late::ToTheWindowThatHadThem;
};
const Way kWays[] = {
    {"as Qt gives the keys", false, 1, 0},
    {"as X11 gives them", true, 1, 0},
    {"in reads of 5 key events", true, 5, 0},
    {"to the window that had them for 4 key events", true, 3, 4},
    {"to the window that had them for 10 key events", true, 1, 10},
    {"to the window below for 10 key events", true, 2, 10, KeyScript::Late::ToTheWindowBelow},
};

KeyScript& Given(KeyScript& keys, const Way& w) {
    if (w.x11) keys.AsX11();
    return keys.InReadsOf(w.read).TheNextWindowTakesTheKeysLate(w.late, w.to);
}

// A window of that class shown and active, over the others.
template <class T>
bool ActiveModal() {
    auto* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
    return modal && modal->isVisible() && QApplication::activeWindow() == modal;
}

}  // namespace

// A question answered "&Não" by its key (Alt+N), or by its letter (N): the
// form puts the cursor in its box, and the digits typed right after reach it.
TEST_F(TypedAheadWindowsTest, KeysTypedRightAfterAnsweringABoxReachTheFormItClosedBackTo) {
    QPointer<Form> form = new Form(QStringLiteral("&Perguntar"), [](Form& f) {
        if (core::dialogs::MsgBox(QStringLiteral("Continuar?"), core::dialogs::vbYesNo) == core::dialogs::vbNo) {
            f.box->setFocus();
            f.box->selectAll();
        }
    });
    form->box->setText(QStringLiteral("7"));
    for (const Qt::KeyboardModifiers answer : {Qt::AltModifier, Qt::NoModifier}) {
        for (const Way& w : kWays) {
            SCOPED_TRACE(std::string(w.what) + (answer ? ", Alt+N" : ", N"));
            ASSERT_TRUE(ShowActive(form));
            form->button->setFocus();
            KeyScript keys;
            Given(keys, w)
                .Tap(Qt::Key_P, Qt::AltModifier)
                .WaitFor(ActiveModal<QMessageBox>)
                .Tap(Qt::Key_N, answer)
                .Type(QStringLiteral("42"), 1);
            EXPECT_TRUE(keys.Run()) << "the box answered";
            EXPECT_TRUE(form->box->hasFocus());
            EXPECT_EQ(form->box->text().toStdString(), "42");
            form->box->setText(QStringLiteral("7"));
        }
    }
    delete form;
}

// A modal form closed by its key (Alt+F): the keys typed right after reach
// the box the form below it puts the cursor in.
TEST_F(TypedAheadWindowsTest, KeysTypedRightAfterAModalFormClosesReachTheFormBelow) {
    QPointer<Form> below = new Form(QStringLiteral("&Abrir"), [](Form& f) {
        QPointer<Form> over = new Form(QStringLiteral("&Fechar"), [](Form& o) { o.Unload(); });
        over->box->setFocus();
        over->ShowModal();
        f.box->setFocus();
    });
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(ShowActive(below));
        below->box->clear();
        below->box->setFocus();
        QPointer<QLineEdit> over;
        KeyScript keys;
        Given(keys, w)
            .Tap(Qt::Key_A, Qt::AltModifier)
            .WaitFor(ActiveModal<Form>)
            .Then([&] { over = dynamic_cast<Form*>(QApplication::activeModalWidget())->box; })
            .Tap(Qt::Key_F, Qt::AltModifier)
            .Type(QStringLiteral("42"), 1);
        EXPECT_TRUE(keys.Run()) << "the modal form closed";
        EXPECT_TRUE(below->box->hasFocus());
        EXPECT_EQ(below->box->text().toStdString(), "42");
        EXPECT_FALSE(over) << "the modal form is gone";
    }
    delete below;
}

// A box opened by a key (Alt+P asks for a number): the keys typed right
// after reach the box, and Return, typed on, answers it with them.
TEST_F(TypedAheadWindowsTest, KeysTypedRightAfterTheKeyThatOpensABoxReachTheBox) {
    QString answer = QStringLiteral("?");
    QPointer<Form> form =
        new Form(QStringLiteral("&Pedir"), [&](Form&) { answer = core::dialogs::InputBox(QStringLiteral("Número?")); });
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(ShowActive(form));
        form->box->clear();
        form->box->setFocus();
        answer = QStringLiteral("?");
        KeyScript keys;
        Given(keys, w).Tap(Qt::Key_P, Qt::AltModifier).Type(QStringLiteral("42"), 1).Tap(Qt::Key_Return);
        EXPECT_TRUE(keys.Run()) << "the box answered";
        EXPECT_EQ(answer.toStdString(), "42");
        EXPECT_EQ(form->box->text().toStdString(), "") << "nothing typed in the form the box blocked";
    }
    delete form;
}
