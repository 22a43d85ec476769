#include "key_script.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "program_fixture.h"

namespace {

// The window system's clock, in ms; it only goes on.
quint64& Clock() {
    static quint64 now = 1'000'000;
    return now;
}

// The text the window system gives a key.
QString TextOf(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return QStringLiteral("\r");
        case Qt::Key_Escape: return QStringLiteral("\x1b");
        case Qt::Key_Space: return QStringLiteral(" ");
        case Qt::Key_Tab: return QStringLiteral("\t");
        default:
            if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(key - Qt::Key_A + 'a'));
            return {};
    }
}

// The control the next key event goes to: the focused one, once it stands
// in the modal window that is open (a box just opened takes the focus when
// the window system activates it); none until then. When a box closed and
// no window is active, the last window that had the focus and is still
// shown is made active again, as the desktop does (the offscreen platform
// does not).
QWidget* Receiver(std::vector<QPointer<QWidget>>& windows) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        if (QApplication::activeWindow()) return nullptr;
        for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
            if (!*w || !(*w)->isVisible()) continue;
            (*w)->activateWindow();
            QApplication::setActiveWindow(*w);
            break;
        }
        return nullptr;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && focus != modal && !modal->isAncestorOf(focus)) return nullptr;
    if (windows.empty() || windows.back() != focus->window()) windows.emplace_back(focus->window());
    return focus;
}

}  // namespace

void KeyScript::Add(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint64 gapMs) {
    Clock() += gapMs;
    Step s;
    s.type = type;
    s.key = key;
    s.modifiers = modifiers;
    s.time = Clock();
    steps_.push_back(std::move(s));
}

KeyScript& KeyScript::Hold(int key, int presses, Qt::KeyboardModifiers modifiers) {
    Add(QEvent::KeyPress, key, modifiers, 1000);
    for (int i = 1; i < presses; ++i) {
        Add(QEvent::KeyRelease, key, modifiers, 40);
        Add(QEvent::KeyPress, key, modifiers, 40);
    }
    Add(QEvent::KeyRelease, key, modifiers, 40);
    return *this;
}

KeyScript& KeyScript::Tap(int key, Qt::KeyboardModifiers modifiers) {
    Add(QEvent::KeyPress, key, modifiers, 500);
    Add(QEvent::KeyRelease, key, modifiers, 60);
    return *this;
}

KeyScript& KeyScript::Then(std::function<void()> step) {
    Step s;
    s.step = std::move(step);
    steps_.push_back(std::move(s));
    return *this;
}

bool KeyScript::Run() {
    const QPointer<QWidget> modalAtStart = QApplication::activeModalWidget();
    size_t next = 0;
    bool sent = false, leftOpen = false;
    // Timers of a script that did not end die with it.
    QObject context;
    std::vector<QPointer<QWidget>> windows;
    if (QWidget* focus = QApplication::focusWidget()) windows.emplace_back(focus->window());
    std::function<void()> tick = [&] {
        if (next == steps_.size()) {
            // A box or window the script opened and left open is closed, so
            // that the loops end; the script failed.
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != modalAtStart) {
                leftOpen = true;
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                else modal->close();
                QTimer::singleShot(0, &context, tick);
                return;
            }
            sent = true;
            return;
        }
        const Step& s = steps_[next];
        QPointer<QWidget> to;
        if (s.type != QEvent::None && !(to = Receiver(windows))) {
            QTimer::singleShot(1, &context, tick);
            return;
        }
        ++next;
        // Scheduled first: it comes in whatever loop this step opens.
        QTimer::singleShot(0, &context, tick);
        if (s.type == QEvent::None) {
            s.step();
            return;
        }
        const QString text = TextOf(s.key);
        if (s.type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(to, s.time, s.key, s.modifiers, text, false))
            return;
        if (!to) return;
        QKeyEvent e(s.type, s.key, s.modifiers, text, false);
        e.setTimestamp(s.time);
        QApplication::sendEvent(to, &e);
    };
    QTimer::singleShot(0, &context, tick);
    const bool ended = WaitUntil([&] { return sent; });
    return ended && !leftOpen;
}
