#include "key_script.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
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

}  // namespace

struct KeyScript::Runner {
    struct Step {
        QEvent::Type type = QEvent::None;  // None: `step` or `condition`
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 time = 0;
        std::function<void()> step;
        std::function<bool()> condition;
    };
    std::vector<Step> steps;
    size_t next = 0;
    bool started = false, ended = false, leftOpen = false;
    QPointer<QWidget> modalAtStart;
    // The windows that had the focus, the last one last.
    std::vector<QPointer<QWidget>> windows;
    // The timers of a script die with it.
    QObject context;

    void Add(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint64 gapMs) {
        Clock() += gapMs;
        Step s;
        s.type = type;
        s.key = key;
        s.modifiers = modifiers;
        s.time = Clock();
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

    void Tick() {
        if (next == steps.size()) {
            // A box or window the script opened and left open is closed, so
            // that the loops end; the script failed.
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != modalAtStart) {
                leftOpen = true;
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                else modal->close();
                Later(0);
                return;
            }
            ended = true;
            return;
        }
        const Step& s = steps[next];
        if (s.condition && !s.condition()) {
            Later(1);
            return;
        }
        QPointer<QWidget> to;
        if (s.type != QEvent::None && !(to = Receiver())) {
            Later(1);
            return;
        }
        ++next;
        // Scheduled first: it comes in whatever loop this step opens.
        Later(0);
        if (s.step) s.step();
        if (s.type == QEvent::None) return;
        const QString text = TextOf(s.key);
        if (s.type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(to, s.time, s.key, s.modifiers, text, false))
            return;
        if (!to) return;
        QKeyEvent e(s.type, s.key, s.modifiers, text, false);
        e.setTimestamp(s.time);
        QApplication::sendEvent(to, &e);
    }
};

KeyScript::KeyScript() : runner_(std::make_shared<Runner>()) {}

KeyScript::~KeyScript() = default;

KeyScript& KeyScript::Hold(int key, int presses, Qt::KeyboardModifiers modifiers) {
    runner_->Add(QEvent::KeyPress, key, modifiers, 1000);
    for (int i = 1; i < presses; ++i) {
        runner_->Add(QEvent::KeyRelease, key, modifiers, 40);
        runner_->Add(QEvent::KeyPress, key, modifiers, 40);
    }
    runner_->Add(QEvent::KeyRelease, key, modifiers, 40);
    return *this;
}

KeyScript& KeyScript::Tap(int key, Qt::KeyboardModifiers modifiers) {
    runner_->Add(QEvent::KeyPress, key, modifiers, 500);
    runner_->Add(QEvent::KeyRelease, key, modifiers, 60);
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
