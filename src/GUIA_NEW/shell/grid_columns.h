// A grid's columns as its recordset model formats them.
#pragma once

#include "core/recordset_model.h"

class QTableView;

namespace shell {

// Applies the model's widths (twips / 15 = pixels) and hidden columns to a view.
void ApplyColumns(const core::RecordsetModel& model, QTableView* view);

}  // namespace shell
