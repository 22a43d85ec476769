#include "shell/press_once.h"

#include <QAbstractNativeEventFilter>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWindow>

#include <cstdlib>
#include <cstring>

#if __has_include(<xcb/xkb.h>)
#include "shell/xcb_keyboard.h"
#define QUILLAROS_XCB_EVENTS 1
#endif

#include "core/key_holds.h"
#include "shell/keys_kept_back.h"

namespace shell {

namespace {

core::KeyHolds& holds() {
    static core::KeyHolds h;
    return h;
}

// The time of a key event as the keys' state takes it: none where Qt marks
// every repeat, so that its mark alone is looked at.
quint64 TimeOf(const QKeyEvent& event) {
    static const bool marked = core::QtMarksEveryRepeat(QGuiApplication::platformName());
    return marked ? 0 : event.timestamp();
}

core::KeyHolds::Verdict Judge(const QKeyEvent& event) {
    const int key = core::KeyIdentity(event.key(), event.nativeScanCode());
    switch (event.type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: return holds().Press(key, TimeOf(event), event.isAutoRepeat());
        case QEvent::KeyRelease: return holds().Release(key, TimeOf(event), event.isAutoRepeat());
        default: return {};
    }
}

// What the key reaches: a text box types it.
core::KeyTarget TargetOf(const QObject* control) {
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return box->isReadOnly() ? core::KeyTarget::Other : core::KeyTarget::Line;
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(control))
        return box->isReadOnly() ? core::KeyTarget::Other : core::KeyTarget::Line;
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->isEditable() ? core::KeyTarget::Line : core::KeyTarget::Other;
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return box->isReadOnly() ? core::KeyTarget::Other : core::KeyTarget::Lines;
    if (const auto* box = qobject_cast<const QTextEdit*>(control))
        return box->isReadOnly() ? core::KeyTarget::Other : core::KeyTarget::Lines;
    return core::KeyTarget::Other;
}

// The control a key event at `watched` is for: the focused text box when
// `watched` is a popup that stands in for it (a completer's list, whose
// focus proxy the box is, takes the keys while it shows and passes the box
// every key it does not use: a letter typed goes on into the box); else
// `watched` itself.
QObject* KeysFor(QObject* watched) {
    QWidget* focus = QApplication::focusWidget();
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (focus && widget && widget->isWindow() && widget != focus && widget->focusProxy() == focus) return focus;
    return watched;
}

// The control a key event reached first: the focused one, when the event
// is passed up from it to `watched` (a control that did not use it passes
// it to its parent) or `watched` stands in for it (KeysFor); else `watched`
// itself (a popup menu, a window without a focused control).
QObject* ReachedFirst(QObject* watched) {
    QWidget* focus = QApplication::focusWidget();
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (focus && widget && (widget == focus || widget->isAncestorOf(focus))) return focus;
    return KeysFor(watched);
}

}  // namespace

bool TakeShortcutOfABlockedWindow(QObject* receiver, QEvent* event) {
    // Qt gives a window a modal window blocks no key event, and no shortcut
    // override, so that no control of the program is asked about the key;
    // yet it runs the shortcut map for it while that window is still the
    // active one (the window manager gives a box just opened the focus a
    // moment later, while the key that opened it goes on repeating). Such a
    // shortcut acts on nothing, as the key would not.
    if (event->type() != QEvent::Shortcut) return false;
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    if (!widget || !BlockedByAModalWindow(widget->window()->windowHandle())) return false;
    event->accept();
    return true;
}

