// The window side of the program's dialogs (core/dialogs.h): the back end
// that shows Qt's message boxes, input boxes and file dialogs, and the
// sizing of those boxes. The application object installs it as the window
// back end when it is made (shell/application.h).
#pragma once

#include <QHash>
#include <QString>

#include <memory>

#include "core/dialogs.h"

class QAbstractButton;
class QFileDialog;
class QMessageBox;
class QWidget;

namespace dialogs {

// The back end of the real Qt dialogs: each box belongs to the active window.
std::shared_ptr<Backend> QtBackend();

// The Qt box the real back end shows for a request, not yet shown; with
// answerOf, each of its buttons' answer.
std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRequest& request, QWidget* owner,
                                            QHash<QAbstractButton*, int>* answerOf = nullptr);
// Sizes a shown message box, ours or one of Qt's own dialogs: as wide as its
// title needs (TitleWidth), its text broken only at the text's own line
// breaks unless a line is wider than WidestBox. Qt sizes a box again on
// every show and layout request, with a title bar narrower than the
// desktop's and breaking any line wider than half the screen (a lone " ,"
// or "!!!" on a line of its own); the application object (application.h)
// runs this after Qt, for every box.
void FitMessageBox(QMessageBox& box);
// The file dialog the real back end shows for a request, not yet shown. Qt's
// own dialog (where the desktop offers none) shows every column of its
// list whole.
std::unique_ptr<QFileDialog> MakeFileDialog(const FileRequest& request, QWidget* owner);
// The width a window needs to show its whole title in the desktop's title
// bar, the frame's icon and buttons included.
int TitleWidth(const QString& title);
inline constexpr int kTitleBarButtons = 160;
// The widest a message box grows on the screen of that widget.
int WidestBox(const QWidget* box);

}  // namespace dialogs
