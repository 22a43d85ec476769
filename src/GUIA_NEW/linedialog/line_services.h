// The special services of the working line: the chooser of the services the
// rules allow and the line does not carry, ">>" (add or update), "<<"
// (remove), the line's list, and the amount checks.
#pragma once

#include <QString>

#include <cstdint>

#include "linedialog/line_draft.h"

namespace linedialog {

// ">>" (Command1(0)) and "<<" (Command1(1)); both end with
// ValidaBotaoConfirmar.
void AdicionarServico(LineDraft& d);
void RemoverServico(LineDraft& d);

// Marks every service of the working line deleted and refreshes.
void LimpaServicosEspeciais(LineDraft& d);
// As LimpaServicosEspeciais for a caller that refills the chooser itself
// right after (the format step): the chooser is not queried twice.
void LimpaServicosParaNovaEscolha(LineDraft& d);
// Refills the chooser and the line's list; while a line is being loaded
// (aCarregar) it also clears the deletion marks.
void ActualizaServicosEspeciais(LineDraft& d);
// As ActualizaServicosEspeciais, never clearing a deletion mark.
void RefrescaServicosEspeciais(LineDraft& d);

// FormataValor: an amount with exactly two decimals after the comma stays as
// it is, a whole number gets ",00"; anything else is refused with its
// message (and `result` is left alone).
bool FormataValor(const QString& text, QString& result);

// The amount typed, in whole cents, exactly ("12345,67" gives 1234567).
// `decimal` tells whether a non-zero digit stands anywhere (for the rule
// "greater than 0" / "nil"): "0,001" is not zero though it has no cents.
struct Montante {
    int64_t centimos = 0;
    bool zero = true;
};
Montante MontanteDoTexto(const QString& text);

// ValidaValorServico: the amount box holds digits and at most one comma (or
// nothing), else it is refused and takes the focus; services "04", "05",
// "07", "08", "12" and "13" need an amount above 0, every other one the
// amount 0; then FormataValor, whose text replaces the amount box's.
bool ValidaValorServico(LineDraft& d, const QString& code, const Montante& valor);

}  // namespace linedialog
