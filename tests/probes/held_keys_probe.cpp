// held_keys_probe: the program's application object on a real X display
// (QT_QPA_PLATFORM=xcb), where it watches X11's own key events before Qt
// gives them to a window or drops them. Run by program_tests
// (tests/GUIA_NEW/shell/window_system_keys_test.cpp); not run by ctest itself.
//
// A button has the focus in a box of its own, and X11 gives the program
// Return held on it, as another program may send it (XSendEvent): the press
// to the box; the repeat's release to a window Qt does not know (Qt drops
// it, as it drops the release of a key that closed a box) and its press, at
// the same time, to the box; then the last release to the box. The repeat
// must press nothing: the button is pressed once. Without the watcher of
// X11's own events the program sees a press after a press, a new one, and
// the button is pressed twice.
//
// Then a typing tool's run of Space on a check box, 101 presses in 200 ms,
// each release and next press in one ms, as X gives a tool's keys in a
// burst: at X's own delay before a first repeat (660 ms), which the program
// asks of the X server, no press of it can be a repeat, and the box toggles
// 101 times.
//
// Then the X server's delay before a first repeat is set to 80 ms (xset
// allows any; desktops 100 at the least), and Return is held again: its
// first repeat, 80 ms after the press, presses nothing either (the program
// is told the delay changed).
//
// Status: 0 pressed once each time and toggled each time; 1 pressed or
// toggled another number of times; 2 it could not set up (no X display, the
// box not active, the keys not delivered, the delay not set).
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "shell/xcb_keyboard.h"
#include "x_key_events.h"

namespace {

constexpr int kWaitMs = 120000;
// X11's key codes of Return and Space on a PC keyboard (Xvfb's own keyboard).
constexpr xcb_keycode_t kReturn = 36;
constexpr xcb_keycode_t kSpace = 65;

void Say(const char* text) {
    std::fprintf(stdout, "%s\n", text);
    std::fflush(stdout);
}

// Sees the releases of keys that reach a control, by their time.
class Releases : public QObject {
public:
    quint64 last = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            last = key->timestamp();
        }
        return false;
    }
};

void Send(xcb_connection_t* c, xcb_window_t root, xcb_window_t to, bool press, xcb_timestamp_t time,
          xcb_keycode_t key = kReturn) {
    probes::SendKey(c, root, to, press, time, key);
}

// Sets the X server's delay before a held key first repeats.
bool SetFirstRepeatDelay(xcb_connection_t* c, uint16_t delay) {
    xcb_xkb_get_controls_reply_t* now =
        xcb_xkb_get_controls_reply(c, xcb_xkb_get_controls(c, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    if (!now) return false;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_xkb_set_controls_checked(
               c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 0, 0, 0, 0, 0, 0, now->mouseKeysDfltBtn, now->groupsWrap,
               now->accessXOption, 0, 0, XCB_XKB_BOOL_CTRL_REPEAT_KEYS, delay, now->repeatInterval, now->slowKeysDelay,
               now->debounceDelay, now->mouseKeysDelay, now->mouseKeysInterval, now->mouseKeysTimeToMax,
               now->mouseKeysMaxSpeed, now->mouseKeysCurve, now->accessXTimeout, now->accessXTimeoutMask,
               now->accessXTimeoutValues, now->accessXTimeoutOptionsMask, now->accessXTimeoutOptionsValues,
               now->perKeyRepeat));
    std::free(now);
    const bool set = !error;
    std::free(error);
    return set;
}

}  // namespace

int main(int argc, char** argv) {
    app::Application app(argc, argv);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        Say("not on an X display (QT_QPA_PLATFORM=xcb)");
        return 2;
    }
    xcb_connection_t* c = x11->connection();

    QDialog box;
    auto* ok = new QPushButton(QStringLiteral("&OK"), &box);
    ok->setAutoDefault(true);
    auto* check = new QCheckBox(QStringLiteral("&JPP"), &box);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(ok);
    layout->addWidget(check);
    int toggled = 0;
    QObject::connect(check, &QCheckBox::toggled, [&toggled] { ++toggled; });
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&pressed] { ++pressed; });
    box.show();
    box.activateWindow();
    if (!QTest::qWaitForWindowActive(&box, kWaitMs)) {
        Say("the box did not become active");
        return 2;
    }
    ok->setFocus();
    if (!SetFirstRepeatDelay(c, 660)) {
        Say("the delay before a first repeat could not be set");
        return 2;
    }

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A window Qt knows nothing of.
    const xcb_window_t elsewhere = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, elsewhere, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const auto window = static_cast<xcb_window_t>(box.winId());

    Releases releases;
    app.installEventFilter(&releases);
    constexpr xcb_timestamp_t t = 500000;
    Send(c, root, window, true, t);
    Send(c, root, elsewhere, false, t + 500);
    Send(c, root, window, true, t + 500);
    Send(c, root, window, false, t + 540);
    xcb_flush(c);
    if (!QTest::qWaitFor([&] { return releases.last == t + 540; }, kWaitMs)) {
        Say("the keys did not reach the box");
        return 2;
    }
    std::fprintf(stdout, "the button was pressed %d times\n", pressed);
    if (pressed != 1) return 1;

    // A tool's run of one key, at X's own delay.
    check->setFocus();
    constexpr xcb_timestamp_t v = 550000;
    constexpr int kRun = 101;
    Send(c, root, window, true, v, kSpace);
    for (int i = 1; i < kRun; ++i) {
        Send(c, root, window, false, v + 2 * i, kSpace);
        Send(c, root, window, true, v + 2 * i, kSpace);
    }
    Send(c, root, window, false, v + 2 * kRun, kSpace);
    xcb_flush(c);
    if (!QTest::qWaitFor([&] { return releases.last == v + 2 * kRun; }, kWaitMs)) {
        Say("the keys did not reach the box");
        return 2;
    }
    std::fprintf(stdout, "a tool's run of %d Spaces in %d ms toggled the check box %d times\n", kRun, 2 * kRun,
                 toggled);
    if (toggled != kRun) return 1;
    ok->setFocus();

    // Held where the first repeat comes after 80 ms.
    if (!SetFirstRepeatDelay(c, 80)) {
        Say("the delay before a first repeat could not be set");
        return 2;
    }
    pressed = 0;
    constexpr xcb_timestamp_t u = 600000;
    Send(c, root, window, true, u);
    Send(c, root, window, false, u + 80);
    Send(c, root, window, true, u + 80);
    Send(c, root, window, false, u + 120);
    Send(c, root, window, true, u + 120);
    Send(c, root, window, false, u + 150);
    xcb_flush(c);
    if (!QTest::qWaitFor([&] { return releases.last == u + 150; }, kWaitMs)) {
        Say("the keys did not reach the box");
        return 2;
    }
    std::fprintf(stdout, "held with a first repeat after 80 ms, the button was pressed %d times\n", pressed);
    return pressed == 1 ? 0 : 1;
}
