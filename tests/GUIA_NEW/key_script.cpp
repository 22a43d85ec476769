#include "key_script.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <tuple>

#include <QAbstractNativeEventFilter>
#include <xcb/xcb.h>

#include "program_fixture.h"
#include "shell/press_once.h"
#include "shell/keys_kept_back.h"

namespace {

// The window system's clock, in ms; it only goes on.
quint64& Clock() {
    static quint64 now = 1'000'000;
    return now;
}

// The text the window system gives a key.
QString TextOf(int key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return QStringLiteral("\r");
        case Qt::Key_Escape: return QStringLiteral("\x1b");
        case Qt::Key_Space: return QStringLiteral(" ");
        case Qt::Key_Tab: return QStringLiteral("\t");
        default:
            if (key >= Qt::Key_A && key <= Qt::Key_Z && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
                return QString(QChar(key - Qt::Key_A + ((modifiers & Qt::ShiftModifier) ? 'A' : 'a')));
            if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
                return QString(QChar(key - Qt::Key_0 + '0'));
            return {};
    }
}

// The key code X11 gives a key of a PC keyboard with the US layout.
quint32 X11KeyCode(int key) {
    static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const quint32 firsts[] = {24, 38, 52};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i)
            if (key == Qt::Key_A + (rows[r][i] - 'A')) return firsts[r] + i;
    if (key >= Qt::Key_1 && key <= Qt::Key_9) return 10 + (key - Qt::Key_1);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) return 67 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_0: return 19;
        case Qt::Key_Escape: return 9;
        case Qt::Key_Backspace: return 22;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return 23;
        case Qt::Key_Return: return 36;
        case Qt::Key_Space: return 65;
        case Qt::Key_Home: return 110;
        case Qt::Key_Up: return 111;
        case Qt::Key_PageUp: return 112;
        case Qt::Key_Left: return 113;
        case Qt::Key_Right: return 114;
        case Qt::Key_End: return 115;
        case Qt::Key_Down: return 116;
        case Qt::Key_PageDown: return 117;
        case Qt::Key_Delete: return 119;
        case Qt::Key_Enter: return 104;
        case Qt::Key_Shift: return 50;
        default: ADD_FAILURE() << "no X11 key code for key " << key; return 0;
    }
}

// X11's state bits of the modifiers held.
uint16_t X11State(Qt::KeyboardModifiers modifiers) {
    uint16_t state = 0;
    if (modifiers & Qt::ShiftModifier) state |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier) state |= XCB_MOD_MASK_1;
    return state;
}

// The program's own window kept key events go back through (any id the
// tests' windows do not have).
constexpr quint32 kMailbox = 0x7ff00001;
// The id of a window the program does not know (a key released to no
// window of the program's).
constexpr quint32 kNoWindow = 0x7ff00002;

// The window a widget lies in, by the id the window system knows it by (0:
// none made).
quint32 IdOf(const QWidget* w) {
    const QWidget* window = w ? w->window() : nullptr;
    return window && window->testAttribute(Qt::WA_WState_Created) ? static_cast<quint32>(window->winId()) : 0;
}

// Whether a window takes the keys: shown, and blocked by no modal window.
bool TakesTheKeys(const QWidget* window) {
    return window && window->isVisible() && !shell::BlockedByAModalWindow(window->windowHandle());
}

}  // namespace

struct KeyScript::Runner {
    struct Step {
        QEvent::Type type = QEvent::None;  // None: `step` or `condition`
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 time = 0;
        Released released = Released::ToTheFocus;
        std::function<void()> step;
        std::function<bool()> condition;
    };
    std::vector<Step> steps;
    size_t next = 0;
    bool started = false, ended = false, leftOpen = false, x11 = false;
    QPointer<QWidget> modalAtStart;
    // ABoxTakesTheKeysLate and TheNextWindowTakesTheKeysLate: how many key
    // events after a window change are addressed to the window that had the
    // keys (or the window below it), and how many are left for the change
    // seen last.
    int late = 0, lateLeft = 0;
    bool lateToTheWindowBelow = false;
    // The window that had the keys, the window below it (the one that had
    // them before it), and their ids, kept once they are gone.
    QPointer<QWidget> had, below;
    quint32 hadId = 0, belowId = 0;
    bool changeSeen = false;
    // PressInTheReleasesMs: Type's press after a release carries its time.
    bool pressInReleasesMs = false;
    // InReadsOf: key events a read.
    int read = 1;
    // Where Qt's shortcut map is tried for a key Qt gives no window: no
    // control sees its shortcut override.
    QObject noControl;
    // The windows that had the focus, the last one last.
    std::vector<QPointer<QWidget>> windows;
    // AsX11: the key events the program sent back to itself, as the X
    // server gives them back; and what each step's X11 event stands for.
    std::deque<std::array<unsigned char, 32>> returning;
    // AsX11: the key events Qt has read and not yet given to their windows.
    std::deque<std::array<unsigned char, 32>> forQt;
    std::map<std::tuple<bool, quint32, quint64>, Step> sentAsX11;
    bool sendsBack = false;
    // The timers of a script die with it.
    QObject context;

