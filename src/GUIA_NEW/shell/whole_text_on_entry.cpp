#include "shell/whole_text_on_entry.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace shell {

namespace {

class WholeTextOnEntry : public QObject {
public:
    explicit WholeTextOnEntry(QLineEdit* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_) return false;
        switch (event->type()) {
            case QEvent::FocusIn:
                // Before the box takes the focus: it keeps a selection it
                // finds (Qt selects the text itself only for Tab).
                box_->selectAll();
                return false;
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
};

}  // namespace

void SelectWholeTextOnEntry(QLineEdit* box) { box->installEventFilter(new WholeTextOnEntry(box)); }

}  // namespace shell
