// typed_ahead_probe: the program's application object on a real X display
// (QT_QPA_PLATFORM=xcb), where the keys typed while one window gives way to
// the next go back through the X server to reach the window that takes
// over. Run by program_tests (tests/GUIA_NEW/shell/window_system_keys_test.cpp);
// not run by ctest itself.
//
// A dialog's button has the focus; X11 gives the program, at once, Return
// on it and then digits, all addressed to that dialog, as the keys typed
// ahead are: Return presses the button, which closes the dialog and opens
// another, modal, whose box has the focus. The digits reach that box, every
// one, in order, once the new dialog has the keys; none reaches the closed
// dialog's box. Then the same with the digits addressed to a window the
// program does not know (the closed dialog's window, destroyed), and to the
// window the new dialog blocks.
//
// Status: 0 the box took the digits each time; 1 it took another text, or
// the closed dialog took some; 2 it could not set up (no X display, a dialog
// not active, the keys not delivered).
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

#include <xcb/xcb.h>

#include "app/application.h"
#include "x_key_events.h"

namespace {

constexpr int kWaitMs = 120000;
// X11's key codes on a PC keyboard (Xvfb's own keyboard).
constexpr xcb_keycode_t kReturn = 36;
constexpr xcb_keycode_t kDigits[] = {19, 10, 11, 12, 13, 14, 15, 16, 17, 18};  // 0 .. 9

void Say(const char* text) {
    std::fprintf(stdout, "%s\n", text);
    std::fflush(stdout);
}

// Where the digits after Return are addressed.
enum class To { TheClosingDialog, AWindowGone, TheBlockedWindow };

}  // namespace

int main(int argc, char** argv) {
    app::Application app(argc, argv);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        Say("not on an X display (QT_QPA_PLATFORM=xcb)");
        return 2;
    }
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    // The window the dialogs stand on.
    QWidget below;
    below.resize(400, 300);
    below.show();
    int status = 0;
    xcb_timestamp_t t = 700000;
    for (const To to : {To::TheClosingDialog, To::AWindowGone, To::TheBlockedWindow}) {
        QPointer<QDialog> first = new QDialog(&below);
        auto* close = new QPushButton(QStringLiteral("&Fechar"), first);
        auto* firstBox = new QLineEdit(first);
        auto* layout = new QVBoxLayout(first);
        layout->addWidget(firstBox);
        layout->addWidget(close);
        close->setAutoDefault(true);
        QString typed;
        bool opened = false;
        QObject::connect(close, &QPushButton::clicked, [&] {
            first->hide();
            if (to == To::AWindowGone) first->windowHandle()->destroy();
            QDialog next(&below);
            auto* box = new QLineEdit(&next);
            (new QVBoxLayout(&next))->addWidget(box);
            box->setFocus();
            opened = true;
            QTimer::singleShot(0, &next, [&] {
                // Done once the box has taken what it will take.
                if (!QTest::qWaitFor([&] { return box->text().size() >= 3; }, kWaitMs)) Say("no digits reached the box");
                typed = box->text();
                next.accept();
            });
            next.exec();
        });
        first->show();
        first->activateWindow();
        if (!QTest::qWaitForWindowActive(first, kWaitMs)) {
            Say("the first dialog did not become active");
            return 2;
        }
        close->setFocus();
        const auto window = static_cast<xcb_window_t>(first->winId());
        const auto blocked = static_cast<xcb_window_t>(below.winId());
        probes::SendKey(c, root, window, true, t, kReturn);
        probes::SendKey(c, root, window, false, t + 2, kReturn);
        const xcb_window_t digitsTo = to == To::TheBlockedWindow ? blocked : window;
        for (int i = 0; i < 3; ++i) {
            probes::SendKey(c, root, digitsTo, true, t + 4 + 2 * i, kDigits[i + 1]);
            probes::SendKey(c, root, digitsTo, false, t + 5 + 2 * i, kDigits[i + 1]);
        }
        xcb_flush(c);
        t += 1000;
        if (!QTest::qWaitFor([&] { return !typed.isEmpty(); }, kWaitMs)) {
            Say(opened ? "the keys did not reach the next dialog" : "Return did not press the button");
            return 2;
        }
        const char* what = to == To::TheClosingDialog ? "addressed to the closing dialog"
                           : to == To::AWindowGone    ? "addressed to its window, destroyed"
                                                      : "addressed to the window the next dialog blocks";
        std::fprintf(stdout, "%s: the next dialog's box took \"%s\", the closed one's \"%s\"\n", what,
                     qPrintable(typed), first ? qPrintable(firstBox->text()) : "");
        if (typed != QStringLiteral("123") || (first && !firstBox->text().isEmpty())) status = 1;
        delete first;
    }
    return status;
}