    void Add(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint64 gapMs,
             Released released = Released::ToTheFocus) {
        Clock() += gapMs;
        Step s;
        s.type = type;
        s.key = key;
        s.modifiers = modifiers;
        s.time = Clock();
        s.released = released;
        steps.push_back(std::move(s));
    }

    void Later(int ms) {
        QTimer::singleShot(ms, &context, [this] { Tick(); });
    }

    // The control the next key event goes to: the focused one (or the
    // active window, when no control has the focus), once it stands in the
    // modal window that is open; none until then. As the desktop does (the
    // offscreen platform does not always), a modal window shown is made
    // active, and when a box closed and no window is active, the last
    // window that had the focus and is still shown (else any window shown)
    // is made active again.
    QWidget* Receiver() {
        // A popup that shows (a completer's list) takes the keys, as Qt
        // gives them to it.
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        // A window where no control has the focus takes the key itself.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (!focus) {
            QWidget* next = nullptr;
            for (auto w = windows.rbegin(); w != windows.rend() && !next; ++w)
                if (*w && (*w)->isVisible()) next = *w;
            // Else any window shown (the main window).
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!next && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) next = w;
            if (next) {
                next->activateWindow();
                QApplication::setActiveWindow(next);
            }
            return nullptr;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && focus != modal && !modal->isAncestorOf(focus)) {
            if (modal->isVisible() && QApplication::activeWindow() != modal) {
                modal->activateWindow();
                QApplication::setActiveWindow(modal);
            }
            return nullptr;
        }
        if (windows.empty() || windows.back() != focus->window()) windows.emplace_back(focus->window());
        return focus;
    }

    // Where a key event goes.
    struct Address {
        QPointer<QWidget> to;  // the control, when it reaches the focus
        quint32 window = 0;    // the window it is addressed to
        bool late = false;     // to a window that no longer takes the keys
    };

    // Where the next key event goes: false while the window manager has not
    // given the keys to a window yet (the script waits). A window change
    // (the window that had the keys closed, hidden, or blocked by a modal
    // window) leaves the next `late` key events addressed to the window that
    // had the keys, or to the window below it, as the window manager gives
    // the keys to the window that takes over only a moment later.
    bool AddressOf(const Step& s, Address& a) {
        if (s.released == Released::ToNoWindow) {
            a.window = kNoWindow;
            a.late = true;
            return true;
        }
        if (s.released == Released::ToAnotherProgram) return true;
        if (hadId != 0 && !TakesTheKeys(had)) {
            if (!changeSeen) {
                changeSeen = true;
                lateLeft = late;
            }
            if (lateLeft > 0) {
                --lateLeft;
                a.late = true;
                // The window below, where the one that had the keys closed.
                a.window = lateToTheWindowBelow && !(had && had->isVisible()) && below && below->isVisible() ? belowId
                                                                                                             : hadId;
                return true;
            }
        }
        if (!(a.to = Receiver())) return false;
        Had(a.to->window());
        changeSeen = false;
        a.window = IdOf(a.to);
        return true;
    }

    // The window that has the keys now; the one that had them before is the
    // window below it.
    void Had(QWidget* window) {
        if (window == had && hadId != 0) return;
        if (had && had != window) {
            below = had;
            belowId = hadId;
        }
        had = window;
        hadId = IdOf(window);
    }

    // A read of the window system's queue. As X11 gives the keys, Qt reads
    // a read whole (the program's watcher sees each of its key events then)
    // and only then gives its events to their windows, one after another (a
    // window one of them opens runs its loop meanwhile, where the rest are
    // given); the key events the program sent back come in a read of their
    // own. Else the read's first step, then the key events that follow it in
    // the same read, each given as it comes, with no turn of the loop
    // between them.
    void Tick() {
        if (!forQt.empty()) {
            Later(0);
            GiveWhatQtRead();
            return;
        }
        if (!returning.empty()) {
            Later(0);
            while (!returning.empty()) {
                const std::array<unsigned char, 32> event = returning.front();
                returning.pop_front();
                ReadAsX11(event);
            }
            GiveWhatQtRead();
            return;
        }
        if (!RunNext(true)) return;
        for (int sent = 1; sent < read && JoinsTheRead(); ++sent)
            if (!RunNext(false)) return;
        GiveWhatQtRead();
    }

    // Whether the next step is a key event that can go on in the read just
    // begun: one addressed to a window now, as the focus stands.
    bool JoinsTheRead() {
        if (next == steps.size() || !returning.empty()) return false;
        const Step& s = steps[next];
        if (s.type == QEvent::None || s.released == Released::ToAnotherProgram) return false;
        Address a;
        const int left = lateLeft;
        const bool seen = changeSeen;
        const bool now = AddressOf(s, a);
        lateLeft = left;  // only looked at: the step takes it
        changeSeen = seen;
        return now;
    }

    // As X11 gives the keys: whether a key event the program kept back has
    // not reached it yet. The window manager meanwhile gives the keys to the
    // window that takes over.
    bool KeysOnTheirWay() {
        if (returning.empty() && forQt.empty() && shell::KeysTypedAhead() == 0) return false;
        Receiver();
        return true;
    }

    // Whether the script is done: every step run, and, as X11 gives the
    // keys, every key event the program kept back delivered.
    bool Done() { return next == steps.size() && !(x11 && KeysOnTheirWay()); }

    // Runs the next step; `first`: it begins a read, and schedules the tick
    // after it. True when it was a key event sent in this loop's turn (no
    // box it opened ran the steps after it).
    bool RunNext(bool first) {
        if (next == steps.size()) {
            if (!Done()) {
                Later(1);
                return false;
            }
            // A box or window the script opened and left open is closed, so
            // that the loops end; the script failed.
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != modalAtStart) {
                leftOpen = true;
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                else modal->close();
                Later(0);
                return false;
            }
            ended = true;
            return false;
        }
        const Step& s = steps[next];
        // A step between keys (Then, WaitFor) comes once the keys before it
        // have reached the program: none is kept back or on its way back.
        if (s.type == QEvent::None && x11 && KeysOnTheirWay()) {
            Later(1);
            return false;
        }
        if (s.condition && !s.condition()) {
            Later(1);
            return false;
        }
        Address a;
        if (s.type != QEvent::None && !AddressOf(s, a)) {
            Later(1);
            return false;
        }
        ++next;
        // Scheduled first: it comes in whatever loop this step opens.
        if (first) Later(0);
        if (s.step) s.step();
        if (s.type == QEvent::None) return false;
        const size_t after = next;
        QWidget* const modal = QApplication::activeModalWidget();
        if (x11) {
            // Given once the read is read whole.
            if (s.released != Released::ToAnotherProgram) ReadAsX11(ToX11(s, a.window));
            return true;
        } else if (a.late) {
            if (s.released == Released::ToTheFocus) TakenLate(s, a);
            return false;
        } else if (s.released == Released::ToTheFocus && a.to) {
            Send(a.to, s, 0);
        }
        return next == after && QApplication::activeModalWidget() == modal;
    }

    // The event X11's connection gives the program for a step, addressed
    // to `window`.
    std::array<unsigned char, 32> ToX11(const Step& s, quint32 window) {
        xcb_key_press_event_t event{};
        event.response_type = s.type == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        event.detail = static_cast<xcb_keycode_t>(X11KeyCode(s.key));
        event.time = static_cast<xcb_timestamp_t>(s.time);
        event.event = window;
        event.state = X11State(s.modifiers);
        event.same_screen = 1;
        sentAsX11[{s.type == QEvent::KeyPress, event.detail, s.time}] = s;
        std::array<unsigned char, 32> bytes;
        std::memcpy(bytes.data(), &event, bytes.size());
        return bytes;
    }

    // An event of X11's connection as Qt reads it: the program's watcher
    // sees it first, and may keep it back; else Qt will give it to the
    // window it is addressed to (the window the window system gives the
    // keys, and so Qt's focus window) once it has read the whole read.
    void ReadAsX11(const std::array<unsigned char, 32>& bytes) {
        // As X11's connection gives it: an event of its own, aligned as one.
        xcb_key_press_event_t event;
        std::memcpy(&event, bytes.data(), sizeof event);
        qintptr result = 0;
        if (shell::WindowSystemKeys().nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &event, &result)) return;
        std::array<unsigned char, 32> read;
        std::memcpy(read.data(), &event, sizeof event);
        forQt.push_back(read);
    }

    // Qt gives the key events it read, in order: each to the control that
    // has the focus in the window it is addressed to, unless that window is
    // gone (closed, hidden) or blocked by a modal window by then, where Qt
    // gives it to no control (and, for a blocked one, which stays the active
    // one meanwhile, only tries the shortcut map for a press).
    void GiveWhatQtRead() {
        while (!forQt.empty()) {
            xcb_key_press_event_t event;
            std::memcpy(&event, forQt.front().data(), sizeof event);
            forQt.pop_front();
            const bool press = (event.response_type & 0x7f) == XCB_KEY_PRESS;
            const auto found = sentAsX11.find({press, event.detail, event.time});
            if (found == sentAsX11.end()) {
                ADD_FAILURE() << "a key event the script did not make came back";
                continue;
            }
            const Step s = found->second;
            QWidget* target = event.event ? QWidget::find(event.event) : nullptr;
            if (!target || !target->isVisible()) continue;
            if (shell::BlockedByAModalWindow(target->windowHandle())) {
                Address blocked;
                blocked.window = event.event;
                TakenLate(s, blocked);
                continue;
            }
            QWidget* to = QApplication::activePopupWidget();
            if (!to) to = target->focusWidget() ? target->focusWidget() : target;
            Send(to, s, event.detail);
        }
    }

    // A key event for a control: a press's shortcut override and the
    // shortcut map first, then the key event itself.
    void Send(QWidget* to, const Step& s, quint32 code) {
        const QString text = TextOf(s.key, s.modifiers);
        QPointer<QWidget> keep(to);
        if (s.type == QEvent::KeyPress && Shortcut(to, s, code, s.time, text)) return;
        if (!keep) return;
        QKeyEvent e(s.type, s.key, s.modifiers, code, 0, 0, text, false);
        e.setTimestamp(s.time);
        QApplication::sendEvent(keep, &e);
    }

    // A key event addressed to a window that no longer takes the keys
    // (TheNextWindowTakesTheKeysLate), as Qt takes it there: it gives a
    // closed window nothing, and a window a modal window blocks no key event,
    // but runs the shortcut map for a press, while that window is still the
    // active one.
    void TakenLate(const Step& s, const Address& a) {
        QWidget* blocked = a.window ? QWidget::find(a.window) : nullptr;
        if (!blocked || !blocked->isVisible()) return;
        if (QApplication::activeWindow() != blocked) QApplication::setActiveWindow(blocked);
        if (s.type == QEvent::KeyPress)
            qt_sendShortcutOverrideEvent(&noControl, 0, s.key, s.modifiers, TextOf(s.key, s.modifiers), false);
    }

    // The press's shortcut override, then the shortcut map: whether a
    // shortcut took the press. X11's override carries the scan code too:
    // it is sent first, and only when no control takes it does Qt's own
    // (without one, nor a time, so judged as a new press) run the map.
    bool Shortcut(QWidget* to, const Step& s, quint32 code, quint64 time, const QString& text) {
        if (!x11) return qt_sendShortcutOverrideEvent(to, time, s.key, s.modifiers, text, false);
        QKeyEvent override(QEvent::ShortcutOverride, s.key, s.modifiers, code, 0, 0, text, false);
        override.setTimestamp(time);
        override.ignore();
        QApplication::sendEvent(to, &override);
        if (override.isAccepted()) return false;
        return qt_sendShortcutOverrideEvent(to, 0, s.key, s.modifiers, text, false);
    }
};

