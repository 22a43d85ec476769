/*
 * Cascading rules for the product line's lists. Choosing an entry through Seleciona runs that
 * list's step, which clears and refills the dependent lists from rule queries. The steps then pick
 * defaults and lock or unlock lists, boxes and service controls according to the product, zone,
 * speed, format and pre-treatment codes. The chain runs product → zone → speed → format, each step
 * selecting entry 0 of the next list, so a single product choice can run all of them. The format
 * step then fills pre-treatment, discount, content, special services, sampling and scope. Each
 * list's rule key is built by ChaveDaLinha from the choices made before it. All state lives in the
 * LineDraft, and reads use short-lived StepConnection objects.
 */
#include "linedialog/line_cascade.h"

#include <initializer_list>

#include "linedialog/line_services.h"
#include "core/Module1_core.h"
#include "vb/convert.h"

namespace linedialog {

namespace {

// Exact, case-sensitive match against each string of the set.
bool In(const QString& v, std::initializer_list<const char*> set) {
    for (const char* s : set)
        if (v == QLatin1String(s)) return true;
    return false;
}

// A connection of the step's own, closed when the step ends (also when it
// ends by an error); a nested step opens another and never closes this one.
class StepConnection {
public:
    // Opened in the constructor and closed in the destructor, so an exception thrown during a
    // step's reads still closes the connection.
    StepConnection() { Module1::OpenConnection(conn_); }
    ~StepConnection() { Module1::CloseConnection(conn_); }
    StepConnection(const StepConnection&) = delete;
    StepConnection& operator=(const StepConnection&) = delete;
    const com::Ref<ado::Connection>& get() const { return conn_; }

private:
    com::Ref<ado::Connection> conn_;
};

RuleList QueryOf(Lista l) {
    switch (l) {
        case Lista::ZTax: return RuleList::ZTax;
        case Lista::Velocidade: return RuleList::Velocidade;
        case Lista::Formato: return RuleList::Formato;
        case Lista::PTratamento: return RuleList::PreTratamento;
        case Lista::Desconto: return RuleList::Desconto;
        case Lista::Conteudo: return RuleList::Conteudos;
        case Lista::SEspeciais: return RuleList::ServicosEspeciais;
        case Lista::Sampling: return RuleList::EntregaSampling;
        case Lista::Ambito: return RuleList::Ambito;
        case Lista::Produto: break;
    }
    // Reached only by Lista::Produto, the one case that leaves the switch.
    return RuleList::ZTax;
}

// Standard selection: the first entry when there is one; the list is usable
// only with two entries or more.
void SelecaoPadrao(LineDraft& d, Lista l) {
    // Seleciona runs the list's own step, so picking entry 0 here may cascade further. A list with
    // exactly one entry is selected but locked. An empty list keeps whatever index it had.
    if (d.L(l).Count() >= 1) Seleciona(d, l, 0);
    d.L(l).enabled = d.L(l).Count() >= 2;
}

// Selects entry k when the list holds it (the rule tables are expected to).
void SelecionaSeExiste(LineDraft& d, Lista l, int k) {
    // When k is out of range, the selection is left as it is.
    if (k < d.L(l).Count()) Seleciona(d, l, k);
}

void PassoProduto(LineDraft& d);
void PassoZona(LineDraft& d);
void PassoVelocidade(LineDraft& d);
void PassoFormato(LineDraft& d);
void AreaCompleta(LineDraft& d, bool on);

void PassoProduto(LineDraft& d) {
    const QString produto = d.Codigo(Lista::Produto);
    // With no product, only the zone list, the weight and quantity boxes and the label are reset.
    // The later lists keep their contents.
    if (produto.isEmpty()) {
        d.L(Lista::ZTax).enabled = false;
        d.C(Campo::Escalao).enabled = false;
        d.C(Campo::Quantidade).enabled = false;
        d.rotuloPeso = QStringLiteral("Escalão de Peso");
        d.C(Campo::Quantidade).text = QStringLiteral("1");
        d.C(Campo::Escalao).text = QStringLiteral("1");
        LimpaLista(d, Lista::ZTax);
        return;
    }
    // Clearing sets the zone index to -1, so the Seleciona below counts as a change and runs
    // PassoZona.
    LimpaLista(d, Lista::ZTax);
    d.C(Campo::Escalao) = {QStringLiteral("1"), false};
    d.C(Campo::Quantidade) = {QStringLiteral("1"), false};
    // Conteudo and Ambito are not in this loop. They are refilled later by the format step.
    for (Lista l : {Lista::Velocidade, Lista::Formato, Lista::PTratamento, Lista::Desconto, Lista::Sampling,
                    Lista::SEspeciais}) {
        LimpaLista(d, l);
        d.L(l).enabled = false;
    }
    // The three value boxes go back to "0" and locked, and the campaign code is emptied and
    // locked.
    for (Campo c : {Campo::SEValor, Campo::Semanas, Campo::Ec}) d.C(c) = {QStringLiteral("0"), false};
    d.C(Campo::CodigoCampanha) = {QString(), false};
    // The zone list is empty now, so no rule offers a service: the chooser
    // stays empty without asking.
    LimpaServicosParaNovaEscolha(d);
    {
        StepConnection conn;
        // Zones are read with the new product in the key, on a connection that closes at the
        // brace.
        PreencheLista(d, Lista::ZTax, conn.get());
    }
    // Pré-Ativo guides offer no zone 33 or 34; they go before the first zone
    // is chosen, so the later lists are built for a zone that is offered.
    if (d.PreAtivo()) {
        ListaState& z = d.L(Lista::ZTax);
        // The walk runs backwards, so removeAt does not shift entries that have not been checked
        // yet.
        for (int i = z.Count() - 1; i >= 0; --i)
            if (In(ExtraiCodigo(z.items[i]), {"33", "34"})) z.items.removeAt(i);
    }
    // Selecting zone 0 runs on through speed and format. With no zones left, nothing cascades, but
    // the list is still unlocked.
    if (d.L(Lista::ZTax).Count() > 0) Seleciona(d, Lista::ZTax, 0);
    d.L(Lista::ZTax).enabled = true;
    d.C(Campo::Escalao).enabled = true;
    d.C(Campo::Quantidade).enabled = true;
    d.rotuloPeso = In(produto, {"C06", "C12"}) ? QStringLiteral("Peso Total") : QStringLiteral("Escalão de Peso");
}

void PassoZona(LineDraft& d) {
    // An empty zone code empties and locks only the speed list.
    if (d.Codigo(Lista::ZTax).isEmpty()) {
        LimpaLista(d, Lista::Velocidade);
        d.L(Lista::Velocidade).enabled = false;
        return;
    }
    PassoVelocidades(d);
}

void PassoVelocidade(LineDraft& d) {
    const QString produto = d.Codigo(Lista::Produto);
    StepConnection conn;
    // Formats are keyed on the product, zone and speed chosen so far.
    PreencheLista(d, Lista::Formato, conn.get());
    const int n = d.L(Lista::Formato).Count();
    // For C42 and the P14/P13/C14/C13 group, the selection of entry 1 below runs PassoFormato a
    // second time, so these products pass through the format step twice. passosFormato counts both
    // runs.
    if (n >= 1) Seleciona(d, Lista::Formato, 0);
    if (n >= 2) {
        d.L(Lista::Formato).enabled = true;
        if (produto == "C42") {
            Seleciona(d, Lista::Formato, 1);
        } else if (In(produto, {"P14", "P13", "C14", "C13"})) {
            Seleciona(d, Lista::Formato, 1);
            // Set directly after the second format step has run its content rules, so for these
            // products the content list ends with no selection and locked.
            d.L(Lista::Conteudo).index = -1;
            d.L(Lista::Conteudo).enabled = false;
        }
    } else {
        // With one format, the list is locked but that format stays selected. With none, nothing
        // is selected.
        d.L(Lista::Formato).enabled = false;
    }
}

void PassoFormato(LineDraft& d) {
    // Counted on every run, including the second run for the products that select format 1.
    ++d.passosFormato;
    const QString produto = d.Codigo(Lista::Produto);
    {
        StepConnection conn;
        PreencheLista(d, Lista::PTratamento, conn.get());
        SelecaoPadrao(d, Lista::PTratamento);
        PreencheLista(d, Lista::Desconto, conn.get());
        ListaState& desc = d.L(Lista::Desconto);
        if (desc.Count() >= 2) {
            desc.enabled = true;
            // C07 defaults to the second discount and the other products to the first. With fewer
            // than two entries, the list stays cleared at index -1.
            Seleciona(d, Lista::Desconto, produto == "C07" ? 1 : 0);
        } else {
            desc.enabled = false;
        }
        PreencheLista(d, Lista::Conteudo, conn.get());
        RegrasConteudo(d);
    }
    {
        // The special services are read on a second connection, opened after the first one closed.
        StepConnection conn;
        DisponibilidadeNoFormato(d, conn.get());
    }
    {
        StepConnection conn;
        PreencheLista(d, Lista::Sampling, conn.get());
        SelecaoPadrao(d, Lista::Sampling);
        PreencheLista(d, Lista::Ambito, conn.get());
        SelecaoPadrao(d, Lista::Ambito);
    }
    // Only C31 unlocks weeks and Ec and keeps their text. Every other product resets both to "0",
    // locked.
    if (produto == "C31") {
        d.C(Campo::Semanas).enabled = true;
        d.C(Campo::Ec).enabled = true;
    } else {
        d.C(Campo::Semanas) = {QStringLiteral("0"), false};
        d.C(Campo::Ec) = {QStringLiteral("0"), false};
    }
    // Only C42 to C47 keep and unlock the campaign code. Every other product empties and locks it.
    if (In(produto, {"C42", "C43", "C44", "C45", "C46", "C47"})) d.C(Campo::CodigoCampanha).enabled = true;
    else d.C(Campo::CodigoCampanha) = {QString(), false};
}

void AreaCompleta(LineDraft& d, bool on) {
    // All special-service controls are switched together, including the value box and the
    // chosen-services list.
    d.L(Lista::SEspeciais).enabled = on;
    d.adicionarEnabled = on;
    d.removerEnabled = on;
    d.C(Campo::SEValor).enabled = on;
    d.servicosEnabled = on;
}

}  // namespace

// The rules run in sequence, and a later one overrides an earlier one. For example, with C01, zone
// 02 and format 01 on a list of two or more entries, the general branch selects entry 0 and
// unlocks it. The C01 rule then clears the selection and locks the list, because the zone is not
// 01 and the format is not 03.
void RegrasConteudo(LineDraft& d) {
    const QString p = d.Codigo(Lista::Produto);
    const QString z = d.Codigo(Lista::ZTax);
    const QString f = d.Codigo(Lista::Formato);
    ListaState& c = d.L(Lista::Conteudo);
    // nenhum clears the selection and locks the list but keeps the entries. segundo picks entry 1
    // when present and locks. primeiro picks entry 0 when present and locks or unlocks as asked.
    auto nenhum = [&] {
        c.index = -1;
        c.enabled = false;
    };
    auto segundo = [&] {
        SelecionaSeExiste(d, Lista::Conteudo, 1);
        c.enabled = false;
    };
    auto primeiro = [&](bool enable) {
        SelecionaSeExiste(d, Lista::Conteudo, 0);
        c.enabled = enable;
    };
    // For C07, C20 and C47, zones 02 and 44 empty the list. Their other zones leave it as filled
    // until the last rule.
    if (In(p, {"C07", "C20", "C47"})) {
        if (In(z, {"02", "44"})) {
            LimpaLista(d, Lista::Conteudo);
            c.enabled = false;
        }
    } else if (c.Count() >= 2) {
        primeiro(true);
    } else {
        c.enabled = false;
    }
    if (p == "C06" && In(z, {"03", "05", "45"})) primeiro(false);
    if (p == "C01") {
        if (z != "01" && f != "03") nenhum();
        else if (f == "03" && z == "44") segundo();
    }
    if (p == "C13") {
        if (f == "04") nenhum();
        else if (z == "44" && f == "03") segundo();
    }
    // C02 and P01 share one rule. Any format other than 03 clears the selection. Format 03 in zone
    // 02 or 44 takes the second entry.
    for (const char* prod : {"C02", "P01"}) {
        if (p != prod) continue;
        if (f != "03") nenhum();
        else if (In(z, {"02", "44"})) segundo();
    }
    if (p == "C10" && z == "44") {
        LimpaLista(d, Lista::Conteudo);
        c.enabled = false;
    }
    // This runs last, so these product and zone pairs always end on entry 0, unlocked, whatever
    // the earlier rules did.
    if ((p == "C07" && In(z, {"05", "42", "45"})) || (p == "C20" && In(z, {"03", "05", "42", "45"})) ||
        (p == "C47" && In(z, {"05", "42", "45"})))
        primeiro(true);
}

void LimpaLista(LineDraft& d, Lista lista) {
    d.L(lista).items.clear();
    // The index goes to -1 so that a later Seleciona of any entry counts as a change. The enabled
    // flag is left untouched.
    d.L(lista).index = -1;
}

RuleKey ChaveDaLinha(const LineDraft& d) {
    RuleKey k;
    k.produto = d.Codigo(Lista::Produto).toStdString();
    k.zona = d.Codigo(Lista::ZTax).toStdString();
    const QString v = d.Codigo(Lista::Velocidade);
    // An empty speed is sent as "0", so the lists filled before a speed is chosen still get a
    // complete key.
    k.velocidade = v.isEmpty() ? "0" : v.toStdString();
    k.peso = PesoDeRegra(k.produto, static_cast<int32_t>(ValorInteiro(d.Texto(Campo::Escalao))),
                         static_cast<int32_t>(ValorInteiro(d.Texto(Campo::Quantidade))));
    return k;
}

void PreencheLista(LineDraft& d, Lista lista, const com::Ref<ado::Connection>& conn) {
    LimpaLista(d, lista);
    // The list is cleared first, so a query with no rows leaves it empty at index -1.
    com::Ref<ado::Recordset> rs = SelectAll(conn, QueryOf(lista), ChaveDaLinha(d));
    const int acesso = d.TipoAcesso();
    while (rs->State() == ado::adStateOpen && !rs->Eof()) {
        const com::Variant code = rs->Value(0);
        const com::Variant des = rs->Value(1);
        // A null code or designation becomes an empty string before the entry is built.
        d.L(lista).items << EntradaDeCodigo(QString::fromStdString(code.isNull() ? std::string() : vb::CStr(code)),
                                            QString::fromStdString(des.isNull() ? std::string() : vb::CStr(des)),
                                            acesso);
        rs->MoveNext();
    }
    if (rs->State() == ado::adStateOpen) rs->Close();
}

void Seleciona(LineDraft& d, Lista lista, int index) {
    ListaState& l = d.L(lista);
    // Any index outside -1 to Count()-1 becomes -1. For example, 5 on a three-entry list means no
    // selection. An unchanged index returns without rerunning the list's step.
    if (index < -1 || index >= l.Count()) index = -1;
    if (l.index == index) return;
    l.index = index;
    switch (lista) {
        case Lista::Produto: PassoProduto(d); break;
        case Lista::ZTax: PassoZona(d); break;
        case Lista::Velocidade: PassoVelocidade(d); break;
        case Lista::Formato: PassoFormato(d); break;
        case Lista::PTratamento: DisponibilidadeNoPreTratamento(d); break;
        // The remaining lists have no follow-on step.
        default: break;
    }
}

void PassoVelocidades(LineDraft& d) {
    // Speeds are rebuilt from scratch, because the weight is part of the rule key. The list was
    // just cleared, so its default selection always counts as a change: whenever speeds exist,
    // every call reruns the format step and the lists after it.
    ++d.passosVelocidade;
    StepConnection conn;
    PreencheLista(d, Lista::Velocidade, conn.get());
    SelecaoPadrao(d, Lista::Velocidade);
}

void TeclaLargada(LineDraft& d, Campo campo) {
    // An emptied box does not refill the speeds. The box waits for SaidaDoCampo to put back its
    // "1".
    if ((campo == Campo::Escalao || campo == Campo::Quantidade) && !d.Texto(campo).isEmpty()) PassoVelocidades(d);
}

void SaidaDoCampo(LineDraft& d, Campo campo) {
    switch (campo) {
        case Campo::Escalao:
            // An emptied weight becomes "1" and the speeds are rebuilt. An emptied quantity only
            // gets its "1", with no rebuild.
            if (d.Texto(campo).isEmpty()) d.C(campo).text = QStringLiteral("1");
            PassoVelocidades(d);
            break;
        case Campo::Quantidade:
            if (d.Texto(campo).isEmpty()) d.C(campo).text = QStringLiteral("1");
            break;
        case Campo::Semanas:
        case Campo::Ec:
        case Campo::SEValor:
            if (d.Texto(campo).isEmpty()) d.C(campo).text = QStringLiteral("0");
            break;
        default: break;
    }
}

void DisponibilidadeNoFormato(LineDraft& d, const com::Ref<ado::Connection>& conn) {
    // The service chooser is cleared before the new list is read, so no choice made under the old
    // format remains.
    LimpaServicosParaNovaEscolha(d);
    PreencheLista(d, Lista::SEspeciais, conn);
    RegrasDisponibilidade(d);
}

void RegrasDisponibilidade(LineDraft& d) {
    const QString p = d.Codigo(Lista::Produto);
    const QString z = d.Codigo(Lista::ZTax);
    const QString v = d.Codigo(Lista::Velocidade);
    const QString pt = d.Codigo(Lista::PTratamento);
    // With fewer than two services, for example a single entry, the whole service area is locked
    // and the rules below are skipped.
    if (d.L(Lista::SEspeciais).Count() < 2) {
        AreaCompleta(d, false);
        return;
    }
    if (p == "C06") d.L(Lista::Conteudo).enabled = false;
    // The chooser is locked for C06 or C10 at speed 03 in zones 03, 05, 44 or 45. In every other
    // case it is unlocked.
    d.L(Lista::SEspeciais).enabled = !(In(z, {"03", "05", "44", "45"}) && In(p, {"C06", "C10"}) && v == "03");
    d.adicionarEnabled = d.removerEnabled = d.servicosEnabled = d.C(Campo::SEValor).enabled = true;
    // These locks apply only to pre-treatment code "1". For example, C21 in zone 04 with
    // pre-treatment 1 locks the whole area.
    const bool off = pt == "1" && ((p == "C07" && In(z, {"01", "02", "05", "42", "44", "45"})) ||
                                   (p == "C21" && In(z, {"01", "04", "33", "34"})) ||
                                   (In(p, {"C23", "C42", "C44"}) && z == "01") ||
                                   (p == "C43" && In(z, {"01", "04", "33"})) ||
                                   (p == "C47" && In(z, {"02", "05", "42", "44", "45"})));
    if (off) AreaCompleta(d, false);
}

void DisponibilidadeNoPreTratamento(LineDraft& d) {
    // Access type 2 or higher skips these rules and leaves the service controls as they are.
    if (d.TipoAcesso() >= 2) return;
    const QString p = d.Codigo(Lista::Produto);
    const QString z = d.Codigo(Lista::ZTax);
    const QString pt = d.Codigo(Lista::PTratamento);
    const bool off = (In(p, {"C21", "C23", "C42", "C43", "C44", "C47"}) && pt == "1") ||
                     (p == "C07" && pt == "1" && In(z, {"01", "02", "05", "42", "44", "45"})) ||
                     (In(p, {"C14", "C16", "C17", "C18", "C19"}) && In(pt, {"1", "2"})) ||
                     (p == "C24" && In(pt, {"1", "2"}) && In(z, {"33", "34"})) || In(p, {"C01", "C02"});
    // Unlike AreaCompleta, this does not touch the service value box. C01 and C02 lock the
    // services whatever pre-treatment is chosen.
    d.L(Lista::SEspeciais).enabled = !off;
    d.servicosEnabled = !off;
    d.adicionarEnabled = !off;
    d.removerEnabled = !off;
}

}  // namespace linedialog
