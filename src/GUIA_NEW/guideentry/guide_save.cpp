// Numbering and saving a guide: the header copied into the guide object,
// the three numbers of a new guide, the save and the reload.
#include "guideentry/guide_draft.h"
#include "guideentry/library_objects.h"
#include "shell/clerk_errors.h"
#include "shell/dialogs.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace guideentry {

namespace {
const char* const kGravacaoFalhou = "Não foi possível gravar a Doro.";
}

void GuiaDraft::CabecalhoParaGuia() {
    com::Ref<_cls_Guia_Cabecalho> g = Guia();
    // A new guide is numbered at every attempt until one saves it, from the
    // numbers stored at that moment.
    if (modo_ == 0) {
        g->put_vNReq(g->SelectMax() + 1);
        // Without a customer the check refuses the guide before any save.
        if (!cab_.nCliente.isEmpty()) {
            g->put_vNReq2(g->SelectMax_PorCliente(S(cab_.nCliente)) + 1);
            g->put_vNIDReqAnual(g->SelectMax_NReqAnual_PorCliente(S(cab_.nCliente)) + 1);
        }
    }
    const int32_t nReq = g->get_vNReq();

    if (!cab_.idCliente.isEmpty()) g->put_iId_Cliente(vb::CLng(com::Variant(S(cab_.idCliente))));
    g->put_vCodCliente(S(cab_.nCliente));
    g->put_vCodContrato(S(cab_.nContrato));
    g->put_vCodTerceiro(S(cab_.codTerceiro));
    // The date goes on as the date it is, never re-read from its text.
    if (cab_.data) g->put_vDReq(vb::DateOnly(*cab_.data));
    if (cab_.pagamento >= 0 && cab_.pagamento <= 2) g->put_vPagamento(static_cast<int16_t>(cab_.pagamento));
    g->put_vObservacoes(S(cab_.observacoes));
    g->put_vNCompromisso(S(cab_.nCompromisso));

    com::Collection& linhas = Linhas();
    for (int32_t i = 1; i <= linhas.Count(); ++i) {
        auto l = linhas.ItemAs<_cls_Guia_Linha>(i);
        // A line still without product (the line dialog was left before it
        // was confirmed) is never stored.
        if (l->get_vB_Produto() == "0") l->put_vToDelete(true);
        l->put_vNReq(nReq);
        com::Ref<com::Collection> services = l->get_mColSEspecial();
        for (int32_t j = 1; j <= services->Count(); ++j) services->ItemAs<_cls_Guia_SEspecial>(j)->put_vNReq(nReq);
    }

    if (DoVerifyJPP()) {
        g->put_vCredenciado(true);
        g->put_vNCredencial(S(codCredencial));
    } else {
        g->put_vCredenciado(false);
        g->put_vNCredencial("0");
    }
}

bool GuiaDraft::Grava() {
    CabecalhoParaGuia();
    if (!ValidaGuia()) return false;
    try {
        // Header, lines and services in one transaction: all or nothing. A
        // number taken meanwhile by another program fails here, and the next
        // attempt numbers the guide afresh.
        Guia()->DoSave();
    } catch (const com::Error& e) {
        dialogs::MsgBox(QString::fromUtf8(kGravacaoFalhou) + QStringLiteral("\r\n") + shell::ClerkReason(e, "GravaGuia"),
                        dialogs::vbCritical | dialogs::vbOKOnly, QString::fromUtf8(dialogs::kProgramTitle));
        return false;
    }
    if (modo_ == 0) {
        modo_ = 1;
        AplicaModo();
    }
    const int32_t nReq = Guia()->get_vNReq();
    guia_.reset();
    Guia()->SelectMe(nReq);
    GuiaParaCabecalho();
    MostraCliente(Guia()->get_iId_Cliente());
    return true;
}

}  // namespace guideentry
