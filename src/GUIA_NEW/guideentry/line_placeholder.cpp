// Stands in for the line dialog until it is built: the guide form's
// "&Inserir" and "&Alterar" tell the clerk that it is not available yet.
#include "guideentry/line_host.h"
#include "shell/dialogs.h"

namespace guideentry {

bool AbreLinha(LineHost& host, com::Ref<_cls_Guia_Linha> linha, int operacao) {
    (void)linha;
    (void)operacao;
    dialogs::NotAvailableYet();
    (void)host;
    return false;
}

}  // namespace guideentry
