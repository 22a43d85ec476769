// The program's main window as the window groundwork reaches it: modal
// forms open over it, child windows in its client area, and the lists
// follow which child window is active there. The top level makes the
// window (app/MDICorre) and tells the groundwork how to reach it when the
// program's library loads, so that nothing in shell/ includes the top level.
#pragma once

#include <functional>

class QMainWindow;
class QMdiArea;

namespace shell {

struct MainWindowAccess {
    std::function<QMainWindow*()> ifLoaded;             // the main window when loaded, else nullptr
    std::function<QMainWindow*()> instance;             // the main window, loaded on first use
    std::function<QMdiArea*(QMainWindow*)> clientArea;  // its area of child windows
};
void SetMainWindowAccess(MainWindowAccess access);

QMainWindow* MainWindowIfLoaded();
QMainWindow* MainWindowInstance();
QMdiArea* ClientArea(QMainWindow* main);

}  // namespace shell
