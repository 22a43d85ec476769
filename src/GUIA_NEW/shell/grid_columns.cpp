/*
 * Copies each column's hidden flag, and its width where one is set, from a recordset model onto a
 * table view.
 */
#include "shell/grid_columns.h"

#include <QTableView>

namespace shell {

void ApplyColumns(const core::RecordsetModel& model, QTableView* view) {
    for (int c = 0; c < model.columnCount(); ++c) {
        const core::RecordsetModel::Column f = model.ColumnFormat(c);
        view->setColumnHidden(c, f.hidden);
        // A negative width keeps the view's own; 1500 twips gives 100 pixels.
        if (f.widthTwips >= 0) view->setColumnWidth(c, f.widthTwips / 15);
    }
}

}  // namespace shell
