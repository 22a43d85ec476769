// Loading a line into the draft and turning the draft back into line values:
// the product list, the "Alterar" load that re-runs the cascade, the two
// form-to-line copies and the write into the guide.
#pragma once

#include "linedialog/line_draft.h"

namespace linedialog {

// RequestParam: the working line becomes a copy of `linha` (its services
// copied afresh) and is loaded (CarregaLinha).
void RequestParam(LineDraft& d, const com::Ref<_cls_Guia_Linha>& linha);
// CarregaLinha: the product list, then for "Alterar" the line's own codes
// one list after the other (each selection runs its step), then the
// special services.
void CarregaLinha(LineDraft& d);
// CarregaProdutos: the active products narrowed by payment, JPP and access
// type; the first is selected; for "Inserir" every other field is reset.
void CarregaProdutos(LineDraft& d);
// SeleccionaPorCodigo: selects the first entry whose code is `code` ("-1":
// the first entry); no match leaves the list as it is.
void SeleccionaPorCodigo(LineDraft& d, Lista lista, const QString& code);

// FormularioParaLinha: the working line takes the draft's values.
void FormularioParaLinha(LineDraft& d);
// SincronizaLinha: the silent copy made while the clerk edits.
void SincronizaLinha(LineDraft& d);
// ValidaBotaoConfirmar: SincronizaLinha, except while an "Alterar" line is
// being loaded.
void ValidaBotaoConfirmar(LineDraft& d);
// GravaLinhaNaGuia: the guide's line with the working line's number takes
// the working line; false when the guide has no such line.
bool GravaLinhaNaGuia(LineDraft& d);

// The weight the line keeps for the check: for "C12", "C06" and "P10" the
// weight per object when it does not pass the product's threshold.
int32_t EscalaoDaLinha(const QString& produto, const QString& peso, const QString& quantidade);

}  // namespace linedialog
