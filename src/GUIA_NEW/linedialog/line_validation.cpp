/*
 * Decides whether the working line may be confirmed, and shows the guide service's refusal when it
 * may not. DoValida runs the checks in a fixed order, stopping at the first refusal. Digit-only
 * boxes come first, then product, quantity and campaign rules, the guide-wide quantity limit, the
 * C25 base rule, and the confirmation for multiples of 1000. Last is the validator, either one set
 * by SetValidadorDeLinha or the COM service, which returns an array whose first element is a
 * refusal code. MostraErroValidacao looks that code up in kRecusas and, for levels that list
 * values, appends what ValoresPossiveis returns for the line's stored values.
 */
#include "linedialog/line_validation.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "linedialog/line_host.h"
#include "linedialog/line_queries.h"
#include "core/Module1_core.h"
#include "core/dialogs.h"
#include "vb/convert.h"

namespace linedialog {

namespace {

using core::dialogs::MsgBox;

constexpr const char* kTituloAtencao = "Atenção!";
const QString kAtencao = QString::fromUtf8(kTituloAtencao);
const QString kCrLf = QStringLiteral("\r\n");

// The guide service's refusals of a line and the message each shows: a text
// of its own, or a heading over the values the rules allow at the refusal's
// level (the code itself), one a line; the weights and the pre-treatment
// mark each value with " - ".
enum class Valores { Nenhum, Lista, Marcados };

struct MensagemDeRecusa {
    int16_t codigo;
    const char* texto;  // the message, or the heading of the values
    Valores valores = Valores::Nenhum;
    int icone = core::dialogs::vbExclamation;
    const char* titulo = "Linha de Produto";
};

constexpr int kCritico = core::dialogs::vbCritical;
constexpr int kAviso = core::dialogs::vbExclamation;

// Codes are unique, and MostraErroValidacao takes the first match. -17 and -19 share their text.
// -44 carries its own fixed list and does not query.
const MensagemDeRecusa kRecusas[] = {
    {-100, "Erro Indefinido!", Valores::Nenhum, kCritico},
    {-1, "Não existe regra para este produto!", Valores::Nenhum, kCritico},
    {-2, "Erro na zona de taxação, zonas possiveis :", Valores::Lista},
    {-3, "Erro no escalão de peso, escalões possiveis :", Valores::Marcados},
    {-4, "Erro na velocidade, velocidades possiveis :", Valores::Lista},
    {-44, "Erro na velocidade, velocidades possiveis :\r\n - Codigo 02 Normal - Avião\r\n"},
    {-5, "Erro no formato, formatos possiveis :", Valores::Lista},
    {-6, "O Pré-Tratamento terá que estar", Valores::Marcados},
    {-7, "Erro no Desconto, descontos possiveis :", Valores::Lista},
    {-8, "Erro no Ambito de Distribuição, ambitos possiveis :", Valores::Lista},
    {-9, "Regras de validação ambiguas!\r\n"},
    {-10, "Erro nos Serviços Especiais, Servicos possiveis:", Valores::Lista},
    {-11,
     "Erro nos Serviços Especiais :\r\nPara ter 2 - Aviso Recepção, 4 - Contra Reembolso ou 5 - Contra Reembolso "
     "Numerário \r\nprecisa de ter 6 - Serviço Especial de Registo."},
    {-12,
     "Erro nos Serviços Especiais :\r\nPara ter 2 - Aviso Recepção, 4 - Contra Reembolso ou 5 - Contra Reembolso "
     "Numerário\r\nprecisa de ter 1 - Registo de Saco."},
    {-13,
     "Erro nos Serviços Especiais :\r\nOs serviços 3 - Entrega ao Domicilio e 11 - Domicilio Pós-Laboral,\r\nnão são "
     "admitidos em simultâneo."},
    {-14,
     "Erro nos Serviços Especiais :\r\nOs serviços 2 - Aviso Recepção ou 4 - Contra Reembolso,\r\nsó são admitidos "
     "para o Serviço Nacional."},
    {-15,
     "Erro nos Serviços Especiais :\r\nO serviço 3 - Entrega ao Domicílio,\r\nsó é admitido para o Serviço "
     "Nacional."},
    {-16,
     "Erro nos Serviços Especiais :\r\nPara ter 2 - Aviso Recepção,\r\nprecisa de ter 6 - Serviço Especial de "
     "Registo."},
    {-17, "O escalão de peso terá de ser igual a 0.", Valores::Nenhum, kAviso, kTituloAtencao},
    {-19, "O escalão de peso terá de ser igual a 0.", Valores::Nenhum, kAviso, kTituloAtencao},
    {-18, "O escalão de peso deve ser superior a 0.", Valores::Nenhum, kAviso, kTituloAtencao},
    {-20, "O escalão de peso deve ser superior a 0 e até 2000.", Valores::Nenhum, kAviso, kTituloAtencao},
    {-21, "Erro na Entrega Caracteristica, modalidades de entrega possiveis :", Valores::Lista},
    {-22, "\r\nValores Possiveis: \r\nPara ter 10 - Entrega ao próprio, precisa de ter 2 - Aviso de Recepção. "},
    {-23, "\r\nValores Possiveis: \r\nPara ter 7 - Valor Declarado , precisa de ter 10 - Entrega ao próprio. "},
    {-24,
     "\r\nValores Possiveis: \r\nO serviço 4 - Contra Reembolso e 5 - Contra Reembolso em Numerario ,\r\nnão podem "
     "coexistir."},
};

// A function-local static, empty until SetValidadorDeLinha stores one. It is shared by every
// dialog.
ValidadorDeLinha& Validador() {
    static ValidadorDeLinha v;
    return v;
}

com::Variant ValidaNoServico(const ValidaProdutoArgs& a) {
    // A validator that is set takes the place of the COM service entirely.
    if (Validador()) return Validador()(a);
    auto service = com::QueryRef<_cls_ValProdutosA>(com::CreateObject(Orvane_Quillar::CLSID_cls_ValProdutosA));
    return service->DoValidaProduto(a.produto, a.zona, a.peso, a.velocidade, a.formato, a.preTratamento, a.desconto,
                                    a.ambito, a.sampling, a.servicos);
}

bool In(const QString& v, std::initializer_list<const char*> set) {
    for (const char* s : set)
        if (v == QLatin1String(s)) return true;
    return false;
}

// Always returns false, so the checks can end with `return Recusa(...)`.
bool Recusa(const QString& text) {
    MsgBox(text, core::dialogs::vbExclamation, kAtencao);
    return false;
}

// The boxes that take digits only, in the clerk's order, each with the
// caption that names it and the focus a refusal puts on it; the weight's
// caption follows the product (LineDraft::rotuloPeso).
struct CaixaDeAlgarismos {
    Campo campo;
    const char* rotulo;
    Foco foco;
};
// Order matters: the first offending box, in this order, is the one named and focused. A null
// caption means the weight's caption (d.rotuloPeso).
constexpr CaixaDeAlgarismos kCaixasDeAlgarismos[] = {
    {Campo::Escalao, nullptr, Foco::Escalao},
    {Campo::Quantidade, "Quantidade", Foco::Quantidade},
    {Campo::Semanas, "Semanas", Foco::Semanas},
    {Campo::Ec, "Quant Ec", Foco::Ec},
};

// The line takes a box's number from its leading digits (ValorInteiro), as
// the cascade does while the clerk edits: a box holding anything else (a
// pasted "1.500", or "/" and ":", which the key filter lets through) is
// refused before the line is checked, naming the box, with the focus on it,
// so that a line never stores less than its box shows. An empty box is not
// refused: it takes its default when left. Nor is a disabled one: the clerk
// can neither paste into it nor mend it, and what it holds the dialog put
// there (a line stored by an earlier version may hold "-1").
bool RecusaCaixaSemAlgarismos(LineDraft& d) {
    for (const CaixaDeAlgarismos& caixa : kCaixasDeAlgarismos) {
        const QString text = d.Texto(caixa.campo);
        // Disabled and empty boxes are skipped. Any other box must consist of digits alone.
        if (!d.C(caixa.campo).enabled || text.isEmpty() || Module1::DigitsOnly(text.toStdString())) continue;
        const QString rotulo = caixa.rotulo ? QString::fromUtf8(caixa.rotulo) : d.rotuloPeso;
        Recusa(QStringLiteral("O campo ") + rotulo + QStringLiteral(" só pode conter algarismos."));
        d.foco = caixa.foco;
        return true;
    }
    return false;
}

// A whole number shown with or without thousands separators.
int64_t Numero(const QString& text) {
    // Every non-digit is dropped, so "9.999.000" reads as 9999000.
    QString digits;
    for (QChar c : text)
        if (c.isDigit()) digits += c;
    return ValorInteiro(digits);
}

// Returns the first guide line with that number. There is no line when there is no host, no guide,
// or no match.
com::Ref<_cls_Guia_Linha> LinhaDaGuia(const LineDraft& d, int16_t numero) {
    com::Ref<_cls_Guia_Cabecalho> guia = d.host ? d.host->Guia() : com::Ref<_cls_Guia_Cabecalho>();
    if (!guia) return {};
    com::Ref<com::Collection> linhas = guia->get_mColLinha();
    for (int32_t i = 1; i <= linhas->Count(); ++i) {
        auto l = linhas->ItemAs<_cls_Guia_Linha>(i);
        if (l->get_vNLinha() == numero) return l;
    }
    return {};
}

// The C25 insert's base publication: the last live product line before it.
std::optional<QString> VerificaEncarte(const LineDraft& d, int64_t peso) {
    const int16_t numero = d.linha->get_vNLinha();
    com::Ref<_cls_Guia_Linha> base;
    com::Ref<_cls_Guia_Cabecalho> guia = d.host ? d.host->Guia() : com::Ref<_cls_Guia_Cabecalho>();
    if (guia) {
        com::Ref<com::Collection> linhas = guia->get_mColLinha();
        for (int32_t i = 1; i <= linhas->Count(); ++i) {
            auto l = linhas->ItemAs<_cls_Guia_Linha>(i);
            if (!l->get_vToDelete() && l->get_vB_Produto() != "0" && l->get_vNLinha() < numero) base = l;
        }
    }
    if (!base || !In(QString::fromStdString(base->get_vB_Produto()), {"C03", "C05", "C50"}))
        return QStringLiteral("O produto C25 - Encartes tem de ser precedido do produto") + kCrLf +
               QStringLiteral("C03 - Brasquel, ou C05 - Jornais Pub. Periodicas, ou C50 - JPP Credenciado,") + kCrLf +
               QStringLiteral("que será a sua Publicação Base.");
    // The sum may be 2000 at most. A 600 g insert on a 1500 g base gives 2100 and is refused.
    if (peso + base->get_vC_Escalao() > 2000)
        return QStringLiteral("A soma do peso do produto C25 - Encartes com a Publicação Base,") + kCrLf +
               QStringLiteral("não pode exceder as 2000 gr.");
    return std::nullopt;
}

// The working line's values as the guide service and the possible-values
// queries take them (the pre-treatment as text).
ValidaProdutoArgs ValoresDaLinha(_cls_Guia_Linha& l) {
    ValidaProdutoArgs a;
    a.produto = l.get_vB_Produto();
    a.zona = l.get_vA_Zona_Taxacao();
    a.peso = l.get_vC_Escalao();
    a.velocidade = l.get_vE_Velocidade();
    a.formato = l.get_vF_Formato();
    a.preTratamento = std::to_string(l.get_vG_Pre_Tratamento());
    a.desconto = l.get_vH_Descontos();
    a.ambito = l.get_vN_Ambito_Distrib();
    a.sampling = l.get_vK_Entrega_Sampling();
    return a;
}

// Codes of the services not marked for deletion, joined with commas, as in "02,06". With no
// services this is an empty string.
QString ListaServicos(const LineDraft& d) {
    QString lista;
    com::Ref<com::Collection> col = d.linha->get_mColSEspecial();
    if (!col) return lista;
    for (int32_t i = 1; i <= col->Count(); ++i) {
        auto s = col->ItemAs<_cls_Guia_SEspecial>(i);
        if (s->get_vToDelete()) continue;
        if (!lista.isEmpty()) lista += QLatin1Char(',');
        lista += QString::fromStdString(s->get_vCodigoServicoEspecial());
    }
    return lista;
}

}  // namespace

void SetValidadorDeLinha(ValidadorDeLinha v) { Validador() = std::move(v); }

// Returns true only when every check passes and the validator returns a non-array. Only then is
// the box's weight written into the line.
bool DoValida(LineDraft& d) {
    if (RecusaCaixaSemAlgarismos(d)) return false;
    auto P = [&] { return d.Codigo(Lista::Produto); };
    const int64_t quantidade = ValorInteiro(d.Texto(Campo::Quantidade));
    const int64_t semanas = ValorInteiro(d.Texto(Campo::Semanas));
    const int64_t ec = ValorInteiro(d.Texto(Campo::Ec));
    const QString campanha = d.Texto(Campo::CodigoCampanha);
    const int64_t peso = ValorInteiro(d.Texto(Campo::Escalao));
    const bool campanhaProduto = In(P(), {"C42", "C43", "C44", "C45", "C46", "C47"});

    // The quantity is checked before the product, so an empty product with quantity 0 shows the
    // quantity message.
    if (quantidade <= 0) return Recusa(QStringLiteral("A quantidade terá de ser superior a 0."));
    if (In(P(), {"C36", "C37"}) && quantidade != 1) return Recusa(QStringLiteral("A quantidade terá de ser igual a 1."));
    if (P().isEmpty()) {
        Recusa(QStringLiteral("O produto deve ser preenchido."));
        d.foco = Foco::Produto;
        return false;
    }
    if (P() != "C31" && semanas != 0)
        return Recusa(QStringLiteral("O campo nº semanas só é preenchido para o produto C31 - Vandrel"));
    if (P() != "C31" && ec != 0)
        return Recusa(QStringLiteral("O campo quantidade EC só é preenchido para o produto C31 - Vandrel"));
    if (P() == "C31" && (ec <= 0 || ec > 1100)) return Recusa(QStringLiteral("A quantidade EC terá de ser entre 1 e 1100."));
    if (P() == "C31" && (semanas < 1 || semanas > 2)) return Recusa(QStringLiteral("A nº de semanas terá de ser entre 1 e 2."));
    if (campanhaProduto && campanha.isEmpty())
        return Recusa(QStringLiteral("É obrigatório o preechimento do Código/Autorização de Campanha"));
    if (!campanhaProduto && !campanha.trimmed().isEmpty())
        return Recusa(QStringLiteral("Não deverá estar preenchido o Código/Autorização de Campanha"));
    const QString pt = d.Codigo(Lista::PTratamento);
    // For these products a pre-treatment that is empty or "2" needs at least one shown special
    // service.
    if (In(P(), {"C07", "C21", "C23", "C42", "C43", "C44", "C47"}) && (pt.isEmpty() || pt == "2") && d.servicos.empty())
        return Recusa(QStringLiteral("O produto ") + P() +
                      QStringLiteral(", deverá ter o serviço especial 'Tratamento' uma vez que não optou por Pré-Tratamento"));
    if (P() == "E03" && quantidade < 1000)
        return Recusa(QStringLiteral("O produto E03 - Tesmar, tem de ter no minimo a quantidade de 1000 objectos."));
    // The host's total is text, possibly with separators. Without a host the count starts at 0.
    int64_t total = d.host ? Numero(d.host->QuantidadeTotal()) : 0;
    // A changed line counts once: its old quantity is still in the total.
    if (d.Operacao() == 2) {
        // Operation 2 counts the line under change once: its stored quantity in the guide is taken
        // out before the new one is added.
        if (com::Ref<_cls_Guia_Linha> antiga = LinhaDaGuia(d, d.linha->get_vNLinha())) total -= antiga->get_vD_Quantidade();
    }
    // 9,999,999 is the most allowed. A total of 9,999,000 plus 1,500 gives 10,000,500 and is
    // refused.
    if (total + quantidade > 9999999)
        return Recusa(QStringLiteral("A quantidade de objectos por guia não pode ser superior a 9.999.999."));
    if (P() == "C25") {
        if (std::optional<QString> erro = VerificaEncarte(d, peso)) return Recusa(*erro);
    }
    if (In(P(), {"C40", "C41", "C45", "C46"})) {
        // The quantity is rounded up to the next multiple of 1000 for the message. 1500 gives r =
        // 500 and t = 2000. An exact multiple asks nothing.
        const int64_t r = quantidade % 1000;
        if (r != 0) {
            const int64_t t = quantidade + (1000 - r);
            const int answer = MsgBox(QStringLiteral("Atenção a quantidade do produto ") + d.L(Lista::Produto).Text() +
                                          QStringLiteral(" irá ser taxado em multiplos de 1000.") + kCrLf +
                                          QStringLiteral("A quantidade ") + d.Texto(Campo::Quantidade) +
                                          QStringLiteral(" irá ser taxada como ") + QString::number(t) +
                                          QStringLiteral("."),
                                      core::dialogs::vbYesNo | core::dialogs::vbExclamation, kAtencao);
            // Any answer but Yes stops the check with the focus on the quantity.
            if (answer != core::dialogs::vbYes) {
                d.foco = Foco::Quantidade;
                return false;
            }
        }
    }
    _cls_Guia_Linha& l = *d.linha;
    ValidaProdutoArgs a = ValoresDaLinha(l);
    a.servicos = ListaServicos(d).toStdString();
    const com::Variant result = ValidaNoServico(a);
    if (result.isArray()) {
        const com::Array& arr = result.array();
        // Only the first element of the array is read, taken as the refusal code. A code without a
        // message shows nothing, and the line is still refused.
        MostraErroValidacao(d, static_cast<int16_t>(vb::CInt(arr.at(arr.LBound()))));
        return false;
    }
    // The weight is taken from the box as it was read at the start.
    l.put_vC_Escalao(static_cast<int32_t>(peso));
    return true;
}

// Returns every code in table order, -17 and -19 both included.
std::vector<int16_t> CodigosDeRecusa() {
    std::vector<int16_t> codigos;
    for (const MensagemDeRecusa& m : kRecusas) codigos.push_back(m.codigo);
    return codigos;
}

void MostraErroValidacao(LineDraft& d, int16_t code) {
    const auto* m = std::find_if(std::begin(kRecusas), std::end(kRecusas),
                                 [code](const MensagemDeRecusa& r) { return r.codigo == code; });
    // A code without a message shows nothing.
    if (m == std::end(kRecusas)) return;
    QString text = QString::fromUtf8(m->texto);
    if (m->valores != Valores::Nenhum) {
        const ValidaProdutoArgs a = ValoresDaLinha(*d.linha);
        // The stored weight fills escalao. PossibleValuesSql treats a weight of 0 as 1.
        const LineValues v{a.produto, a.zona, a.velocidade, a.formato, a.preTratamento, a.desconto, a.ambito, a.peso};
        // Only the weight and pre-treatment levels prefix each value with " - ". For Lista levels,
        // each of the empty entries after the first " - <Vazio>" becomes a blank line.
        const QString marca = m->valores == Valores::Marcados ? QStringLiteral(" - ") : QString();
        text += kCrLf;
        // No rows: the heading alone.
        for (const QString& entry : ValoresPossiveis(code, v)) text += marca + entry + kCrLf;
    }
    MsgBox(text, m->icone, QString::fromUtf8(m->titulo));
}

}  // namespace linedialog
