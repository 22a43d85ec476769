// frmExport: the export options dialog, modal: the field separator (TAB or
// one other character) and the file. Loading it sets
// Module1::gExportCancelado; "&Exportar" clears it and hides the dialog, so
// that the export command can still read its choices. Closing it any other
// way (close box, Esc) leaves the flag set and nothing is written.
#pragma once

#include <QString>

#include "ado/ado.h"
#include "shell/forms.h"

namespace Ui {
class frmExport;
}

class frmExport : public shell::QuillarForm {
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

// The export commands of the guide list and the summary report: the options
// dialog frmExport with its handshake, then the writer of the window's file.
//
// Both take the recordset the window's grid shows, in its current state
// (filter and sort applied). A recordset without rows opens no dialog.
// Closing the dialog without confirming writes nothing. The file is closed
// and the recordset put back on its current row on every path, so the
// window's commands keep working after an export; the filter stays.
namespace exports {

// "&Exportar" of the guide list: proposed name CorR<day><hour><minutes>.txt
// in the user's documents folder; messages titled "Listagem de Guias Quillaros".
void ExportaLista(const com::Ref<ado::Recordset>& rs);

// "&Exportar" of the summary report: proposed name CorG...; each line with
// its special services; messages titled "Relatório Resumo Serv Fundamentais".
void ExportaRelatorio(const com::Ref<ado::Recordset>& rs);

}  // namespace exports
