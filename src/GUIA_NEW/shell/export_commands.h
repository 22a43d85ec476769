// The export commands of the guide list and the summary report: the options
// dialog frmExport with its handshake, then the writer of the window's file.
//
// Both take the recordset the window's grid shows, in its current state
// (filter and sort applied). A recordset without rows opens no dialog.
// Closing the dialog without confirming writes nothing. The file is closed
// and the recordset put back on its current row on every path, so the
// window's commands keep working after an export; the filter stays.
#pragma once

#include "ado/ado.h"

namespace exports {

// "&Exportar" of the guide list: proposed name CorR<day><hour><minutes>.txt
// in the user's documents folder; messages titled "Listagem de Guias Quillaros".
void ExportaLista(const com::Ref<ado::Recordset>& rs);

// "&Exportar" of the summary report: proposed name CorG...; each line with
// its special services; messages titled "Relatório Resumo Serv Fundamentais".
void ExportaRelatorio(const com::Ref<ado::Recordset>& rs);

}  // namespace exports
