#include "shell/held_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "core/held_keys.h"

namespace shell {

namespace {

core::KeyHolds& holds() {
    static core::KeyHolds h;
    return h;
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

// Sees every key event, at every object it goes to (the window first, then
// the focused control and those it passes up to).
class HeldKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride: {
                if (!ContinuesHeldKey(*static_cast<const QKeyEvent*>(event))) return false;
                // Taken here, the key goes to the control as a key press
                // (judged below) and presses no shortcut.
                event->accept();
                return true;
            }
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto* key = static_cast<const QKeyEvent*>(event);
                // Judged at each object, so that the keys' state follows
                // every event; kept back at a control only.
                if (!ContinuesHeldKey(*key) || !watched->isWidgetType()) return false;
                if (!core::HoldPresses(key->key(), key->modifiers(), TargetOf(watched))) return false;
                event->accept();
                return true;
            }
            default: return false;
        }
    }
};

}  // namespace

bool ContinuesHeldKey(const QKeyEvent& event) {
    switch (event.type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            return holds().Press(core::KeyIdentity(event.key(), event.nativeScanCode()), event.timestamp(),
                                 event.isAutoRepeat());
        case QEvent::KeyRelease:
            return holds().Release(core::KeyIdentity(event.key(), event.nativeScanCode()), event.timestamp(),
                                   event.isAutoRepeat());
        default: return false;
    }
}

void PressOncePerKey(QApplication& app) {
    static QPointer<HeldKeys> watcher;
    if (watcher) return;
    watcher = new HeldKeys(&app);
    app.installEventFilter(watcher);
}

}  // namespace shell
