/*
 * Keeps one shared set of ways to reach the main window, which each SetMainWindowAccess replaces
 * whole, and answers nullptr while a way is unset.
 */
#include "shell/main_window.h"

#include <utility>

namespace shell {

namespace {

MainWindowAccess& access() {
    static MainWindowAccess a;
    return a;
}

}  // namespace

void SetMainWindowAccess(MainWindowAccess a) { access() = std::move(a); }

QMainWindow* MainWindowIfLoaded() { return access().ifLoaded ? access().ifLoaded() : nullptr; }

QMainWindow* MainWindowInstance() { return access().instance ? access().instance() : nullptr; }

// A null main window gives no area, whatever way is set.
QMdiArea* ClientArea(QMainWindow* main) { return main && access().clientArea ? access().clientArea(main) : nullptr; }

}  // namespace shell
