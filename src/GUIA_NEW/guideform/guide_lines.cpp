/*
 * Turns the guide's collection of product lines into what the line list shows, and answers
 * questions about those lines. Codes are shown as "code. designation" labels that a Rotulos object
 * reads from the reference tables and keeps in its cache. Fixed rules decide the pre-treatment and
 * sender-division columns, which lines may be changed under a contract type, and the division a
 * new line starts with. Lines marked for deletion or with product "0" are left out of the list,
 * its total and the live count. FillList itself marks product "0" lines for deletion. Every loop
 * walks the collections 1-based, from 1 to Count().
 */
#include "guideform/guide_lines.h"

#include "core/library_objects.h"
#include "interfaces/_cls_Guia_SEspecial.h"
#include "core/Module1_core.h"

namespace guideform {

using core::New;
using core::Q;
using core::S;

namespace {

// Reads the reference row by its code and builds "code. designation" from what that row holds. A
// raising SelectMe is caught in Rotulos::Rotulo.
template <class I>
QString Labelled(const char* clsid, const QString& codigo) {
    com::Ref<I> ref = New<I>(clsid);
    ref->SelectMe(S(codigo));
    return Q(ref->get_vCodigo()) + QStringLiteral(". ") + Q(ref->get_vDesignacao());
}

QString Lookup(Tabela t, const QString& c) {
    using namespace Orvane_Quillar;
    // The switch covers every Tabela value; the code itself is returned only for a value outside
    // them.
    switch (t) {
        case Tabela::Produto: return Labelled<_cls_Ref_Produto>(CLSID_cls_Ref_Produto, c);
        case Tabela::Zona: return Labelled<_cls_Ref_ZTaxacao>(CLSID_cls_Ref_ZTaxacao, c);
        case Tabela::Velocidade: return Labelled<_cls_Ref_Velocidade>(CLSID_cls_Ref_Velocidade, c);
        case Tabela::Formato: return Labelled<_cls_Ref_Formato>(CLSID_cls_Ref_Formato, c);
        case Tabela::PreTratamento: return Labelled<_cls_Ref_PreTratamento>(CLSID_cls_Ref_PreTratamento, c);
        case Tabela::Descontos: return Labelled<_cls_Ref_Descontos>(CLSID_cls_Ref_Descontos, c);
        case Tabela::ESampling: return Labelled<_cls_Ref_ESampling>(CLSID_cls_Ref_ESampling, c);
        case Tabela::SEspeciais: return Labelled<_cls_Ref_SEspeciais>(CLSID_cls_Ref_SEspeciais, c);
    }
    return c;
}

bool OneOf(const QString& v, std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (v == QLatin1String(s)) return true;
    return false;
}

// Labelled, or empty for the code "0".
QString Optional(Rotulos& r, Tabela t, const std::string& code) {
    return code == "0" ? QString() : r.Rotulo(t, Q(code));
}

}  // namespace

// The cache key is the table's number, a bar, then the code, so one code is cached separately for
// each table. A lookup that raises caches the bare code, so it is not tried again while this
// Rotulos lives. FillList and lstLinha_ItemClick make a fresh Rotulos each time, so labels are
// read again at every refill.
QString Rotulos::Rotulo(Tabela tabela, const QString& codigo) {
    const QString key = QString::number(static_cast<int>(tabela)) + QLatin1Char('|') + codigo;
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd()) return *it;
    QString text;
    try {
        text = Lookup(tabela, codigo);
    } catch (const com::Error&) {
        text = codigo;
    }
    cache_.insert(key, text);
    return text;
}

const QStringList& CabecalhosLinhas() {
    // The headers follow the order of the 16 values that ColunasLinha appends.
    static const QStringList headers = {
        QStringLiteral("Produto"),        QStringLiteral("Zona de Taxação"), QStringLiteral("Escalão"),
        QStringLiteral("Quantidade"),     QStringLiteral("Velocidade"),      QStringLiteral("Formato"),
        QStringLiteral("Pré-tratamento"), QStringLiteral("Descontos"),       QStringLiteral("Entrega Caract."),
        QStringLiteral("Tx. Semanas"),    QStringLiteral("Tx. Quant. EC"),   QStringLiteral("Div. Remetente"),
        QStringLiteral("Cod. Campanha"),  QStringLiteral("Conteúdos"),       QStringLiteral("Ref.Cliente"),
        QStringLiteral("Linha")};
    return headers;
}