namespace {

// Where the hold of a key began: the control its first press reached.
struct HoldStart {
    quint64 hold = 0;
    QPointer<QObject> control;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    core::KeyTarget target = core::KeyTarget::Other;
};

// Sees every key event, at every object it goes to (the window first, then
// the focused control and those it passes up to).
class HeldKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto* key = static_cast<const QKeyEvent*>(event);
                // Judged at each object, so that the keys' state follows
                // every event; kept back at a control only.
                if (event == unmarked_) return false;  // judged as the marked one it stands for
                const core::KeyHolds::Verdict verdict = Judge(*key);
                if (!watched->isWidgetType()) return false;
                const int identity = core::KeyIdentity(key->key(), key->nativeScanCode());
                if (!verdict.continues) {
                    if (event->type() != QEvent::KeyRelease) Began(identity, verdict.hold, *key, watched);
                    if (key->isAutoRepeat() && event->type() != QEvent::ShortcutOverride) return GiveUnmarked(watched, static_cast<QKeyEvent*>(event));
                    return false;
                }
                if (event->type() == QEvent::ShortcutOverride) {
                    // Taken here, the key goes to the control as a key
                    // press (judged below) and presses no shortcut.
                    event->accept();
                    return true;
                }
                const auto found = starts_.constFind(identity);
                HoldStart here;
                const HoldStart* start = &here;
                if (found != starts_.cend() && found->hold == verdict.hold) start = &*found;
                // Else its first press reached no control of the program:
                // the hold is taken to begin where it is now.
                else here = Start(verdict.hold, *key, ReachedFirst(watched));
                if (!core::KeepsRepeat(start->key, start->modifiers, start->target, start->control == KeysFor(watched)))
                    return false;
                event->accept();
                return true;
            }
            default: return false;
        }
    }

private:
    // A press or release Qt marks as a repeat that is none (a typing tool's
    // release and press in one ms, which Qt finds in its queue together):
    // Qt's controls do nothing with a marked key event (a button neither
    // goes down nor clicks, so Space Space would toggle a check box once).
    // The control Qt gives it to is given it unmarked, and passes it up as
    // it would; the marked one goes no further. It stays accepted whatever
    // the control did with the copy: Qt would pass a marked press not
    // accepted on up to the control's parent, which the copy has reached
    // already.
    bool GiveUnmarked(QObject* control, QKeyEvent* marked) {
        QKeyEvent unmarked(marked->type(), marked->key(), marked->modifiers(), marked->nativeScanCode(),
                           marked->nativeVirtualKey(), marked->nativeModifiers(), marked->text(), false,
                           marked->count(), marked->device());
        unmarked.setTimestamp(marked->timestamp());
        const QKeyEvent* outer = unmarked_;
        unmarked_ = &unmarked;
        QApplication::sendEvent(control, &unmarked);
        unmarked_ = outer;
        marked->accept();
        return true;
    }
    static HoldStart Start(quint64 hold, const QKeyEvent& key, QObject* control) {
        return {hold, control, key.key(), key.modifiers(), TargetOf(control)};
    }
    void Began(int identity, quint64 hold, const QKeyEvent& key, QObject* watched) {
        starts_.insert(identity, Start(hold, key, ReachedFirst(watched)));
    }

    QHash<int, HoldStart> starts_;
    const QKeyEvent* unmarked_ = nullptr;  // the one GiveUnmarked is giving
};

#ifdef QUILLAROS_XCB_EVENTS
// What the program knows of the X server's delay before a held key first
// repeats, in ms (0: not known). The keys' state asks it at every event of
// a key pressed before (core::KeyHolds::AskFirstRepeatDelay); the server is
// asked at most once a second, and anew as soon as it tells that its
// keyboard's controls changed (xset r rate, a desktop's settings), so that
// a delay set a moment before a key is held already counts.
struct ServerDelay {
    QElapsedTimer asked;  // invalid: to be asked
    quint64 delay = 0;
    // The keyboard extension's first event code, once the program asked
    // the server to tell it of its keyboard's controls changing (0: not).
    int firstEvent = 0;
};
ServerDelay& serverDelay() {
    static ServerDelay d;
    return d;
}