KeyScript::KeyScript() : runner_(std::make_shared<Runner>()) {}

KeyScript::~KeyScript() {
    if (runner_->sendsBack) shell::SendKeptKeysThrough(nullptr, 0);
}

KeyScript& KeyScript::Hold(int key, int presses, Qt::KeyboardModifiers modifiers) {
    return Press(key, modifiers).Repeat(key, presses - 1, modifiers).Release(key, modifiers);
}

KeyScript& KeyScript::Press(int key, Qt::KeyboardModifiers modifiers) {
    runner_->Add(QEvent::KeyPress, key, modifiers, 1000);
    return *this;
}

KeyScript& KeyScript::Repeat(int key, int times, Qt::KeyboardModifiers modifiers) {
    for (int i = 0; i < times; ++i) {
        runner_->Add(QEvent::KeyRelease, key, modifiers, i == 0 ? 500 : 40);
        runner_->Add(QEvent::KeyPress, key, modifiers, 0);
    }
    return *this;
}

KeyScript& KeyScript::Release(int key, Qt::KeyboardModifiers modifiers) {
    runner_->Add(QEvent::KeyRelease, key, modifiers, 40);
    return *this;
}

KeyScript& KeyScript::Type(const QString& text, int paceMs) {
    Clock() += 1000;
    const quint64 pace = static_cast<quint64>(paceMs);
    for (const QChar c : text) {
        int key = 0;
        bool shift = false;
        if (c == u'\t') key = Qt::Key_Tab;
        else if (c == u' ') key = Qt::Key_Space;
        else if (c >= u'0' && c <= u'9') key = Qt::Key_0 + (c.unicode() - u'0');
        else if (c >= u'a' && c <= u'z') key = Qt::Key_A + (c.unicode() - u'a');
        else if (c >= u'A' && c <= u'Z') key = Qt::Key_A + (c.unicode() - u'A'), shift = true;
        else ADD_FAILURE() << "KeyScript::Type cannot type " << QString(c).toStdString();
        if (!key) continue;
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        if (shift) runner_->Add(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, pace);
        const bool afterARelease = !runner_->steps.empty() && runner_->steps.back().type == QEvent::KeyRelease;
        runner_->Add(QEvent::KeyPress, key, modifiers, afterARelease && runner_->pressInReleasesMs ? 0 : pace);
        runner_->Add(QEvent::KeyRelease, key, modifiers, pace);
        if (shift) runner_->Add(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, pace);
    }
    return *this;
}

