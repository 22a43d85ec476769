/*
 * Moves values between the draft and the working line d.linha. RequestParam loads d.linha from a
 * guide line and calls CarregaLinha, which rebuilds the products through CarregaProdutos. For
 * operation 2 it then selects each stored code in cascade order; each Seleciona runs its list's
 * step, which refills the later lists, so a later list can only be set after the ones before it.
 * FormularioParaLinha and SincronizaLinha write the draft back through CamposComuns and differ on
 * the weight step and the pre-treatment. GravaLinhaNaGuia copies the working line onto the guide
 * line with the same number.
 */
#include "linedialog/line_load.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "linedialog/line_cascade.h"
#include "linedialog/line_host.h"
#include "linedialog/line_services.h"
#include "vb/convert.h"
#include "core/qt_text.h"

namespace linedialog {

namespace {

using core::Q;
using core::S;

// "code or 0": the list's code, "0" when its text is empty.
std::string CodigoOuZero(const LineDraft& d, Lista l) {
    const QString t = d.L(l).Text();
    return t.isEmpty() ? "0" : S(ExtraiCodigo(t));
}

// Clamps to 32767 so a long box value cannot wrap to a negative int16. Example: "40000" gives
// 32767. ValorInteiro never returns a negative value, so no lower bound is needed.
int16_t Curto(int64_t v) { return static_cast<int16_t>(std::min<int64_t>(v, 32767)); }

// Fields both copies write the same way.
void CamposComuns(LineDraft& d) {
    // Needs d.linha to be set, since it is dereferenced.
    _cls_Guia_Linha& l = *d.linha;
    l.put_vA_Zona_Taxacao(CodigoOuZero(d, Lista::ZTax));
    l.put_vB_Produto(CodigoOuZero(d, Lista::Produto));
    l.put_vD_Quantidade(static_cast<int32_t>(ValorInteiro(d.Texto(Campo::Quantidade))));
    l.put_vE_Velocidade(CodigoOuZero(d, Lista::Velocidade));
    l.put_vF_Formato(CodigoOuZero(d, Lista::Formato));
    l.put_vH_Descontos(CodigoOuZero(d, Lista::Desconto));
    l.put_vK_Entrega_Sampling(CodigoOuZero(d, Lista::Sampling));
    l.put_vL_TaxEsp_Semana(Curto(ValorInteiro(d.Texto(Campo::Semanas))));
    l.put_vM_TaxaEsp_Quantidade(Curto(ValorInteiro(d.Texto(Campo::Ec))));
    l.put_vN_Ambito_Distrib(CodigoOuZero(d, Lista::Ambito));
    l.put_vCodigo_Campanha(S(d.Texto(Campo::CodigoCampanha)));
    // The stored value is "1" when ticked and "2" otherwise.
    l.put_vO_Divisao_Remetente(d.divisaoMarcada ? "1" : "2");
}

// True when the line has no service collection, an empty one, or a service coded "06".
bool TemServico06OuNenhum(const LineDraft& d) {
    com::Ref<com::Collection> col = d.linha->get_mColSEspecial();
    if (!col || col->Count() == 0) return true;
    for (int32_t i = 1; i <= col->Count(); ++i)
        if (col->ItemAs<_cls_Guia_SEspecial>(i)->get_vCodigoServicoEspecial() == "06") return true;
    return false;
}

}  // namespace

// Weight per object, only for C12, C06 and P10 and only up to that product's limit. Example: C12,
// weight 120, quantity 3 gives 40. Weight 300 gives 100, which is over 50, so it returns 300.
// Other products, and quantity 0, return the weight as it stands.
int32_t EscalaoDaLinha(const QString& produto, const QString& peso, const QString& quantidade) {
    const int64_t w = ValorInteiro(peso);
    const int64_t q = ValorInteiro(quantidade);
    double limite = 0;
    if (produto == "C12") limite = 50;
    else if (produto == "C06") limite = 5000;
    else if (produto == "P10") limite = 2000;
    if (limite > 0 && q != 0) {
        const double porObjecto = static_cast<double>(w) / static_cast<double>(q);
        if (porObjecto <= limite) return static_cast<int32_t>(std::nearbyint(porObjecto));
    }
    return static_cast<int32_t>(w);
}

// "-1" picks the first entry. Otherwise it picks the first entry whose code matches. "" matches
// the empty entry EntradaDeCodigo produces. A code with no match leaves the selection as it was,
// so no step runs.
void SeleccionaPorCodigo(LineDraft& d, Lista lista, const QString& code) {
    ListaState& l = d.L(lista);
    if (code == "-1") {
        if (l.Count() > 0) Seleciona(d, lista, 0);
        return;
    }
    for (int i = 0; i < l.Count(); ++i) {
        if (ExtraiCodigo(l.items[i]) == code) {
            Seleciona(d, lista, i);
            return;
        }
    }
}

// The working line is created on the first call only and is reused after that; CopyObject loads it
// from `linha` before CarregaLinha shows it.
void RequestParam(LineDraft& d, const com::Ref<_cls_Guia_Linha>& linha) {
    if (!d.linha)
        d.linha = com::QueryRef<_cls_Guia_Linha>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia_Linha));
    com::Ref<_cls_Guia_Linha> source = linha;
    d.linha->CopyObject(source);
    CarregaLinha(d);
}

