/*
 * Keeps three things in step with the working line's collection of special services: the chooser
 * list, the draft's list of services shown (d.servicos), and the amount box. Adding, removing and
 * clearing only set or clear each service's vToDelete mark, or append a new entry. They then call
 * Refresca, which refills the chooser from the rules and drops from it every code the line already
 * carries. Amounts are checked as text by ValidaValorServico and FormataValor, and read as whole
 * cents by MontanteDoTexto.
 */
#include "linedialog/line_services.h"

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "linedialog/line_cascade.h"
#include "linedialog/line_load.h"
#include "core/Module1_core.h"
#include "core/dialogs.h"
#include "core/qt_text.h"

namespace linedialog {

namespace {

using core::dialogs::MsgBox;

const QString kTituloLinha = QStringLiteral("Linha de Produto");

// With no working line there is no collection, and ParaCadaServico then does nothing.
com::Ref<com::Collection> Servicos(const LineDraft& d) {
    return d.linha ? d.linha->get_mColSEspecial() : com::Ref<com::Collection>();
}

// Visits the collection 1-based, and calls `f` on every entry, including those marked for
// deletion. The count is read once before the loop.
template <class F>
void ParaCadaServico(const LineDraft& d, F f) {
    com::Ref<com::Collection> col = Servicos(d);
    if (!col) return;
    const int32_t n = col->Count();
    for (int32_t i = 1; i <= n; ++i) f(*col->ItemAs<_cls_Guia_SEspecial>(i));
}

using core::Q;

// Refills the chooser (unless the caller replaces it right after) and the
// line's list.
void Refresca(LineDraft& d, bool limpaMarcas, bool preencheEscolha = true) {
    // PreencheLista may replace the chooser's items. The reference is taken first because it stays
    // bound to the same ListaState for the removal pass below.
    ListaState& chooser = d.L(Lista::SEspeciais);
    if (preencheEscolha) {
        com::Ref<ado::Connection> conn;
        Module1::OpenConnection(conn);
        PreencheLista(d, Lista::SEspeciais, conn);
        Module1::CloseConnection(conn);
    }
    // The shown list is rebuilt from scratch on every refresh, so the selection is reset too.
    d.servicos.clear();
    d.servicoSeleccionado = -1;
    com::Ref<_cls_Ref_SEspeciais> ref;  // one lookup object serves the pass
    ParaCadaServico(d, [&](_cls_Guia_SEspecial& s) {
        // During a load the marks are cleared before they are read, so every service of the loaded
        // line is shown.
        if (limpaMarcas) s.put_vToDelete(false);
        if (s.get_vToDelete()) return;
        const QString code = Q(s.get_vCodigoServicoEspecial());
        // The reference rows do not change while the dialog is open.
        auto known = d.designacoes.find(code);
        // Designations are looked up once per code and cached in d.designacoes for the life of the
        // dialog. A failed lookup caches the bare code too, and is not retried.
        if (known == d.designacoes.end()) {
            QString texto = code;  // a code without a reference row shows alone
            try {
                if (!ref)
                    ref = com::QueryRef<_cls_Ref_SEspeciais>(
                        com::CreateObject(Orvane_Quillar::CLSID_cls_Ref_SEspeciais));
                ref->SelectMe(code.toStdString());
                // Code "06" with designation "X" is shown as "06. X", the same form whose code
                // ExtraiCodigo reads back below.
                texto = code + QStringLiteral(". ") + Q(ref->get_vDesignacao());
            } catch (const com::Error&) {
            }
            known = d.designacoes.insert(code, texto);
        }
        d.servicos.push_back({*known, Q(Module1::FormataCentimos(s.get_vValor()))});
    });
    // Each code on the line removes at most one chooser entry: the first whose extracted code
    // matches.
    for (const ServicoListado& item : d.servicos) {
        const QString code = ExtraiCodigo(item.texto);
        for (int i = 0; i < chooser.Count(); ++i) {
            if (ExtraiCodigo(chooser.items[i]) == code) {
                chooser.items.removeAt(i);
                break;
            }
        }
    }
    // Reset to the first entry, which AdicionarServico does not accept as a choice, because it
    // needs index > 0.
    if (chooser.Count() > 0) chooser.index = 0;
}

void Adiciona(LineDraft& d) {
    const QString code = d.Codigo(Lista::SEspeciais);
    const Montante valor = MontanteDoTexto(d.Texto(Campo::SEValor));
    if (!ValidaValorServico(d, code, valor)) return;
    // The box is read again because ValidaValorServico may have rewritten it, as "12" becomes
    // "12,00". The cents are the same either way.
    const int64_t centimos = MontanteDoTexto(d.Texto(Campo::SEValor)).centimos;
    // For C06 the Conteudo list is enabled only while the service being added is "06".
    if (d.Codigo(Lista::Produto) == "C06") d.L(Lista::Conteudo).enabled = code == "06";
    bool found = false;
    ParaCadaServico(d, [&](_cls_Guia_SEspecial& s) {
        if (Q(s.get_vCodigoServicoEspecial()) != code) return;
        // A service removed earlier comes back: the same entry, new amount.
        s.put_vToDelete(false);
        s.put_vValor(std::to_string(centimos));
        found = true;
    });
    // A code never seen on this line is appended. The third argument passes true, and the fourth
    // an unmarked deletion flag.
    if (!found) {
        com::Variant toDelete(false);
        d.linha->AddSEspecial(code.toStdString(), com::Variant(std::to_string(centimos)), com::Variant(true),
                              toDelete);
    }
    // The box goes back to "0" so that the next service, often one that needs a nil amount, passes
    // the check.
    d.C(Campo::SEValor).text = QStringLiteral("0");
    ActualizaServicosEspeciais(d);
}

}  // namespace

void AdicionarServico(LineDraft& d) {
    // Index 0 is not a service, so an add with it only warns.
    if (d.L(Lista::SEspeciais).index > 0) Adiciona(d);
    else MsgBox(QStringLiteral("Terá de seleccionar um servico especial."), core::dialogs::vbExclamation, QStringLiteral("Atenção"));
    ValidaBotaoConfirmar(d);
}

void RemoverServico(LineDraft& d) {
    if (!d.servicos.empty()) {
        // For C06 the Conteudo list is switched off unless the chooser's selected code is "06".
        if (d.Codigo(Lista::Produto) == "C06" && d.Codigo(Lista::SEspeciais) != "06")
            d.L(Lista::Conteudo).enabled = false;
        // A selection out of range falls back to the first shown service.
        const int sel = d.servicoSeleccionado >= 0 && d.servicoSeleccionado < static_cast<int>(d.servicos.size())
                            ? d.servicoSeleccionado
                            : 0;
        const QString code = ExtraiCodigo(d.servicos[sel].texto);
        // Every entry with that code is marked. Nothing is removed from the collection itself.
        ParaCadaServico(d, [&](_cls_Guia_SEspecial& s) {
            if (Q(s.get_vCodigoServicoEspecial()) == code) s.put_vToDelete(true);
        });
        ActualizaServicosEspeciais(d);
    }
    ValidaBotaoConfirmar(d);
}

void LimpaServicosEspeciais(LineDraft& d) {
    ParaCadaServico(d, [](_cls_Guia_SEspecial& s) { s.put_vToDelete(true); });
    ActualizaServicosEspeciais(d);
}

void LimpaServicosParaNovaEscolha(LineDraft& d) {
    ParaCadaServico(d, [](_cls_Guia_SEspecial& s) { s.put_vToDelete(true); });
    // The chooser is not refilled here. Marks are cleared only while a line is loading.
    Refresca(d, d.aCarregar, false);
}

void ActualizaServicosEspeciais(LineDraft& d) { Refresca(d, d.aCarregar); }
void RefrescaServicosEspeciais(LineDraft& d) { Refresca(d, false); }

bool FormataValor(const QString& text, QString& result) {
    // Only the first comma counts. Its position decides how many characters are treated as
    // decimals.
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        const int decimais = static_cast<int>(text.size()) - comma - 1;
        if (decimais == 2) {
            result = text;
            return true;
        }
        // One decimal ("12,5") shows the first message. Any other count, such as "12," or
        // "12,345", shows the second.
        MsgBox(decimais == 1 ? QStringLiteral("Valor incorrecto. Terá de colocar duas casas decimais!")
                             : QStringLiteral("Valor incorrecto. Valor decimal, terá de colocar duas casas decimais!"),
               core::dialogs::vbExclamation, kTituloLinha);
        return false;
    }
    // A whole number of exactly eight characters is refused. Shorter or longer texts without a
    // comma get ",00".
    if (text.size() == 8) {
        MsgBox(QStringLiteral("Valor incorrecto. O valor terá de ter 5 numeros na parte inteira e 2 numeros na "
                              "parte decimal!"),
               core::dialogs::vbExclamation, kTituloLinha);
        return false;
    }
    result = text + QStringLiteral(",00");
    return true;
}

