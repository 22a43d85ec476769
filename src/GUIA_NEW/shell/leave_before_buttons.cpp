#include "shell/leave_before_buttons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QShortcutEvent>

#include "shell/forms.h"

namespace shell {

namespace {

bool InsideForm(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const shell::QuillarForm*>(w)) return true;
    return false;
}

// What Qt's animated click does, at once: a check box or an option button
// that takes the focus on a click takes it, then the button is clicked.
void ClickNow(QAbstractButton* button) {
    if (!button->isEnabled()) return;
    if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus)) button->setFocus(Qt::ShortcutFocusReason);
    button->click();
}

// The button of a message box its letter presses: the box's own rule (a key
// without Alt, Ctrl or Meta that is the first key of a button's shortcut).
QAbstractButton* ButtonOfLetter(QMessageBox* box, const QKeyEvent& key) {
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return nullptr;
    const int code = key.key() & ~Qt::KeyboardModifierMask;
    if (!code) return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        const QKeySequence shortcut = button->shortcut();
        if (!shortcut.isEmpty() && code == shortcut[0].key()) return button;
    }
    return nullptr;
}

// Watches the keys that press the application's buttons.
class LeaveFirst : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            // A letter of a message box, as the box itself would take it
            // once its focused button passed the key on.
            auto* box = qobject_cast<QMessageBox*>(watched);
            QAbstractButton* button = box ? ButtonOfLetter(box, *static_cast<QKeyEvent*>(event)) : nullptr;
            if (!button) return false;
            event->accept();
            ClickNow(button);
            return true;
        }
        if (event->type() != QEvent::Shortcut) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!button || shortcut->key() != button->shortcut()) return false;
        // An access key shared by several controls only moves the focus.
        if (shortcut->isAmbiguous()) return false;
        event->accept();
        PressByItsKey(button);
        return true;
    }
};

}  // namespace

void PressByItsKey(QAbstractButton* button) {
    if (!button->hasFocus() && (button->focusPolicy() & Qt::TabFocus) && InsideForm(button)) {
        QPointer<QAbstractButton> keep(button);
        button->setFocus(Qt::ShortcutFocusReason);
        // The box's leave handling may have closed the form or turned the
        // button off: then it does not act.
        if (!keep || !keep->isEnabled() || !keep->isVisible()) return;
    }
    ClickNow(button);
}

void LeaveBoxBeforeButtons() {
    static QPointer<LeaveFirst> watcher;
    if (watcher || !qApp) return;
    watcher = new LeaveFirst(qApp);
    qApp->installEventFilter(watcher);
}

bool OnlyAwayAndBack(int reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace shell
