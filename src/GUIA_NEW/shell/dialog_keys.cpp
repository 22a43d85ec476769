#include "shell/dialog_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include "shell/press_once.h"

namespace shell {

namespace {

bool IsEnter(const QKeyEvent& key) {
    if (key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

bool PressFocusedButton(QWidget* form, const QKeyEvent& key) {
    if (key.type() != QEvent::KeyPress || !IsEnter(key)) return false;
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!focused || !form->isAncestorOf(focused) || !focused->isEnabled()) return false;
    // A held key presses once: its repeats do nothing (the program's
    // watcher keeps them from every control before they come here).
    if (!ContinuesHeldKey(key)) focused->click();
    return true;
}

DialogKeys* DialogKeys::Install(QWidget* form, QPushButton* defaultButton, QAbstractButton* cancelButton) {
    auto* keys = new DialogKeys(form, defaultButton, cancelButton);
    form->installEventFilter(keys);
    return keys;
}

DialogKeys::DialogKeys(QWidget* form, QPushButton* defaultButton, QAbstractButton* cancelButton)
    : QObject(form), form_(form), default_(defaultButton), cancel_(cancelButton) {
    if (default_) default_->setDefault(true);
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != form_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
    if (key->key() == Qt::Key_Escape && cancel_ && cancel_->isEnabled() && cancel_->isVisible()) {
        cancel_->click();
        return true;
    }
    // A button with the focus is pressed itself; otherwise the default one.
    if (PressFocusedButton(form_, *key)) return true;
    if (IsEnter(*key)) {
        // A held key presses once: its repeats do nothing.
        if (ContinuesHeldKey(*key)) return true;
        if (default_ && default_->isEnabled() && default_->isVisible()) {
            default_->click();
            return true;
        }
    }
    return false;
}

}  // namespace shell
