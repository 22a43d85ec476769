// frmExport: the export options dialog, modal: the field separator (TAB or
// one other character) and the file. Loading it sets
// Module1::gExportCancelado; "&Exportar" clears it and hides the dialog, so
// that the export command can still read its choices. Closing it any other
// way (close box, Esc) leaves the flag set and nothing is written.
#pragma once

#include <QString>

#include "shell/forms.h"

namespace Ui {
class frmExport;
}

class frmExport : public forms::QuillarForm {
    Q_OBJECT

public:
    explicit frmExport(QWidget* parent = nullptr);
    ~frmExport() override;

    void Check1_Click();
    void Text1_Change();
    void CmdBrowse_Click();
    void Command1_Click();

    // The chosen separator and file name.
    QString Separator() const;
    QString FileName() const;
    void SetFileName(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    Ui::frmExport* ui_;
};