KeyScript& KeyScript::ABoxTakesTheKeysLate(int keyEvents) { return TheNextWindowTakesTheKeysLate(keyEvents); }

KeyScript& KeyScript::TheNextWindowTakesTheKeysLate(int keyEvents, Late to) {
    runner_->late = keyEvents;
    runner_->lateToTheWindowBelow = to == Late::ToTheWindowBelow;
    return *this;
}

KeyScript& KeyScript::Tap(int key, Qt::KeyboardModifiers modifiers, Released released) {
    runner_->Add(QEvent::KeyPress, key, modifiers, 500);
    runner_->Add(QEvent::KeyRelease, key, modifiers, 60, released);
    return *this;
}

KeyScript& KeyScript::PressInTheReleasesMs() {
    runner_->pressInReleasesMs = true;
    return *this;
}

KeyScript& KeyScript::InReadsOf(int events) {
    runner_->read = std::max(1, events);
    return *this;
}

KeyScript& KeyScript::AsX11() {
    runner_->x11 = true;
    return *this;
}

KeyScript& KeyScript::Then(std::function<void()> step) {
    Runner::Step s;
    s.step = std::move(step);
    runner_->steps.push_back(std::move(s));
    return *this;
}

KeyScript& KeyScript::WaitFor(std::function<bool()> condition) {
    Runner::Step s;
    s.condition = std::move(condition);
    runner_->steps.push_back(std::move(s));
    return *this;
}

