// The window side of the program's dialogs (core/dialogs.h): the back end
// that shows Qt's message boxes, input boxes and file dialogs, and the
// sizing of the boxes. The application object installs it as the window
// back end when it is made (app/application.h).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/dialogs.h"

class QAbstractButton;
class QDialog;
class QFileDialog;
class QInputDialog;
class QMessageBox;
class QRect;
class QWidget;

namespace shell {

// The back end of the real Qt dialogs: each box, input box and file dialog
// belongs to the window the clerk works in (BoxOwner).
std::shared_ptr<core::dialogs::Backend> QtBackend();
// The window a box shown now stands over: the modal window shown last (a
// form, a dialog, a box), else the active window, else the main window;
// never a hidden one, nor none while the main window shows. The active window
// alone is none for a moment after a box closes, until the desktop gives
// the window below it the keys again (a box shown then, as the import's
// refusal right after its question, stood over no window).
QWidget* BoxOwner();

// The Qt box the real back end shows for a request, not yet shown; with
// answerOf, each of its buttons' answer.
std::unique_ptr<QMessageBox> MakeMessageBox(const core::dialogs::MessageRequest& request, QWidget* owner,
                                            QHash<QAbstractButton*, int>* answerOf = nullptr);
// The Qt input box the real back end shows for a request, not yet shown.
std::unique_ptr<QInputDialog> MakeInputBox(const core::dialogs::InputRequest& request, QWidget* owner);
// The boxes the program sizes itself: message boxes (ours and those of Qt's
// own dialogs) and input boxes. nullptr for any other object.
QDialog* FittedBox(QObject* object);
// Sizes and places a shown box (FittedBox) inside `area`, by default the
// available area of its screen: as wide as its title needs (TitleWidth),
// its text broken only at the text's own line breaks unless a line is
// wider than WidestBox; centred on the window it belongs to, and moved back
// inside the area where it would stick out, so that its whole text and its
// buttons are on the screen. Qt sizes a box again on every show and layout
// request, with a title bar narrower than the desktop's, breaking any line
// wider than half the screen (a lone " ," or "!!!" on a line of its own)
// in a message box and never in an input box (whose buttons then go off a
// narrow screen); the application object (application.h) runs this after
// Qt, for every box.
void FitBox(QDialog& box);
void FitBox(QDialog& box, const QRect& area);
// The file dialog the real back end shows for a request, not yet shown: Qt's
// own, never the desktop's (the application object turns those off,
// app/application.h), telling files by name (file_icons.h) from before it
// looks at any folder or file, choosing names only (ChooseNamesOnly), and
// showing every column of its list whole. It opens on FileDialogStartOf
// the request's path.
std::unique_ptr<QFileDialog> MakeFileDialog(const core::dialogs::FileRequest& request, QWidget* owner);
// Where a file dialog opens for a proposed path (a folder, or a file's path
// or name, relative to the current folder): the folder, when it exists
// (else the dialog's own), and the file's name, if any.
struct FileDialogStart {
    QString folder;
    QString name;
    bool operator==(const FileDialogStart&) const = default;
};
FileDialogStart FileDialogStartOf(const QString& initialPath);
// The folders a file dialog showed, as its Back and Forward walk them, a
// browser's way: a folder shown otherwise goes after the one shown before,
// and those Forward led to from there are dropped.
class FolderHistory {
public:
    // `stillThere` tells whether a folder of the history can still be shown:
    // one removed since is dropped on the way back or forward, and so is the
    // second of one folder twice side by side, which a folder removed from
    // between them leaves, so that Back and Forward never stay where they are.
    explicit FolderHistory(std::function<bool(const QString&)> stillThere = {}) : stillThere_(std::move(stillThere)) {}
    // The dialog shows `folder`: where Back or Forward led (the current
    // folder), or a folder it is added as.
    void Shown(const QString& folder);
    // The folder Back or Forward leads to, which becomes the current one;
    // none where there is none.
    std::optional<QString> Back();
    std::optional<QString> Forward();
    bool CanGoBack() const { return at_ > 0; }
    bool CanGoForward() const { return at_ + 1 < folders_.size(); }
    // The folder shown last ("" is the list of drives); none before the first.
    std::optional<QString> Current() const;

private:
    bool StillThere(const QString& folder) const { return !stillThere_ || stillThere_(folder); }
    std::function<bool(const QString&)> stillThere_;
    QStringList folders_;
    qsizetype at_ = -1;
};
// The empty folder of the program's own every file dialog is made on, so
// that Qt looks at no folder before the dialog has the program's icon
// provider (the root folder where none could be made). It is made
// read-only (only an account that ignores permissions, root, could still
// write in it), it is removed when the program ends, and no dialog leads
// the clerk to it or leaves the clerk in it.
QString NothingToList();
// A file dialog that only chooses a name: nothing in it removes, renames or
// moves a file (its menu offers no "Delete" nor "Rename", the Delete key and
// F2 do nothing, nothing is dragged out of or dropped into its list) nor
// makes a folder.
void ChooseNamesOnly(QFileDialog& dialog);
// The width a window needs to show its whole title in the desktop's title
// bar, the frame's icon and buttons included.
int TitleWidth(const QString& title);
inline constexpr int kTitleBarButtons = 160;
// The available area of the screen a widget is on (the primary screen's
// when it is on none).
QRect ScreenArea(const QWidget* widget);
// The widest a box grows in that area.
int WidestBox(const QRect& area);

}  // namespace shell
