// frmImportacao: the import dialog, modal. The user picks a database file of
// an earlier version in a folder tree and a list of its "*.mdb" files (or
// types its path) and the version it comes from; "&Importar Dados" warns,
// checks the path (import_choice.h) and hands that same file, the version
// code and the progress bar to the library's import, which reports its
// result itself.
#pragma once

#include <QString>

#include "shell/forms.h"

class QFileSystemModel;

namespace Ui {
class frmImportacao;
}

class frmImportacao : public forms::QuillarForm {
    Q_OBJECT

public:
    explicit frmImportacao(QWidget* parent = nullptr);
    ~frmImportacao() override;

    // The folder the tree shows: the path text becomes the folder, the file
    // list its "*.mdb" files.
    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    // A file of the list chosen: the path text becomes folder/name.
    void File1_Click(const QString& name);
    // "&Importar Dados".
    void cmdImporta_Click();

    Ui::frmImportacao* ui() const { return ui_; }

private:
    void PreencheVersoes();

    Ui::frmImportacao* ui_;
    QFileSystemModel* folders_;
    QString folder_;
    bool settingFolder_ = false;
};