// g below zero gives an empty column. z is the first two characters of the zone column; that
// column is a "code. designation" label, so z is the zone code. A product starting with P shows
// "0" in zone 01 and the label elsewhere. A product starting with C shows the label unless it is
// one of the listed product and zone pairs. Any other product gets an empty column. Example: C10
// with zone "31. …" is empty, and C50 in the same zone shows the label.
QString ColunaPreTratamento(int g, const QString& produto, const QString& zonaColuna, const QString& rotulo) {
    if (g < 0) return QString();
    const QString z = zonaColuna.left(2);
    QString col;
    if (produto.startsWith(QLatin1Char('P'))) {
        col = z == QLatin1String("01") ? QStringLiteral("0") : rotulo;
    } else if (produto.startsWith(QLatin1Char('C'))) {
        const bool empty = (produto == QLatin1String("C10") && OneOf(z, {"31", "32", "44", "03", "05", "45"})) ||
                           (produto == QLatin1String("C20") && OneOf(z, {"01", "02", "44", "03", "05", "45", "42"})) ||
                           (OneOf(produto, {"C36", "C37"}) && OneOf(z, {"06", "07", "08", "09", "10"}));
        col = empty ? QString() : rotulo;
    }
    // Applied last, so these products always show an empty column in zone 01, whatever the rules
    // above gave.
    if (OneOf(produto, {"C20", "C10", "C30", "C36", "C37", "C40"}) && z == QLatin1String("01")) col.clear();
    return col;
}

QString ColunaDivisaoRemetente(const QString& valor) {
    if (valor == QLatin1String("1")) return QStringLiteral("Sim");
    if (valor == QLatin1String("2")) return QStringLiteral("Não");
    return QString();
}

// An empty or non-numeric contract type, or one outside 0 to 2, allows no change. Types 0 and 1
// allow only products not starting with P; type 2 allows only those that do. The product passed in
// can be the column label, because that label begins with the code.
bool AlterarPermitido(const QString& produto, const QString& tipoContrato) {
    const bool p = produto.startsWith(QLatin1Char('P'));
    bool ok = false;
    const int tipo = tipoContrato.trimmed().toInt(&ok);
    if (!ok) return false;
    if (tipo == 0 || tipo == 1) return !p;
    if (tipo == 2) return p;
    return false;
}

// The division a new line starts with: "0" for contract type "0", "1" for "1" or "2", and empty
// for anything else, including the empty type MostraCliente sets.
QString DivisaoInicial(const QString& tipoContrato) {
    if (tipoContrato == QLatin1String("0")) return QStringLiteral("0");
    if (tipoContrato == QLatin1String("1") || tipoContrato == QLatin1String("2")) return QStringLiteral("1");
    return QString();
}

int ProximaLinha(com::Collection& linhas) {
    int n = 1;
    for (int32_t i = 1; i <= linhas.Count(); ++i) {
        const int l = linhas.ItemAs<_cls_Guia_Linha>(i)->get_vNLinha();
        if (n <= l) n = l + 1;
    }
    return n;
}

// Only a line not marked for deletion counts as a C50 line.
bool DoVerifyJPP(com::Collection& linhas) {
    bool found = false;
    for (int32_t i = 1; i <= linhas.Count(); ++i) {
        auto l = linhas.ItemAs<_cls_Guia_Linha>(i);
        if (!l->get_vToDelete() && l->get_vB_Produto() == "C50") found = true;
    }
    return found;
}

int32_t LinhasVivas(com::Collection& linhas) {
    int32_t n = 0;
    for (int32_t i = 1; i <= linhas.Count(); ++i) {
        auto l = linhas.ItemAs<_cls_Guia_Linha>(i);
        if (!l->get_vToDelete() && l->get_vB_Produto() != "0") ++n;
    }
    return n;
}

