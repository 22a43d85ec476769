// Default and cancel buttons of a form: Enter presses the default button (or
// the button that has the focus), Esc presses the cancel button. The keys
// reach the form when the focused control does not use them itself (text
// boxes, check boxes and option buttons leave Enter and Esc to the form).
#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace shell {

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
