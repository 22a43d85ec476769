// The guide check before a save: the scratch table written and read back,
// our own refusals in their order, then the guide-level rules of the guide
// service.
#include <QThread>

#include <array>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "guideform/guide_draft.h"
#include "core/library_objects.h"
#include "core/Module1_core.h"
#include "core/clerk_errors.h"
#include "core/dialogs.h"
#include "vb/convert.h"

namespace guideform {

using core::New;
using core::S;
using core::Texto;
using core::CreateObject;
using core::kFacadeProgId;

const char* const kSemCliente = "Terá de escolher um cliente.";
const char* const kSemContrato = "Terá de escolher um contrato.";
const char* const kSemCredencial =
    "O cliente/contrato não sendo JPP Credenciado, não permite a utilização do produto C50 - JPP Credenciado.";
const char* const kSemLinhas = "A Doro Quillaros, terá de ter pelo menos uma linha de produto.";
const char* const kCheckSemDados =
    "Não foi possível verificar a Doro: as suas linhas não puderam ser lidas da base de dados. A Doro não foi "
    "gravada; tente de novo.";

namespace {

int g_pausaMs = 1000;

struct CodigoMensagem {
    int codigo;
    const char* texto;
    int icone;
};

constexpr int kExcl = core::dialogs::vbExclamation;

const CodigoMensagem kMensagens[] = {
    {-100, "Erro Indefinido !\r\n", core::dialogs::vbCritical},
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

bool Recusa(const char* texto) {
    core::dialogs::MsgBox(QString::fromUtf8(texto), core::dialogs::vbExclamation | core::dialogs::vbOKOnly,
                    QString::fromUtf8(kTituloCheck));
    return false;
}

com::Variant T(const QString& s) { return com::Variant(S(s)); }

}  // namespace

std::optional<QString> MensagemCodigo(int codigo, int* estilo) {
    for (const CodigoMensagem& m : kMensagens) {
        if (m.codigo != codigo) continue;
        if (estilo) *estilo = m.icone | core::dialogs::vbOKOnly;
        return QString::fromUtf8(m.texto);
    }
    return std::nullopt;
}

void GuiaDraft::SetPausa(int ms) { g_pausaMs = ms; }

namespace {

// One line of the guide as the check reads it back from the scratch table:
// its fields in the table's order (N_Req, A_Zona_Taxacao, B_Produto,
// E_Velocidade, D_Quantidade, N_Linha, O_Divisao_Remetente, Q_Conteudo,
// P_RefCliente, G_PreTratamento) and its special services as one text.
struct LinhaLida {
    std::array<std::string, 10> campos;
    std::string servicos;
};

// The guide's live lines written into the scratch table and read back, in
// one write transaction: another clerk's check, which empties the table,
// waits for it, and the rows read are exactly those written. Raises when
// they cannot be written or read back whole.
std::vector<LinhaLida> EscreveELeLinhas(_cls_Guia_Cabecalho& g) {
    std::vector<LinhaLida> lidas;
    Module1::WriteTransaction([&](ado::Connection&) {
        g.DoRemoveValTemp();
        g.DoInsertValTemp();
        com::Ref<com::Collection> linhas = g.get_mColLinha();
        const int32_t escritas = LinhasVivas(*linhas);
        // The guide number of the rows: that of the last line.
        const int32_t nReq =
            linhas->Count() > 0 ? linhas->ItemAs<_cls_Guia_Linha>(linhas->Count())->get_vNReq() : g.get_vNReq();
        auto impressao = New<_cls_Impressao>(Orvane_Quillar::CLSID_cls_Impressao);
        com::Ref<ado::Recordset> rs;
        // Reading errors are trapped (and logged) by the print queries: a
        // recordset that did not open, or one that lacks rows, is all the
        // check learns of them.
        impressao->Param_Produto(nReq, rs, 0);
        const int32_t n = rs && rs->State() != 0 ? rs->RecordCount() : 0;
        if (n != escritas)
            com::Raise(ado::adErrNoCurrentRecord, "Guide check: " + std::to_string(escritas) +
                                                      " line(s) written to Tbl_Temp_Val_Guia, " + std::to_string(n) +
                                                      " read back.");
        for (int32_t i = 0; i < n; ++i) {
            LinhaLida linha;
            for (int col = 0; col < 9; ++col) linha.campos[col] = S(Texto(rs->Value(col)));
            linha.campos[9] = S(Texto(rs->Value("G_PreTratamento")));
            // The services come with their recordset, which tells that they
            // were read (an empty text alone does not).
            com::Variant rsServ;
            com::Variant comRecordset(static_cast<int16_t>(1));
            impressao->Param_ServicosEspeciais(nReq, vb::CLng(rs->Value(5)), linha.servicos, rsServ, comRecordset);
            com::Ref<ado::Recordset> servicos =
                rsServ.deref().isObject() ? com::QueryRef<ado::Recordset>(rsServ.deref().object()) : nullptr;
            if (!servicos || servicos->State() == 0)
                com::Raise(ado::adErrNoCurrentRecord, "Guide check: the special services of line " +
                                                          linha.campos[5] + " could not be read.");
            servicos->Close();
            lidas.push_back(std::move(linha));
            rs->MoveNext();
        }
        if (rs && rs->State() != 0) rs->Close();
    });
    return lidas;
}

}  // namespace

bool GuiaDraft::ValidaGuia() {
    com::Ref<_cls_Guia_Cabecalho> g = Guia();
    // The lines are read back at once; a check that could not read them
    // refuses the guide once its own refusals have had their turn.
    std::optional<std::vector<LinhaLida>> lidas;
    std::optional<com::Error> falha;
    try {
        lidas = EscreveELeLinhas(*g);
    } catch (const com::Error& e) {
        Module1::WriteLog("ValidaGuia-Erro:" + e.description());
        falha = e;
    }
    if (g_pausaMs > 0) QThread::msleep(static_cast<unsigned long>(g_pausaMs));

    if (cab_.nCliente.isEmpty()) return Recusa(kSemCliente);
    if (cab_.nContrato.isEmpty()) return Recusa(kSemContrato);
    if (codCredencial.isEmpty() && DoVerifyJPP()) return Recusa(kSemCredencial);
    if (LinhasVivas(Linhas()) == 0) return Recusa(kSemLinhas);
    if (!lidas) {
        // A fault of the database itself (another program holding it, a
        // file that cannot be written, a full disk, a damaged file) is no
        // fault of the lines: the clerk reads its cause, as with any save.
        if (falha && ado::CauseOf(*falha) != ado::Cause::None) {
            AvisaNaoGravada(core::ClerkReasonText(*falha));
            return false;
        }
        return Recusa(kCheckSemDados);
    }

    com::Variant facade(CreateObject(kFacadeProgId));
    com::Args cab(20, com::Variant(std::string()));
    cab[11] = "1";
    cab[15] = T(DataIso(cab_.data));
    cab[19] = T(tipoContrato);
    com::CallByName(facade, "PreencheCabecalho", com::CallKind::Get, cab);

    for (const LinhaLida& l : *lidas) {
        com::Args p(20, com::Variant(std::string()));
        p[0] = l.campos[1];   // A_Zona_Taxacao
        p[1] = l.campos[2];   // B_Produto
        p[2] = l.campos[3];   // E_Velocidade
        p[3] = l.campos[4];   // D_Quantidade
        p[4] = l.campos[5];   // N_Linha
        p[5] = l.servicos;    // ListaServesp
        p[9] = l.campos[9];   // PreTratamento
        p[15] = l.campos[6];  // DivisaoRemetente
        p[17] = l.campos[0];  // N_Req
        p[18] = l.campos[7];  // caracte
        p[19] = l.campos[8];  // refClie
        com::CallByName(facade, "PreencheProduto", com::CallKind::Get, p);
    }

    const com::Variant result = com::CallByName(facade, "DoValidaGuia", com::CallKind::Get);
    if (!result.deref().isArray()) return true;
    const com::Array& a = result.deref().array();
    const int codigo = vb::CLng(a.at(a.LBound()));
    int estilo = 0;
    if (std::optional<QString> m = MensagemCodigo(codigo, &estilo))
        core::dialogs::MsgBox(*m, estilo, QString::fromUtf8(kTituloCodigo));
    return false;
}

}  // namespace guideform
