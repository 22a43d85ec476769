#include "key_script.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <QAbstractNativeEventFilter>
#include <xcb/xcb.h>

#include "program_fixture.h"
#include "shell/press_once.h"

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

// Gives the program's watcher the event X11's connection would give it.
void SeenByTheWatcher(QEvent::Type type, quint32 code, quint64 time) {
    xcb_key_press_event_t event{};
    event.response_type = type == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    event.detail = static_cast<xcb_keycode_t>(code);
    event.time = static_cast<xcb_timestamp_t>(time);
    qintptr result = 0;
    shell::WindowSystemKeys().nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &event, &result);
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
    // ABoxTakesTheKeysLate: how many key events a box just opened lets go
    // to the window it blocks, the box that opened last, and how many are
    // left for it.
    int late = 0, lateLeft = 0;
    // PressInTheReleasesMs: Type's press after a release carries its time.
    bool pressInReleasesMs = false;
    // InReadsOf: key events a read.
    int read = 1;
    QPointer<QWidget> lateBox;
    // Where Qt's shortcut map is tried for a key Qt gives no window: no
    // control sees its shortcut override.
    QObject noControl;
    // The windows that had the focus, the last one last.
    std::vector<QPointer<QWidget>> windows;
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

    // A read of the window system's queue: its first step, then the key
    // events that follow it in the same read, with no turn of the loop
    // between them.
    void Tick() {
        if (!RunNext(true)) return;
        for (int sent = 1; sent < read && JoinsTheRead(); ++sent)
            if (!RunNext(false)) return;
    }

    // Whether the next step is a key event that can go on in the read just
    // begun: one for the focused control, with no box taking keys late.
    bool JoinsTheRead() {
        if (next == steps.size() || late > 0) return false;
        const Step& s = steps[next];
        return s.type != QEvent::None && s.released == Released::ToTheFocus && Receiver();
    }

    // Runs the next step; `first`: it begins a read, and schedules the tick
    // after it. True when it was a key event sent in this loop's turn (no
    // box it opened ran the steps after it).
    bool RunNext(bool first) {
        if (next == steps.size()) {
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
        if (s.condition && !s.condition()) {
            Later(1);
            return false;
        }
        if (s.type != QEvent::None && late > 0 && TakenLate(s)) return false;
        const bool reaches = s.released == Released::ToTheFocus;
        QPointer<QWidget> to;
        if (s.type != QEvent::None && reaches && !(to = Receiver())) {
            Later(1);
            return false;
        }
        ++next;
        // Scheduled first: it comes in whatever loop this step opens.
        if (first) Later(0);
        if (s.step) s.step();
        if (s.type == QEvent::None) return false;
        const quint32 code = x11 ? X11KeyCode(s.key) : 0;
        const quint64 time = s.time;
        if (x11 && s.released != Released::ToAnotherProgram) SeenByTheWatcher(s.type, code, time);
        if (!reaches) return false;
        const size_t after = next;
        QWidget* const modal = QApplication::activeModalWidget();
        const QString text = TextOf(s.key, s.modifiers);
        if (s.type == QEvent::KeyPress && Shortcut(to, s, code, time, text)) return false;
        if (!to) return false;
        QKeyEvent e(s.type, s.key, s.modifiers, code, 0, 0, text, false);
        e.setTimestamp(time);
        QApplication::sendEvent(to, &e);
        return next == after && QApplication::activeModalWidget() == modal;
    }

    // A key event that goes to the window a box just opened blocks, while
    // the box waits for the keys (ABoxTakesTheKeysLate): whether it was.
    bool TakenLate(const Step& s) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == modalAtStart) return false;
        if (modal != lateBox) {
            lateBox = modal;
            lateLeft = late;
        }
        QWidget* blocked = nullptr;
        for (auto w = windows.rbegin(); w != windows.rend() && !blocked; ++w)
            if (*w && (*w)->isVisible() && *w != modal) blocked = *w;
        if (lateLeft == 0 || !blocked) return false;
        --lateLeft;
        ++next;
        Later(0);
        // The blocked window stays the active one until the box takes the
        // keys.
        if (QApplication::activeWindow() != blocked) QApplication::setActiveWindow(blocked);
        const quint32 code = x11 ? X11KeyCode(s.key) : 0;
        if (x11 && s.released != Released::ToAnotherProgram) SeenByTheWatcher(s.type, code, s.time);
        // No control is asked; the shortcut map is tried all the same.
        if (s.type == QEvent::KeyPress && s.released == Released::ToTheFocus)
            qt_sendShortcutOverrideEvent(&noControl, 0, s.key, s.modifiers, TextOf(s.key, s.modifiers), false);
        return true;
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

KeyScript::~KeyScript() = default;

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

KeyScript& KeyScript::ABoxTakesTheKeysLate(int keyEvents) {
    runner_->late = keyEvents;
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
    runner_->modalAtStart = QApplication::activeModalWidget();
    if (QWidget* focus = QApplication::focusWidget()) runner_->windows.emplace_back(focus->window());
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