Montante MontanteDoTexto(const QString& text) {
    Montante m;
    // Only the leading digits are read on either side of the comma. "12a,50" reads as 12 whole
    // units and 50 cents.
    const int comma = text.indexOf(QLatin1Char(','));
    const QString inteira = comma >= 0 ? text.left(comma) : text;
    const QString decimal = comma >= 0 ? text.mid(comma + 1) : QString();
    for (QChar c : inteira) {
        if (!c.isDigit()) break;
        m.centimos = m.centimos * 10 + c.digitValue();
        if (c != QLatin1Char('0')) m.zero = false;
    }
    m.centimos *= 100;
    int casas = 0;
    for (QChar c : decimal) {
        if (!c.isDigit()) break;
        if (c != QLatin1Char('0')) m.zero = false;
        // Only two decimal places turn into cents, though every decimal digit counts for the zero
        // flag. "12,345" gives 1234 cents, and "0,001" gives 0 cents but is not zero.
        if (casas < 2) m.centimos += c.digitValue() * (casas == 0 ? 10 : 1);
        ++casas;
    }
    return m;
}

bool ValidaValorServico(LineDraft& d, const QString& code, const Montante& valor) {
    // The amount is read from its leading digits: a text holding anything
    // but digits and one comma (a pasted "12.50" or "1 250,00") is refused
    // before any of them is read, with the focus on the box.
    const QString texto = d.Texto(Campo::SEValor);
    if (!texto.isEmpty() && !Module1::DigitsOnly(Module1::RemoveVirgula(texto.toStdString()))) {
        MsgBox(QStringLiteral("Valor incorrecto. O campo Valor só pode conter algarismos e a vírgula decimal!"),
               core::dialogs::vbExclamation, kTituloLinha);
        d.foco = Foco::SEValor;
        return false;
    }
    // These services need an amount above 0. Every other code needs an amount of 0, with a zero
    // flag of true.
    const bool comValor = code == "04" || code == "07" || code == "08" || code == "12" || code == "13" || code == "05";
    if (comValor && valor.zero) {
        MsgBox(QStringLiteral("Este Serviço Especial terá que ter um valor superior a 0."), core::dialogs::vbExclamation,
               QStringLiteral("Atenção!"));
        return false;
    }
    if (!comValor && !valor.zero) {
        MsgBox(QStringLiteral("Este Serviço Especial terá que ter um valor nulo."), core::dialogs::vbExclamation,
               QStringLiteral("Atenção!"));
        return false;
    }
    QString formatado;
    // This runs only after both value rules pass, so a refused amount leaves the box as it was.
    if (!FormataValor(d.Texto(Campo::SEValor), formatado)) return false;
    d.C(Campo::SEValor).text = formatado;
    return true;
}

}  // namespace linedialog
