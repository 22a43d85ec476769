// frmDataGrid: the summary report, a child window of the main window. It
// shows the product lines of the stored guides of one year, one month (or
// all) and one customer (or all), and under them the special services of
// the current line; the lines can be sorted, filtered and exported to a
// text file. The data come from report_draft.h.
#pragma once

#include <QString>

#include "ado/ado.h"
#include "shell/forms.h"

class QLabel;
class QStandardItemModel;

namespace shell {
class RecordsetModel;
}

namespace Ui {
class frmDataGrid;
}

class frmDataGrid : public forms::QuillarForm {
    Q_OBJECT

public:
    explicit frmDataGrid(QWidget* parent = nullptr);
    ~frmDataGrid() override;

    // The selectors.
    void Preenche_Ano();
    void Preenche_Mes();
    void Preenche_Cliente();
    void cmbAno_Click();
    void cmbMes_Click();
    void cmbCliente_Click();

    // Queries the report lines of the selection in that order ("" the
    // default order); a selection without lines, or a failure, shows the
    // empty state.
    void CarregaRelatorioGuias(const QString& order = QString());
    void CarregaServicosLinha(int32_t nReq, int32_t nLinha);

    void cmdRefresh_Click();
    void cmdSort_Click();
    void cmdFilter_Click();
    void CmdExportar_Click();

    // The report recordset the grid shows (nothing in the empty state).
    com::Ref<ado::Recordset> Recordset() const { return report_; }
    shell::RecordsetModel* ReportModel() const { return lines_; }
    shell::RecordsetModel* ServicesModel() const { return services_; }
    // The first panel of the status bar.
    QString StatusText() const;
    bool Exporting() const { return exporting_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormatReportGrid();
    void FormatServicesGrid();
    void EmptyState();
    void ClearServices();
    void RowChanged(int row);
    void SetStatus(const QString& text);

    Ui::frmDataGrid* ui_;
    shell::RecordsetModel* lines_;
    shell::RecordsetModel* services_;
    QStandardItemModel* empty_;
    QLabel* panel_;
    com::Ref<ado::Recordset> report_;
    bool loading_ = false;
    bool exporting_ = false;
    bool sized_ = false;
};
