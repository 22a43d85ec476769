#include "shell/whole_text_on_entry.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "shell/leave_before_buttons.h"

namespace shell {

namespace {

class WholeTextOnEntry : public QObject {
public:
    explicit WholeTextOnEntry(QLineEdit* box) : QObject(box), box_(box) {
        // The focus moved to another box of the same window: the next
        // return to this one is an entry again.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && now != box_ && now->window() == box_->window()) awayOnly_ = false;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_) return false;
        switch (event->type()) {
            case QEvent::FocusOut:
                awayOnly_ = OnlyAwayAndBack(static_cast<QFocusEvent*>(event)->reason());
                return false;
            case QEvent::FocusIn: {
                const bool back = awayOnly_ && OnlyAwayAndBack(static_cast<QFocusEvent*>(event)->reason());
                awayOnly_ = false;
                // Before the box takes the focus: it keeps a selection it
                // finds (Qt selects the text itself only for Tab).
                if (!back) box_->selectAll();
                return false;
            }
            case QEvent::MouseButtonRelease: {
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
                // The box places its cursor where the click ended, and a
                // click inside a selection removes it as the button goes
                // up: the box handles the release first, then the whole
                // text is selected, before any key that follows.
                static_cast<QObject*>(box_)->event(event);
                box_->selectAll();
                return true;
            }
            default: return false;
        }
    }

private:
    QLineEdit* box_;
    bool awayOnly_ = false;  // the focus last left only for another window or a menu
};

}  // namespace

void SelectWholeTextOnEntry(QLineEdit* box) { box->installEventFilter(new WholeTextOnEntry(box)); }

}  // namespace shell