void CarregaProdutos(LineDraft& d) {
    ListaState& produtos = d.L(Lista::Produto);
    LimpaLista(d, Lista::Produto);
    QStringList items;
    {
        // Column 0 is the code and column 1 the designation; a null designation becomes empty.
        // Rows are read only while the recordset is open, and it is closed afterwards.
        auto ref = com::QueryRef<_cls_Ref_Produto>(com::CreateObject(Orvane_Quillar::CLSID_cls_Ref_Produto));
        com::Ref<ado::Recordset> rs;
        ref->SelectAllActive(rs);
        const int acesso = d.TipoAcesso();
        while (rs && rs->State() == ado::adStateOpen && !rs->Eof()) {
            const com::Variant des = rs->Value(1);
            items << EntradaDeCodigo(Q(vb::CStr(rs->Value(0))), des.isNull() ? QString() : Q(vb::CStr(des)), acesso);
            rs->MoveNext();
        }
        if (rs && rs->State() == ado::adStateOpen) rs->Close();
    }
    // Rebuilds `items` without the entries `drop` accepts. The index passed to `drop` counts the
    // list as earlier removals left it.
    auto remove = [&](auto&& drop) {
        QStringList kept;
        for (int i = 0; i < items.size(); ++i)
            if (!drop(i, items[i])) kept << items[i];
        items = kept;
    };
    if (d.PreAtivo()) remove([](int, const QString& t) { return ExtraiCodigo(t) == "C12"; });
    if (!d.host || !d.host->JppCredenciado()) remove([](int, const QString& t) { return ExtraiCodigo(t) == "C50"; });
    const QString tipo = d.TipoContrato();
    if (tipo == "0" || tipo == "1") remove([](int, const QString& t) { return t.startsWith(QLatin1Char('P')); });
    else if (tipo == "2") remove([](int i, const QString& t) { return !t.isEmpty() && i < 33; });
    produtos.items = items;

    // The division box is disabled for contract "0" and enabled for "1" or "2"; for other values
    // it is left as it was. The box is ticked unless the line's value is "2" or "0", and a draft
    // with no line reads as "0".
    if (tipo == "0") d.divisaoEnabled = false;
    else if (tipo == "1" || tipo == "2") d.divisaoEnabled = true;
    const std::string divisao = d.linha ? d.linha->get_vO_Divisao_Remetente() : "0";
    d.divisaoMarcada = !(divisao == "2" || divisao == "0");

    // An empty list gets no selection.
    if (produtos.Count() > 0) Seleciona(d, Lista::Produto, 0);

    // Operation 1 locks every control except the product and fixes weight and quantity at 1.
    // Indexes are set directly, bypassing Seleciona.
    if (d.Operacao() == 1) {
        d.L(Lista::ZTax).enabled = false;
        d.C(Campo::Escalao) = {QStringLiteral("1"), false};
        d.C(Campo::Quantidade) = {QStringLiteral("1"), false};
        for (Lista l : {Lista::Velocidade, Lista::Formato, Lista::PTratamento, Lista::Desconto, Lista::Sampling,
                        Lista::Ambito}) {
            d.L(l).enabled = false;
            d.L(l).index = -1;  // clearing a selection runs no step
        }
        d.L(Lista::SEspeciais).enabled = false;
        d.C(Campo::SEValor) = {QStringLiteral("0"), false};
        d.adicionarEnabled = d.removerEnabled = d.servicosEnabled = false;
        d.C(Campo::Semanas) = {QStringLiteral("0"), false};
        d.C(Campo::Ec) = {QStringLiteral("0"), false};
        d.C(Campo::CodigoCampanha) = {QString(), false};
    }
}

