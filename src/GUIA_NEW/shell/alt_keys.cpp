#include "shell/alt_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace shell {

namespace {

// Sees every key press before the control it is for. An access key some
// control takes never arrives here as a key press: Qt hands it to that
// control as a shortcut first.
class UnusedAltKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        if (held != Qt::AltModifier) return false;
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint()) return false;
        if (qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched)) return false;
        QApplication::beep();
        return true;
    }
};

}  // namespace

void RefuseUnusedAltKeys(QApplication& app) {
    static QPointer<UnusedAltKeys> watcher;
    if (watcher) return;
    watcher = new UnusedAltKeys(&app);
    app.installEventFilter(watcher);
}

}  // namespace shell
