// frmDataGrid: the summary report, a child window of the main window. It
// shows the product lines of the stored guides of one year, one month (or
// all) and one customer (or all), and under them the special services of
// the current line; the lines can be sorted, filtered and exported to a
// text file. After an import it opens again on the imported data. A read of
// the guides that fails leaves the grid empty and is told in a message, so
// that it is never taken for a choice without guides. What it shows and
// decides is the report draft (report_draft.h); the window binds its
// controls to it.
#pragma once

#include <QString>

#include "ado/ado.h"
#include "report/report_draft.h"
#include "shell/forms.h"

class QStandardItemModel;
class QLabel;

namespace Ui {
class frmDataGrid;
}

class frmDataGrid : public shell::QuillarForm {
    Q_OBJECT

public:
    explicit frmDataGrid(QWidget* parent = nullptr);
    ~frmDataGrid() override;

    // The report recordset the grid shows (nothing in the empty state).
    com::Ref<ado::Recordset> Recordset() const { return draft_.Recordset(); }
    core::RecordsetModel* ReportModel() { return &draft_.Linhas(); }
    core::RecordsetModel* ServicesModel() { return &draft_.ServicosLinha(); }
    // The first panel of the status bar.
    QString StatusText() const;
    bool Exporting() const { return draft_.Exporting(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Runs a step of the draft, then shows what it holds and tells what the
    // step must tell (a read that failed), once.
    template <typename Step>
    void Do(Step step) {
        step();
        Show();
        Tell();
    }
    void Show();
    void Tell();
    void ShowSelectors();
    void ShowGrids();
    void ConnectRows();

    Ui::frmDataGrid* ui_;
    report::ReportDraft draft_;
    QStandardItemModel* empty_;
    QLabel* panel_;
    int linesShown_ = 0;
    int filterShown_ = 0;
    int servicesShown_ = 0;
    bool sized_ = false;
};
