#include "shell/leave_before_buttons.h"

#include <QAbstractButton>
#include <QApplication>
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

// Watches the access keys of the application's buttons.
class LeaveFirst : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || button->hasFocus() || !(button->focusPolicy() & Qt::TabFocus)) return false;
        // An access key shared by several controls only moves the focus.
        if (static_cast<QShortcutEvent*>(event)->isAmbiguous() || !InsideForm(button)) return false;
        QPointer<QAbstractButton> keep(button);
        button->setFocus(Qt::ShortcutFocusReason);
        // The box's leave handling may have closed the form or turned the
        // button off: then it does not act.
        return !keep || !keep->isEnabled() || !keep->isVisible();
    }
};

}  // namespace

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
