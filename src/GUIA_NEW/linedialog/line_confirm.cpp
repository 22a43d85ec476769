#include "linedialog/line_confirm.h"

#include "linedialog/line_host.h"
#include "linedialog/line_load.h"
#include "linedialog/line_services.h"
#include "linedialog/line_validation.h"
#include "core/dialogs.h"

namespace linedialog {

namespace {

void MarcaServicosApagados(LineDraft& d) {
    com::Ref<com::Collection> col = d.linha->get_mColSEspecial();
    if (!col) return;
    for (int32_t i = 1; i <= col->Count(); ++i) col->ItemAs<_cls_Guia_SEspecial>(i)->put_vToDelete(true);
}

}  // namespace

Desfecho Confirmar(LineDraft& d) {
    d.foco = Foco::Nenhum;
    FormularioParaLinha(d);
    if (!DoValida(d)) return Desfecho::FicaAberto;
    // A service left listed after the pre-treatment closed the chooser must
    // go first; asked before the write, so a refusal leaves the guide as it
    // was.
    if (d.servicos.size() == 1 && !d.L(Lista::SEspeciais).enabled) {
        core::dialogs::MsgBox(QStringLiteral("Antes de confirmar, terá de remover o servico especial uma vez que alterou o "
                                       "pré-tratmento."),
                        core::dialogs::vbExclamation, QStringLiteral("Atenção"));
        return Desfecho::FicaAberto;
    }
    GravaLinhaNaGuia(d);
    if (d.host) d.host->LinhaGravada();
    MarcaServicosApagados(d);
    const int operacao = d.Operacao();
    if (operacao == 1 || operacao == 2) return Desfecho::Fecha;
    CarregaProdutos(d);
    return Desfecho::FicaAberto;
}

void Limpar(LineDraft& d) {
    // The list shows at once that the services are gone, whatever product
    // the restart selects first.
    LimpaServicosEspeciais(d);
    CarregaProdutos(d);
}

}  // namespace linedialog
