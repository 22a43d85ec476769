#include "shell/key_filters.h"

#include <QKeyEvent>
#include <QWidget>

#include "shell/Module1.h"

namespace shell {

KeyFilter* KeyFilter::Install(QWidget* box, Kind kind) {
    auto* filter = new KeyFilter(box, kind);
    box->installEventFilter(filter);
    return filter;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape: return false;
        default: break;
    }
    const QString text = key->text();
    if (text.isEmpty()) return false;  // a key that types nothing
    int code = text.at(0).unicode();
    const int kept = kind_ == Decimal ? Module1::KeyDecimal(code) : Module1::KeyNumeric(code);
    return kept == 0;  // swallowed
}

}  // namespace shell
