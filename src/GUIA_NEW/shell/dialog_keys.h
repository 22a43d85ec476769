// The buttons Enter and Esc press in a form. Enter presses the push button
// that has the focus in every form (QuillarForm asks PressFocusedButton);
// a form with a default or a cancel button installs DialogKeys, and Enter
// elsewhere then presses the default button, Esc the cancel button. The keys
// reach the form when the focused control does not use them itself (text
// boxes, check boxes and option buttons leave Enter and Esc to the form).
#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeyEvent;
class QPushButton;
class QWidget;

namespace shell {

// Enter (the keypad's too, with Shift or without) while a push button of
// `form` has the focus presses that button, once for each press of the key:
// a held key's repeats press nothing (ContinuesHeldKey). Says whether the
// key was Enter on such a button, and so taken.
bool PressFocusedButton(QWidget* form, const QKeyEvent& key);

class DialogKeys : public QObject {
    Q_OBJECT

public:
    // Either button may be nullptr. The filter is a child of `form`.
    static DialogKeys* Install(QWidget* form, QPushButton* defaultButton, QAbstractButton* cancelButton);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DialogKeys(QWidget* form, QPushButton* defaultButton, QAbstractButton* cancelButton);
    QWidget* form_;
    QPointer<QPushButton> default_;
    QPointer<QAbstractButton> cancel_;
};

}  // namespace shell
