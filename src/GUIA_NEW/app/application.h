// The program's application object. An error that no procedure traps stops
// the procedure where it happened, is shown to the user and written to the
// program's log; the program goes on running.
//
// Every dialog it shows is Qt's own, never the desktop's: a platform
// theme's file dialog (GTK's) reads the files it lists, inside the program.
// It speaks Portuguese of Portugal, Qt's own dialogs included, whatever the
// machine's locale is (qt_portuguese.h), and sizes every message and input
// box, Qt's own included, to its title and text and keeps it on the screen
// (shell::FitBox). An Alt+letter that no control takes types nothing
// (alt_keys.h), and a held key presses what it presses once (press_once.h).
//
// Without a graphical session (no display, or one that cannot be reached)
// Qt cannot make the application object and would abort the process; the
// program says so in plain words on standard error instead and ends with
// kNoDisplayStatus.
#pragma once

#include <QApplication>
#include <QString>

namespace app {

inline constexpr int kNoDisplayStatus = 2;
extern const char* const kNoDisplayText;

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Gives the widget-free code (core/) its windows: the Qt dialogs as the
// message seam's back end, the guide print's printer dialog, and the count
// of loaded windows and the program's start for the maintenance commands.
// Making the application object does this.
void InstallWindows();

// Tells the user about an error that reached the event loop, in the words
// of clerk_errors.h, and logs its technical text.
void ReportUntrappedError(const std::exception_ptr& error);

}  // namespace app
