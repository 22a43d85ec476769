#include "shell/keys_kept_back.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <optional>
#include <string>
#include <tuple>

#include <xcb/xcb.h>

#include "core/Module1_core.h"
#include "core/typed_ahead.h"

namespace shell {

bool BlockedByAModalWindow(const QWindow* window) {
    const QWindow* modal = QGuiApplication::modalWindow();
    if (!window || !modal || modal == window || window->type() == Qt::Popup ||
        modal->isAncestorOf(window, QWindow::IncludeTransients))
        return false;
    if (modal->modality() == Qt::WindowModal) return window->isAncestorOf(modal, QWindow::IncludeTransients);
    return true;
}

namespace {

// A key event of X11's connection is the 32 bytes the keys keep.
static_assert(sizeof(xcb_key_press_event_t) == std::tuple_size_v<decltype(core::TypedKey::event)>);

// The mark of an event the program sent back, in the event's last byte
// (padding, which the X server passes on as it is).
constexpr unsigned char kSentBack = 0x71;
// The bit the X server sets in an event's code when a program sent it.
constexpr unsigned char kSentEvent = 0x80;
// While events wait, how often the program looks whether a window takes
// the keys (besides each change of the focus window).
constexpr int kLookEveryMs = 10;

core::KeysWindow StandingOf(const QWindow* window) {
    if (!window || !window->isVisible()) return core::KeysWindow::Gone;
    return BlockedByAModalWindow(window) ? core::KeysWindow::Blocked : core::KeysWindow::Open;
}

// The program's window the window system knows by that id; none for a
// window it no longer has (Qt asks the platform window, never making one).
QWindow* WindowOf(quint32 id) {
    if (id == 0) return nullptr;
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == id) return w;
    return nullptr;
}

// Qt's focus window, as the keys go: a popup hidden already (a list that
// showed over a box) stands for the window it stood on.
QWindow* FocusWindow() {
    QWindow* focus = QGuiApplication::focusWindow();
    while (focus && !focus->isVisible() && focus->type() == Qt::Popup && focus->transientParent())
        focus = focus->transientParent();
    return focus;
}

core::TypedKey KeyOf(const xcb_key_press_event_t& e) {
    core::TypedKey key;
    std::memcpy(key.event.data(), &e, key.event.size());
    key.press = (e.response_type & ~kSentEvent) == XCB_KEY_PRESS;
    key.code = e.detail;
    key.time = e.time;
    return key;
}

class Keeper : public QObject {
public:
    Keeper() : QObject(QCoreApplication::instance()) {
        clock_.start();
        look_.setInterval(kLookEveryMs);
        connect(&look_, &QTimer::timeout, this, [this] { Look(); });
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(gui, &QGuiApplication::focusWindowChanged, this, [this] { LookSoon(); });
    }

    std::function<void(const std::array<unsigned char, 32>&)> send;
    quint32 mailbox = 0;
    core::TypedAhead keys;

    bool Take(xcb_key_press_event_t& e) {
        const core::TypedKey key = KeyOf(e);
        if (Returning(e)) {
            QWindow* taker = Taker();
            if (keys.Returns(key, taker != nullptr)) {
                LookSoon();
                return true;
            }
            e.event = static_cast<xcb_window_t>(taker->winId());
            e.child = XCB_NONE;
            GivenSoon();
            return false;
        }
        // A focus window hidden already is none: the window system tells
        // that it lost the keys right after the keys addressed to it.
        const QWindow* focus = FocusWindow();
        const bool kept = keys.Arrives(key, StandingOf(WindowOf(e.event)),
                                       focus && focus->isVisible() ? StandingOf(focus) : core::KeysWindow::Open,
                                       clock_.elapsed());
        if (kept) LookSoon();
        else GivenSoon();
        return kept;
    }