void CarregaLinha(LineDraft& d) {
    // The flag is set only while an operation-2 line loads, so ValidaBotaoConfirmar does not write
    // half-loaded lists back; it is cleared at the end.
    if (d.Operacao() == 2) d.aCarregar = true;
    CarregaProdutos(d);
    if (d.Operacao() == 2) {
        _cls_Guia_Linha& l = *d.linha;
        SeleccionaPorCodigo(d, Lista::Produto, Q(l.get_vB_Produto()));
        SeleccionaPorCodigo(d, Lista::ZTax, Q(l.get_vA_Zona_Taxacao()));
        d.C(Campo::Escalao).text = QString::number(l.get_vC_Escalao());
        // The box-exit event refills the speeds for the loaded weight and quantity before the
        // stored speed is looked up.
        SaidaDoCampo(d, Campo::Escalao);
        d.C(Campo::Quantidade).text = QString::number(l.get_vD_Quantidade());
        SaidaDoCampo(d, Campo::Quantidade);
        const QString velocidade = Q(l.get_vE_Velocidade());
        // A stored "-1" is mapped to "", which selects the empty entry rather than the first.
        SeleccionaPorCodigo(d, Lista::Velocidade, velocidade == "-1" ? QString() : velocidade);
        SeleccionaPorCodigo(d, Lista::Formato, Q(l.get_vF_Formato()));
        // A pre-treatment of 0 or more is remembered. A line with -1 takes the remembered one, for
        // example "2", so the selection below sees 2.
        if (l.get_vG_Pre_Tratamento() > -1) {
            PreTratamentoAnterior() = QString::number(l.get_vG_Pre_Tratamento());
        } else if (!PreTratamentoAnterior().isEmpty()) {
            // A line without pre-treatment takes the last one loaded; before
            // any, it keeps -1.
            l.put_vG_Pre_Tratamento(static_cast<int16_t>(ValorInteiro(PreTratamentoAnterior())));
        }
        const QString produto = Q(l.get_vB_Produto());
        const int16_t pt = l.get_vG_Pre_Tratamento();
        // P products, and C products with a non-zero pre-treatment, select it by number; the rest
        // select the empty entry.
        if (produto.startsWith(QLatin1Char('P')) || (produto.startsWith(QLatin1Char('C')) && pt != 0))
            SeleccionaPorCodigo(d, Lista::PTratamento, QString::number(pt));
        else
            SeleccionaPorCodigo(d, Lista::PTratamento, QString());
        SeleccionaPorCodigo(d, Lista::Desconto, Q(l.get_vH_Descontos()));
        SeleccionaPorCodigo(d, Lista::Sampling, Q(l.get_vK_Entrega_Sampling()));
        d.C(Campo::Semanas).text = QString::number(l.get_vL_TaxEsp_Semana());
        d.C(Campo::Ec).text = QString::number(l.get_vM_TaxaEsp_Quantidade());
        SeleccionaPorCodigo(d, Lista::Ambito, Q(l.get_vN_Ambito_Distrib()));
        d.C(Campo::CodigoCampanha).text = Q(l.get_vCodigo_Campanha());
        d.C(Campo::RefClie).text = Q(l.get_vRefCli());
        // With quantity 0 the first contents entry is chosen. The lookup below then overrides it
        // when the zone starts "02" or "44" or the list is enabled, matching the first two
        // characters of the stored contents.
        if (l.get_vD_Quantidade() == 0 && d.L(Lista::Conteudo).Count() > 0) Seleciona(d, Lista::Conteudo, 0);
        const QString zona = Q(l.get_vA_Zona_Taxacao()).left(2);
        if (zona == "02" || zona == "44" || d.L(Lista::Conteudo).enabled)
            SeleccionaPorCodigo(d, Lista::Conteudo, Q(l.get_vConteudo()).left(2));
        // Ticked only when the stored value parses as 1, which is narrower than CarregaProdutos,
        // where anything except "2" or "0" ticks it.
        const std::optional<double> divisao = vb::ParseNumber(l.get_vO_Divisao_Remetente());
        d.divisaoMarcada = divisao && *divisao == 1;
    }
    ActualizaServicosEspeciais(d);
    if (d.Operacao() == 2) d.aCarregar = false;
}

