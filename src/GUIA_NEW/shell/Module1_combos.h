// Module1, the window groundwork's half: the shared procedure that fills a
// window's code combo from a recordset. The program's start is in
// app/Module1_start.h; the settings, the connection, the log and the
// procedures without a window are in core/Module1_core.h.
#pragma once

#include "ado/ado.h"
#include "core/Module1_core.h"

class QComboBox;

namespace Module1 {

// Adds one entry per record, from the current one to the end, to `combo`:
// "code. designation" (empty when the designation is Null). A code that
// reads as the number zero gives, for access types 0 and 1, an empty entry
// with item data 0, and for access type 2 the labelled entry. The combo is
// not cleared first and no selection step runs; the recordset is left at
// its end, open. Recordset errors reach the caller.
void PreencheComboRs(const com::Ref<ado::Recordset>& rs, QComboBox* combo, int tipoAcesso);

}  // namespace Module1