    bool Returning(const xcb_key_press_event_t& e) const {
        return (e.response_type & kSentEvent) && e.pad0 == kSentBack && keys.IsReturning(KeyOf(e));
    }

private:
    // The window that takes the keys: the focus window, when it is open.
    // Where there is none (or it hides already): the modal window shown
    // last, when it is open (no other can take keys), else the active
    // window, when it is open. After the longest wait, the modal window
    // shown last, when it is open, whatever the focus window.
    QWindow* Taker() const {
        QWindow* focus = FocusWindow();
        if (StandingOf(focus) == core::KeysWindow::Open) return focus;
        QWindow* modal = QGuiApplication::modalWindow();
        if (!focus || !focus->isVisible() || keys.Stale(clock_.elapsed())) {
            if (StandingOf(modal) == core::KeysWindow::Open) return modal;
        }
        if (!focus || !focus->isVisible()) {
            const QWidget* active = QApplication::activeWindow();
            QWindow* window = active ? active->windowHandle() : nullptr;
            if (StandingOf(window) == core::KeysWindow::Open) return window;
        }
        return nullptr;
    }
    // Qt gives the key events it read together once it has read them all;
    // an event posted now is handled after that (or in the loop of a window
    // one of them opened, where the window has changed already).
    void GivenSoon() {
        if (givenSoon_) return;
        givenSoon_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                givenSoon_ = false;
                keys.Given();
                Look();
            },
            Qt::QueuedConnection);
    }
    // Looks once the events now come have been handled (the focus window
    // Qt sets as it handles them), and then every while until no event waits.
    void LookSoon() {
        GivenSoon();
        if (!look_.isActive()) look_.start();
    }
    void Look() {
        if (!keys.Waiting()) {
            look_.stop();
            return;
        }
        if (!look_.isActive()) look_.start();
        if (keys.ForgetLost(clock_.elapsed()))
            Module1::WriteLog("Keys: a key event sent back to the program did not come back; the keys after it go on");
        const bool taker = Taker() != nullptr;
        if (std::optional<core::TypedKey> key = keys.ToSend(taker, clock_.elapsed())) {
            xcb_key_press_event_t e;
            std::memcpy(&e, key->event.data(), sizeof e);
            e.response_type &= static_cast<unsigned char>(~kSentEvent);
            e.event = mailbox;
            e.child = XCB_NONE;
            e.pad0 = kSentBack;
            std::memcpy(key->event.data(), &e, sizeof e);
            if (send) send(key->event);
        }
        if (!taker && keys.Kept() > 0 && keys.Stale(clock_.elapsed())) {
            const size_t dropped = keys.Drop();
            Module1::WriteLog("Keys: " + std::to_string(dropped) +
                              " key events typed while no window of the program took the keys were dropped");
        }
    }

    QElapsedTimer clock_;
    QTimer look_;
    bool givenSoon_ = false;
};

Keeper* keeper() {
    static QPointer<Keeper> k;
    if (!k && QCoreApplication::instance()) k = new Keeper;
    return k;
}

bool IsKeyEvent(const void* event) {
    const int type = static_cast<const xcb_generic_event_t*>(event)->response_type & ~kSentEvent;
    return type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE;
}

}  // namespace

bool KeepTypedAhead(void* event) {
    Keeper* k = keeper();
    if (!k || !k->send || !IsKeyEvent(event)) return false;
    return k->Take(*static_cast<xcb_key_press_event_t*>(event));
}

bool IsSentBack(const void* event) {
    Keeper* k = keeper();
    return k && IsKeyEvent(event) && k->Returning(*static_cast<const xcb_key_press_event_t*>(event));
}

void SendKeptKeysThrough(std::function<void(const std::array<unsigned char, 32>&)> send, quint32 mailbox) {
    Keeper* k = keeper();
    if (!k) return;
    // Without a way back nothing waits any more.
    if (!send) k->keys = core::TypedAhead();
    k->send = std::move(send);
    k->mailbox = mailbox;
}

int KeysTypedAhead() {
    Keeper* k = keeper();
    return k ? static_cast<int>(k->keys.Kept() + k->keys.Sent()) : 0;
}

}  // namespace shell
