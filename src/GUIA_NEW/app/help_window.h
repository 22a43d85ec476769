// The program's help: the help pages shipped inside the program, shown in a
// window of their own that belongs to the main window.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace app {

class HelpWindow : public QDialog {
    Q_OBJECT

public:
    // The help's first page.
    static constexpr const char* kHome = "qrc:/help/GuiaQuillaros.html";

    explicit HelpWindow(QWidget* owner);
    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

}  // namespace app