void KeyScript::Start() {
    if (runner_->started) return;
    runner_->started = true;
    if (runner_->x11) {
        // The key events the program keeps back come back as the X server
        // gives back an event a program sent: after those it has given
        // already, marked as sent.
        runner_->sendsBack = true;
        std::weak_ptr<Runner> runner = runner_;
        shell::SendKeptKeysThrough(
            [runner](const std::array<unsigned char, 32>& event) {
                if (auto r = runner.lock()) {
                    r->returning.push_back(event);
                    r->returning.back()[0] |= 0x80;
                }
            },
            kMailbox);
    }
    runner_->modalAtStart = QApplication::activeModalWidget();
    if (QWidget* focus = QApplication::focusWidget()) {
        runner_->windows.emplace_back(focus->window());
        runner_->Had(focus->window());
    }
    runner_->Later(0);
}

bool KeyScript::Wait() {
    Start();
    const bool ended = WaitUntil([this] { return runner_->ended; });
    return ended && !runner_->leftOpen;
}

bool KeyScript::Run() { return Wait(); }

KeyScript& KeyScript::HoldReturnThenAnswerItsBox(QString& focused, QString& message) {
    return Then([&focused] { focused = QApplication::focusWidget()->objectName(); })
        .Hold(Qt::Key_Return, 50)
        .Then([&message] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            message = box ? box->text() : QString();
        })
        .Tap(Qt::Key_Return);
}
