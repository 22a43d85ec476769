// The dialog's buttons on the draft: "&Confirmar" and "&Limpar".
#pragma once

#include "linedialog/line_draft.h"

namespace linedialog {

enum class Desfecho { FicaAberto, Fecha };

// "&Confirmar": the draft into the working line, the checks, then the
// write into the guide. A refused line, or one that still lists a service
// the pre-treatment no longer allows, leaves the guide untouched and the
// dialog open.
Desfecho Confirmar(LineDraft& d);
// "&Limpar": the line's services marked deleted and the line started afresh.
void Limpar(LineDraft& d);

}  // namespace linedialog
