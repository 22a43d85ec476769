// frmImportacao: the import dialog, modal. The user picks a database file of
// an earlier version with a drive list (the machine's real volumes), a
// folder tree and a list of the folder's "*.mdb" files, or types its path,
// and the version it comes from; "&Importar Dados" warns, checks the path
// (import_rules.h) and hands that same file, the version code and the
// progress bar to the library's import, which reports its result itself;
// then the open lists and the report read the data again
// (core::RecordsReplaced). The dialog opens on the folder of the last
// import (import_rules.h).
#pragma once

#include <QString>

#include "shell/forms.h"

class FolderWayModel;
class QModelIndex;

namespace Ui {
class frmImportacao;
}

class frmImportacao : public shell::QuillarForm {
    Q_OBJECT

public:
    explicit frmImportacao(QWidget* parent = nullptr);
    ~frmImportacao() override;

    // The folder the tree shows: the path text becomes the folder, the file
    // list its "*.mdb" files.
    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    // A file of the list chosen, by the mouse or the keyboard: the path text
    // becomes folder/name.
    void File1_Click(const QString& name);
    // "&Importar Dados".
    void cmdImporta_Click();

private:
    void PreencheVersoes();
    void PreencheDiscos();
    // A drive chosen in the drive list: the tree shows it, from its root.
    void Drive1_Change(int index);
    // The tree, the drive list and the file list show `folder`; the path
    // text is left as it is.
    void MostraPasta(const QString& folder);
    // The path text typed: the lists follow it when it names a folder or a
    // file in one.
    void SegueCaminho(const QString& text);
    // The tree shows the way down to the dialog's folder and the folders
    // inside it, that folder current.
    void MostraNaArvore();
    // The tree's current folder in view sideways: from its arrow when the
    // way is deeper than the tree is wide.
    void MostraEscolhida();
    // A folder of the tree opened (a double click, or Enter on it).
    void AbrePasta(const QModelIndex& folder);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Ui::frmImportacao* ui_;
    FolderWayModel* way_;
    QString folder_;
    bool settingFolder_ = false;
    int realDrives_ = 0;  // the drive list's real volumes, before any other drive a folder adds
};
