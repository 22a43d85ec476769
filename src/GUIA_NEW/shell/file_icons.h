// The icons and kinds of files in the program's file views (the import
// window's tree of folders, the file dialogs), told by the file's name alone.
//
// Qt's own provider tells a file's kind by its content when its name does
// not (the database's -wal and -shm files, say), opening and closing the
// file to read it. Closing any descriptor of a file drops every lock this
// process holds on it, SQLite's included, which SQLite cannot know: a view
// of the database's folder would take away the locks of the program's open
// database. So no file view of the program reads what it lists. A desktop's
// own file dialog would use none of this: the program shows only Qt's
// (app/application.h).
#pragma once

class QAbstractFileIconProvider;

namespace shell {

// The program's one provider, for QFileSystemModel::setIconProvider and
// QFileDialog::setIconProvider; it lives as long as the program.
QAbstractFileIconProvider* NameOnlyIcons();

}  // namespace shell
