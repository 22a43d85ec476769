// The code-list cascade of the line dialog, on a LineDraft: choosing a
// product, zone, speed or format (by the clerk, or from code through
// Seleciona) refills the later lists from the rule tables, selects their
// defaults and switches the dependent fields; the text-box events of the
// weight and quantity boxes refill the speeds.
#pragma once

#include "linedialog/line_draft.h"
#include "linedialog/line_queries.h"

namespace linedialog {

// Selects entry `index` (-1: none). When the selection of the product,
// zone, speed, format or pre-treatment list changes, that list's step runs
// at once, before Seleciona returns.
void Seleciona(LineDraft& d, Lista lista, int index);
// Empties a list (no step runs).
void LimpaLista(LineDraft& d, Lista lista);
// Empties the list and fills it with the rows of its rule query for the
// line's current choices, on `conn`; no entry is selected.
void PreencheLista(LineDraft& d, Lista lista, const com::Ref<ado::Connection>& conn);
// The choices the rule queries narrow by, read from the draft.
RuleKey ChaveDaLinha(const LineDraft& d);

// The speed step: refills the speeds for the current weight and quantity
// and selects the first (which runs the chain after it).
void PassoVelocidades(LineDraft& d);

// The text boxes' events.
void TeclaLargada(LineDraft& d, Campo campo);  // a key released in the box
void SaidaDoCampo(LineDraft& d, Campo campo);  // the box lost the focus

// The special-service availability rules (run by the format step and by a
// change of pre-treatment).
void DisponibilidadeNoFormato(LineDraft& d, const com::Ref<ado::Connection>& conn);
void DisponibilidadeNoPreTratamento(LineDraft& d);

// The rule tables alone, on the lists as they stand: the contents rules of
// the format step, and its special-service availability once the chooser
// is filled.
void RegrasConteudo(LineDraft& d);
void RegrasDisponibilidade(LineDraft& d);

}  // namespace linedialog
