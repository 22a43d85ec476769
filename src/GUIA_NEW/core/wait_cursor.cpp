/*
 * Shows the hourglass through Qt's override-cursor stack, pushed and popped by WaitCursor per
 * scope, and by SetMousePointer on entering or leaving 11.
 */
#include "core/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace core {

namespace {
int gPointer = vbDefault;
}

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

void SetMousePointer(int pointer) {
    const bool busy = pointer == vbHourglass;
    const bool wasBusy = gPointer == vbHourglass;
    gPointer = pointer;
    // Only a change into or out of the hourglass touches the stack, so 11 then 11 pushes once.
    if (busy && !wasBusy) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (!busy && wasBusy) QGuiApplication::restoreOverrideCursor();
}

int MousePointer() { return gPointer; }

}  // namespace core
