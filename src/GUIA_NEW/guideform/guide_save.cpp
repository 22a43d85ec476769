// Numbering and saving a guide: the header copied into the guide object,
// the three numbers of a new guide, the save and the reload.
#include "ado/ado.h"
#include "guideform/guide_draft.h"
#include "core/library_objects.h"
#include "core/Module1_core.h"
#include "core/clerk_errors.h"
#include "core/dialogs.h"
#include "core/records_notice.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace guideform {

using core::S;

const char* const kDoroRemovida = "Não foi possível gravar a Doro: já não existe, foi removida entretanto. "
                                  "Nada foi gravado.";

const char* const kDoroAlterada =
    "A Doro foi alterada por outro utilizador depois de ter sido aberta. Nada foi gravado: saia e volte a abrir "
    "a Doro.";

namespace {
const char* const kGravacaoFalhou = "Não foi possível gravar a Doro.";

// The rows a stored guide is stored in: its header, its lines and their
// special services.
const core::RowQueries kGuiaGuardada = {
    "SELECT * FROM Tbl_Cab WHERE N_Req = ?",
    "SELECT * FROM Tbl_Linha WHERE N_Req = ? ORDER BY rowid",
    "SELECT * FROM Tbl_Linha_ServicoEspecial WHERE N_Req = ? ORDER BY rowid",
};
}  // namespace

void AvisaNaoGravada(const QString& razao) {
    core::dialogs::MsgBox(QString::fromUtf8(kGravacaoFalhou) + QStringLiteral("\r\n") + razao,
                    core::dialogs::vbCritical | core::dialogs::vbOKOnly, QString::fromUtf8(core::dialogs::kProgramTitle));
}

void GuiaDraft::CarregaGuardada(int32_t nReq) {
    guia_.reset();
    guardada_.clear();
    core::ReadTogether([&](ado::Connection& conn) {
        Guia()->SelectMe(nReq);
        guardada_ = core::ReadStored(conn, kGuiaGuardada, nReq);
    });
}

void GuiaDraft::Numera() {
    com::Ref<_cls_Guia_Cabecalho> g = Guia();
    g->put_vNReq(g->SelectMax() + 1);
    // Without a customer the check refuses the guide before any save.
    if (!cab_.nCliente.isEmpty()) {
        g->put_vNReq2(g->SelectMax_PorCliente(S(cab_.nCliente)) + 1);
        // Among the customer's guides dated in the year of this guide's date.
        g->put_vNIDReqAnual(g->SelectMax_NReqAnual_PorCliente(S(cab_.nCliente)) + 1);
    }
    NumeroNasLinhas(g->get_vNReq());
}

void GuiaDraft::NumeroNasLinhas(int32_t nReq) {
    com::Collection& linhas = Linhas();
    for (int32_t i = 1; i <= linhas.Count(); ++i) {
        auto l = linhas.ItemAs<_cls_Guia_Linha>(i);
        l->put_vNReq(nReq);
        com::Ref<com::Collection> services = l->get_mColSEspecial();
        for (int32_t j = 1; j <= services->Count(); ++j) services->ItemAs<_cls_Guia_SEspecial>(j)->put_vNReq(nReq);
    }
}

void GuiaDraft::CabecalhoParaGuia() {
    com::Ref<_cls_Guia_Cabecalho> g = Guia();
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
    }
    // A new guide is numbered at every attempt, from the numbers stored at
    // that moment (after its date, which the yearly number follows); the
    // save numbers it once more inside its transaction.
    if (modo_ == 0) Numera();
    else NumeroNasLinhas(g->get_vNReq());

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
    core::StoredNow guardada = core::StoredNow::Same;
    try {
        // Header, lines and services in one write transaction: all or
        // nothing, and the numbers of a new guide are the greatest stored
        // at this moment plus one; another program saving meanwhile waits.
        Module1::WriteTransaction([&](ado::Connection& conn) {
            com::Ref<_cls_Guia_Cabecalho> g = Guia();
            if (modo_ == 0) {
                Numera();
            } else {
                // A stored guide another clerk removed or changed meanwhile
                // is not written, nor are its lines: the other clerk's
                // changes stay as they were stored.
                guardada = core::CompareStored(conn, kGuiaGuardada, g->get_vNReq(), guardada_);
                if (guardada != core::StoredNow::Same) return;
            }
            g->DoSave();
        });
    } catch (const com::Error& e) {
        AvisaNaoGravada(core::ClerkReason(e, "GravaGuia"));
        return false;
    }
    if (guardada != core::StoredNow::Same) {
        core::dialogs::MsgBox(QString::fromUtf8(guardada == core::StoredNow::Gone ? kDoroRemovida : kDoroAlterada),
                        core::dialogs::vbExclamation | core::dialogs::vbOKOnly, QString::fromUtf8(core::dialogs::kProgramTitle));
        return false;
    }
    core::RecordsChanged();
    if (modo_ == 0) {
        modo_ = 1;
        AplicaModo();
    }
    CarregaGuardada(Guia()->get_vNReq());
    GuiaParaCabecalho();
    MostraCliente(Guia()->get_iId_Cliente());
    return true;
}

}  // namespace guideform