void FormularioParaLinha(LineDraft& d) {
    CamposComuns(d);
    _cls_Guia_Linha& l = *d.linha;
    const QString produto = d.Codigo(Lista::Produto);
    l.put_vC_Escalao(EscalaoDaLinha(produto, d.Texto(Campo::Escalao), d.Texto(Campo::Quantidade)));
    const QString pt = d.L(Lista::PTratamento).Text();
    int16_t g = 0;
    // The first character of the pre-treatment text is kept only when it is 1, 2, 8 or 9. Example:
    // "2. …" gives 2, "3. …" gives 0.
    if (!pt.isEmpty() && QStringLiteral("1289").contains(pt.at(0))) g = static_cast<int16_t>(pt.at(0).digitValue());
    l.put_vG_Pre_Tratamento(g);
    const std::string conteudo = S(d.L(Lista::Conteudo).Text());
    // A C06 line keeps its contents only when TemServico06OuNenhum holds; otherwise it is left
    // empty.
    if (produto == "C06") {
        l.put_vConteudo("");
        if (TemServico06OuNenhum(d)) l.put_vConteudo(conteudo);
    } else {
        l.put_vConteudo(conteudo);
    }
    // An empty reference box leaves the line's current reference unchanged.
    if (!d.Texto(Campo::RefClie).isEmpty()) l.put_vRefCli(S(d.Texto(Campo::RefClie)));
    ActualizaServicosEspeciais(d);
}

void SincronizaLinha(LineDraft& d) {
    CamposComuns(d);
    _cls_Guia_Linha& l = *d.linha;
    const QString produto = d.Codigo(Lista::Produto);
    const int64_t peso = ValorInteiro(d.Texto(Campo::Escalao));
    const int64_t qtd = ValorInteiro(d.Texto(Campo::Quantidade));
    // Only C06 and C12 divide, with no limit. Example: weight 10, quantity 4 gives 2.5, which
    // nearbyint rounds to 2 under the default rounding mode.
    if ((produto == "C06" || produto == "C12") && qtd != 0)
        l.put_vC_Escalao(static_cast<int32_t>(std::nearbyint(static_cast<double>(peso) / static_cast<double>(qtd))));
    else
        l.put_vC_Escalao(static_cast<int32_t>(peso));
    const QString pt = d.L(Lista::PTratamento).Text();
    int16_t g = 0;
    // Text with none of the four words gives 2.
    if (pt.isEmpty()) g = 0;
    else if (pt.contains(QLatin1String("True")) || pt.contains(QLatin1String("Verdadeiro"))) g = 1;
    else if (pt.contains(QLatin1String("False")) || pt.contains(QLatin1String("Falso"))) g = 0;
    else g = 2;
    l.put_vG_Pre_Tratamento(g);
    RefrescaServicosEspeciais(d);
}

void ValidaBotaoConfirmar(LineDraft& d) {
    if (d.Operacao() != 2 || !d.aCarregar) SincronizaLinha(d);
}

// Writes onto the first guide line with the same vNLinha. It returns false when there is no host,
// working line, guide or matching line.
bool GravaLinhaNaGuia(LineDraft& d) {
    if (!d.host || !d.linha) return false;
    com::Ref<_cls_Guia_Cabecalho> guia = d.host->Guia();
    if (!guia) return false;
    com::Ref<com::Collection> linhas = guia->get_mColLinha();
    const int16_t numero = d.linha->get_vNLinha();
    for (int32_t i = 1; i <= linhas->Count(); ++i) {
        auto l = linhas->ItemAs<_cls_Guia_Linha>(i);
        if (l->get_vNLinha() == numero) {
            com::Ref<_cls_Guia_Linha> working = d.linha;
            l->CopyObject(working);
            return true;
        }
    }
    return false;
}

}  // namespace linedialog