// The pre-treatment rule reads the zone label already stored in c[1].
QStringList ColunasLinha(_cls_Guia_Linha& l, Rotulos& r) {
    QStringList c;
    const QString produto = Q(l.get_vB_Produto());
    c << r.Rotulo(Tabela::Produto, produto);
    c << Optional(r, Tabela::Zona, l.get_vA_Zona_Taxacao());
    c << QString::number(l.get_vC_Escalao());
    c << QString::number(l.get_vD_Quantidade());
    c << Optional(r, Tabela::Velocidade, l.get_vE_Velocidade());
    c << Optional(r, Tabela::Formato, l.get_vF_Formato());
    const int g = l.get_vG_Pre_Tratamento();
    // The label is read only when the rule can show it.
    const QString pre = ColunaPreTratamento(g, produto, c[1], QStringLiteral("\x01"));
    c << (pre == QLatin1String("\x01") ? r.Rotulo(Tabela::PreTratamento, QString::number(g)) : pre);
    c << Optional(r, Tabela::Descontos, l.get_vH_Descontos());
    c << Optional(r, Tabela::ESampling, l.get_vK_Entrega_Sampling());
    c << QString::number(l.get_vL_TaxEsp_Semana());
    c << QString::number(l.get_vM_TaxaEsp_Quantidade());
    c << ColunaDivisaoRemetente(Q(l.get_vO_Divisao_Remetente()));
    c << Q(l.get_vCodigo_Campanha());
    c << Q(l.get_vConteudo());
    c << Q(l.get_vRefCli());
    c << QString::number(l.get_vNLinha());
    return c;
}

QVector<LinhaListada> FillList(com::Collection& linhas, Rotulos& rotulos, int64_t& total) {
    QVector<LinhaListada> rows;
    total = 0;
    for (int32_t i = 1; i <= linhas.Count(); ++i) {
        auto l = linhas.ItemAs<_cls_Guia_Linha>(i);
        // A line never given a product, such as a blank one added by NovaLinha, is marked for
        // deletion here. That mark stays on the guide, so later counts and the save also skip it.
        // The total sums only the listed rows' quantities.
        if (l->get_vB_Produto() == "0") l->put_vToDelete(true);
        if (l->get_vToDelete()) continue;
        LinhaListada row;
        row.colunas = ColunasLinha(*l, rotulos);
        row.quantidade = l->get_vD_Quantidade();
        total += row.quantidade;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Several lines can share a number, for example when a line is marked for deletion and a new one
// is added with the same number. UltimaLinha returns the last match and PrimeiraLinha the first;
// both give null when none matches.
com::Ref<_cls_Guia_Linha> UltimaLinha(com::Collection& linhas, int nLinha) {
    com::Ref<_cls_Guia_Linha> found;
    for (int32_t i = 1; i <= linhas.Count(); ++i) {
        auto l = linhas.ItemAs<_cls_Guia_Linha>(i);
        if (l->get_vNLinha() == nLinha) found = l;
    }
    return found;
}

com::Ref<_cls_Guia_Linha> PrimeiraLinha(com::Collection& linhas, int nLinha) {
    for (int32_t i = 1; i <= linhas.Count(); ++i) {
        auto l = linhas.ItemAs<_cls_Guia_Linha>(i);
        if (l->get_vNLinha() == nLinha) return l;
    }
    return {};
}

// Takes the services of the last line with that number and skips those marked for deletion. Each
// row holds the service's label and its value formatted by FormataCentimos.
QVector<QStringList> ServicosLinha(com::Collection& linhas, int nLinha, Rotulos& rotulos) {
    QVector<QStringList> rows;
    com::Ref<_cls_Guia_Linha> l = UltimaLinha(linhas, nLinha);
    if (!l) return rows;
    com::Ref<com::Collection> services = l->get_mColSEspecial();
    for (int32_t i = 1; i <= services->Count(); ++i) {
        auto s = services->ItemAs<_cls_Guia_SEspecial>(i);
        if (s->get_vToDelete()) continue;
        rows.push_back({rotulos.Rotulo(Tabela::SEspeciais, Q(s->get_vCodigoServicoEspecial())),
                        Q(Module1::FormataCentimos(s->get_vValor()))});
    }
    return rows;
}

}  // namespace guideform
