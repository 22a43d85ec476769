// The guide check before a save: the scratch table, our own refusals in
// their order, then the guide-level rules of the guide service.
#include <QThread>

#include "guideentry/guide_draft.h"
#include "guideentry/library_objects.h"
#include "shell/dialogs.h"
#include "vb/convert.h"

namespace guideentry {

const char* const kSemCliente = "Terá de escolher um cliente.";
const char* const kSemContrato = "Terá de escolher um contrato.";
const char* const kSemCredencial =
    "O cliente/contrato não sendo JPP Credenciado, não permite a utilização do produto C50 - JPP Credenciado.";
const char* const kSemLinhas = "A Doro Quillaros, terá de ter pelo menos uma linha de produto.";

namespace {

// Milliseconds ValidaGuia waits after refilling the scratch table; SetPausa changes it, and zero
// or less skips the wait.
int g_pausaMs = 1000;

struct CodigoMensagem {
    int codigo;
    const char* texto;
    int icone;
};

constexpr int kExcl = dialogs::vbExclamation;

// Codes returned by the guide service, searched in order by MensagemCodigo. A code not listed gets
// no message, but ValidaGuia still refuses the guide.
const CodigoMensagem kMensagens[] = {
    {-100, "Erro Indefinido !\r\n", dialogs::vbCritical},
    {-1, "O produto C03 - Brasquel, terá de ter minimo de 250 objectos por Doro.", kExcl},
    {-2, "O produto C07 - Dravon, terá de ter minimo de 100 objectos por Doro, tráfego nacional.", kExcl},
    {-3, "O produto C21 - Fennick, terá de ter minimo de 100 objectos por Doro.", kExcl},
    {-4, "O produto C22 - Gorvath ,terá de ter minimo de 250 objectos por Doro.", kExcl},
    {-5, "Existe uma linha de produto C25 - Encartes, duplicada.", kExcl},
    {-6,
     "O produto C25 - Encartes, necessita do Nº de Objectos,\r\n Z. Taxação e Velocidade igual à Pub. Base.\r\n",
     kExcl},
    {-7, "O produto C23 - Hestrel ,terá de ter minimo de 100 objectos por Doro.", kExcl},
    {-8, "Existe uma linha de produto C25 - Encartes, \r\nsem Publicação Base.\r\n", kExcl},
    {-10, "O produto C42 - Dravon ECO, terá de ter minimo de 100 objectos por Doro.", kExcl},
    {-11, "O produto C43 - Fennick ECO, terá de ter minimo de 100 objectos por Doro.", kExcl},
    {-12, "O produto C44 - Hestrel ECO, terá de ter minimo de 100 objectos por Doro.", kExcl},
    {-13, "O produto C07 - Lidrex, terá de ter minimo de 100 objectos por Doro, tráfego internacional.", kExcl},
    {-14, "O produto C47- Jovrel terá de ter minimo de 100 objectos por Doro.", kExcl},
    {-15,
     "Os clientes de Acesso à Rede apenas poderão utilizar o produto P01 - Acesso Base. Queira corrigir a Doro.",
     kExcl},
    {-16,
     "O produto escolhido é de um Operador - Acesso Base é de utilização restrita. Queira corrigir a Doro.",
     kExcl},
    {-17, "A propriedade Divisao Remetente é de utilização restrita. Queira corrigir a Doro.", kExcl},
};

// Shows the refusal with an exclamation icon and OK, and always returns false, so a check can end
// with return Recusa(...).
bool Recusa(const char* texto) {
    dialogs::MsgBox(QString::fromUtf8(texto), dialogs::vbExclamation | dialogs::vbOKOnly,
                    QString::fromUtf8(kTituloCheck));
    return false;
}

com::Variant T(const QString& s) { return com::Variant(S(s)); }

}  // namespace

// Takes the first entry with this code. estilo gets its icon OR'ed with vbOKOnly only when the
// pointer is non-null and the code is found; otherwise estilo is left unchanged.
std::optional<QString> MensagemCodigo(int codigo, int* estilo) {
    for (const CodigoMensagem& m : kMensagens) {
        if (m.codigo != codigo) continue;
        if (estilo) *estilo = m.icone | dialogs::vbOKOnly;
        return QString::fromUtf8(m.texto);
    }
    return std::nullopt;
}

void GuiaDraft::SetPausa(int ms) { g_pausaMs = ms; }

bool GuiaDraft::ValidaGuia() {
    com::Ref<_cls_Guia_Cabecalho> g = Guia();
    // The guide's scratch rows are removed before they are inserted again, so the service's checks
    // see only the current header and lines.
    g->DoRemoveValTemp();
    g->DoInsertValTemp();
    if (g_pausaMs > 0) QThread::msleep(static_cast<unsigned long>(g_pausaMs));

    if (cab_.nCliente.isEmpty()) return Recusa(kSemCliente);
    if (cab_.nContrato.isEmpty()) return Recusa(kSemContrato);
    // Refused only when no credential code is set and DoVerifyJPP says the guide needs one.
    if (codCredencial.isEmpty() && DoVerifyJPP()) return Recusa(kSemCredencial);
    com::Collection& linhas = Linhas();
    bool temLinha = false;
    // The collection is 1-based. One line that is not marked for deletion and has a product other
    // than "0" is enough.
    for (int32_t i = 1; i <= linhas.Count(); ++i) {
        auto l = linhas.ItemAs<_cls_Guia_Linha>(i);
        if (!l->get_vToDelete() && l->get_vB_Produto() != "0") temLinha = true;
    }
    if (!temLinha) return Recusa(kSemLinhas);

    com::Variant facade(CreateObject(kFacadeProgId));
    // Twenty arguments, all empty strings except slot 11 ("1"), slot 15 (the date in ISO form) and
    // slot 19 (the contract type).
    com::Args cab(20, com::Variant(std::string()));
    cab[11] = "1";
    cab[15] = T(DataIso(cab_.data));
    cab[19] = T(tipoContrato);
    com::CallByName(facade, "PreencheCabecalho", com::CallKind::Get, cab);

    // nReq comes from the last line; the collection has at least one line, because the check for a
    // product line has passed.
    const int32_t nReq = linhas.ItemAs<_cls_Guia_Linha>(linhas.Count())->get_vNReq();
    auto impressao = New<_cls_Impressao>(Orvane_Quillar::CLSID_cls_Impressao);
    com::Ref<ado::Recordset> rs;
    impressao->Param_Produto(nReq, rs, 0);
    // rs may stay null or closed; the product lines are sent only when it is open (State
    // non-zero).
    if (rs && rs->State() != 0) {
        const int32_t n = rs->RecordCount();
        for (int32_t i = 0; i < n; ++i) {
            std::string lista;
            com::Variant rsServ;
            com::Variant imprime(static_cast<int16_t>(0));
            // Each row's special services are fetched by column 5 (the line number) and sent in
            // slot 5 as lista; unset slots of p stay empty.
            impressao->Param_ServicosEspeciais(nReq, vb::CLng(rs->Value(5)), lista, rsServ, imprime);
            com::Args p(20, com::Variant(std::string()));
            auto f = [&](int col) { return com::Variant(S(Texto(rs->Value(col)))); };
            p[0] = f(1);             // A_Zona_Taxacao
            p[1] = f(2);             // B_Produto
            p[2] = f(3);             // E_Velocidade
            p[3] = f(4);             // D_Quantidade
            p[4] = f(5);             // N_Linha
            p[5] = lista;            // ListaServesp
            p[9] = com::Variant(S(Texto(rs->Value("G_PreTratamento"))));  // PreTratamento
            p[15] = f(6);            // DivisaoRemetente
            p[17] = f(0);            // N_Req
            p[18] = f(7);            // caracte
            p[19] = f(8);            // refClie
            com::CallByName(facade, "PreencheProduto", com::CallKind::Get, p);
            rs->MoveNext();
        }
        rs->Close();
    }
    rs.reset();
    impressao.reset();

    const com::Variant result = com::CallByName(facade, "DoValidaGuia", com::CallKind::Get);
    // A result that is not an array accepts the guide. Otherwise the element at LBound is the
    // code: for example, -5 shows the duplicated C25 message. An unknown code shows nothing, but
    // the guide is still refused.
    if (!result.deref().isArray()) return true;
    const com::Array& a = result.deref().array();
    const int codigo = vb::CLng(a.at(a.LBound()));
    int estilo = 0;
    if (std::optional<QString> m = MensagemCodigo(codigo, &estilo))
        dialogs::MsgBox(*m, estilo, QString::fromUtf8(kTituloCodigo));
    return false;
}

}  // namespace guideentry