class X11Keys : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks an event another program sent (XSendEvent);
        // Qt takes it as a key event all the same.
        const int type = event->response_type & 0x7f;
        if (type != 0 && type == serverDelay().firstEvent) {
            // The keyboard extension's events share one code, told apart
            // by their second byte; Qt handles the others.
            if (static_cast<const xcb_xkb_controls_notify_event_t*>(message)->xkbType == XCB_XKB_CONTROLS_NOTIFY)
                serverDelay().asked.invalidate();
            return false;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
        // A key event the program kept back and sent back to itself was
        // seen as it first arrived.
        if (!IsSentBack(message)) {
            const auto* key = static_cast<const xcb_key_press_event_t*>(message);
            // Qt gives the key code as the event's scan code, and the time
            // as its timestamp.
            const int identity = core::KeyIdentity(0, key->detail);
            if (type == XCB_KEY_PRESS) holds().SeePress(identity, key->time);
            else holds().SeeRelease(identity, key->time);
        }
        // A key typed ahead that would reach no open window waits for the
        // window that takes over.
        return KeepTypedAhead(message);
    }
};

// Sends a kept key event back through the X server to the program's own
// unmapped window, made once: the event comes back after those the program
// has been given already.
void SendBackThroughTheServer(const std::array<unsigned char, 32>& event) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    xcb_key_press_event_t key;
    std::memcpy(&key, event.data(), sizeof key);
    // No mask: the event goes to the client that made the window, the program.
    xcb_send_event(connection, 0, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
    xcb_flush(connection);
}

// The program's own window the kept key events go back through: input
// only, never shown, living as long as the program's connection.
xcb_window_t MakeMailbox() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return XCB_NONE;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return XCB_NONE;
    const xcb_window_t mailbox = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, mailbox, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection);
    return mailbox;
}

void SendKeptKeysBackThroughTheServer() {
    if (const xcb_window_t mailbox = MakeMailbox()) SendKeptKeysThrough(SendBackThroughTheServer, mailbox);
}

quint64 ServerFirstRepeatDelay() {
    ServerDelay& d = serverDelay();
    if (d.asked.isValid() && d.asked.elapsed() < 1000) return d.delay;
    d.asked.start();
    d.delay = 0;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return d.delay;
    // A server without the keyboard extension (some remote and Windows X
    // servers): Qt carries on without it, and a request of it would make
    // xcb shut the connection.
    const xcb_query_extension_reply_t* keyboard = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!keyboard || !keyboard->present) return d.delay;
    if (d.firstEvent == 0) {
        // Only the controls' event is chosen here: the events Qt chose
        // for itself stay as they are.
        const xcb_xkb_select_events_details_t none{};
        xcb_xkb_select_events_aux(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_CONTROLS_NOTIFY, 0,
                                  XCB_XKB_EVENT_TYPE_CONTROLS_NOTIFY, 0, 0, &none);
        d.firstEvent = keyboard->first_event;
    }
    const xcb_xkb_get_controls_cookie_t cookie = xcb_xkb_get_controls(connection, XCB_XKB_ID_USE_CORE_KBD);
    if (xcb_xkb_get_controls_reply_t* reply = xcb_xkb_get_controls_reply(connection, cookie, nullptr)) {
        d.delay = reply->repeatDelay;
        std::free(reply);
    }
    return d.delay;
}
#else
class X11Keys : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray&, void*, qintptr*) override { return false; }
};
quint64 ServerFirstRepeatDelay() { return 0; }
void SendKeptKeysBackThroughTheServer() {}
#endif

}  // namespace

bool ContinuesHeldKey(const QKeyEvent& event) { return Judge(event).continues; }

void AskFirstRepeatDelay(std::function<quint64()> delay) { holds().AskFirstRepeatDelay(std::move(delay)); }

QAbstractNativeEventFilter& WindowSystemKeys() {
    // Never destroyed: the event dispatcher may still hold it at the end.
    static auto* watcher = new X11Keys;
    return *watcher;
}

void PressOncePerKey(QApplication& app) {
    static QPointer<HeldKeys> watcher;
    if (watcher) return;
    watcher = new HeldKeys(&app);
    app.installEventFilter(watcher);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        app.installNativeEventFilter(&WindowSystemKeys());
        AskFirstRepeatDelay(ServerFirstRepeatDelay);
        SendKeptKeysBackThroughTheServer();
    }
}

}  // namespace shell
