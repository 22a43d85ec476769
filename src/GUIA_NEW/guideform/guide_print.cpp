/*
 * Prints a saved guide through the guide service. Imprime_Guias collects the printer names, lets
 * Escolhe pick one and makes it the default for the job. It then asks GuiaDraft::CarregaDados for
 * a service object filled from the stored guide and calls that object's ImprimeGuia. CarregaDados
 * feeds the service in a fixed order: PreencheCabecalho once, then PreencheProduto for each line
 * followed by PreencheServico for each of its special services, then PreencheParametros. The
 * service's XML answer goes through FalhaImpressao, and the Repoe guard puts the previous default
 * printer back when Imprime_Guias leaves.
 */
#include "guideform/guide_print.h"

#include <QXmlStreamReader>

#include "guideform/guide_draft.h"
#include "core/library_objects.h"
#include "print/printers.h"
#include "settings/settings_draft.h"
#include "core/Module1_core.h"
#include "core/clerk_errors.h"
#include "core/dialogs.h"
#include "core/wait_cursor.h"
#include "vb/convert.h"

namespace guideform {

using core::New;
using core::Q;
using core::S;
using core::Texto;
using core::CreateObject;
using core::kFacadeProgId;

namespace {

const char* const kImpressaoFalhou = "Não foi possível imprimir a Doro.";

// The chooser set for a test, and the window side's dialog.
EscolheImpressora& chooser() {
    // Function-local statics are built empty on first use and shared by every later call, so a
    // setter's value stays until the next set.
    static EscolheImpressora c;
    return c;
}
EscolheImpressora& dialogo() {
    static EscolheImpressora d;
    return d;
}

std::optional<QString> Escolhe(const QStringList& impressoras, const QString& actual, QWidget* janela) {
    // A non-empty test chooser wins over the dialog. An empty std::function tests false, which is
    // how setting an empty chooser hands the choice back to the dialog.
    const EscolheImpressora& escolhe = chooser() ? chooser() : dialogo();
    // Without windows nobody can choose: as a Cancel.
    if (!escolhe) return std::nullopt;
    return escolhe(impressoras, actual, janela);
}

// "text": "" for Null and the empty text, else the value as text.
com::Variant Txt(const com::Ref<ado::Recordset>& rs, int col) { return com::Variant(S(Texto(rs->Value(col)))); }
com::Variant TxtNamed(const com::Ref<ado::Recordset>& rs, const char* name) {
    return com::Variant(S(Texto(rs->Value(name))));
}
// "flag": "1" for True, "0" otherwise (Null included).
com::Variant Flag(const com::Ref<ado::Recordset>& rs, int col) {
    const com::Variant v = rs->Value(col);
    return com::Variant(std::string(!v.isNull() && !v.isEmpty() && vb::CBool(v) ? "1" : "0"));
}
// "plain": the value as text; a Null fails.
com::Variant Plain(const com::Ref<ado::Recordset>& rs, int col) { return com::Variant(vb::CStr(rs->Value(col))); }

// Closes only an open recordset (State not 0), then drops the reference so the same Ref goes empty
// into the next Param_ call.
void Close(com::Ref<ado::Recordset>& rs) {
    if (rs && rs->State() != 0) rs->Close();
    rs.reset();
}

// Why the print could not start, for the clerk: a chosen printer that can
// no longer be printed on says which it is (gone, or the print service
// stopped) and that nothing was printed; anything else, the error's reason.
QString PorqueNaoImprimiu(const com::Error& e, const QString& impressora) {
    // An Available printer breaks out of the switch and falls to the error's own reason text.
    switch (print::PrinterAvailability(S(impressora))) {
        case print::Availability::Missing: return core::ClerkPrinterGone(impressora);
        case print::Availability::NoService: return core::ClerkPrintServiceDown();
        case print::Availability::Available: break;
    }
    return core::ClerkReasonText(e);
}

}  // namespace

void SetEscolheImpressora(EscolheImpressora escolhe) { chooser() = std::move(escolhe); }

void SetDialogoImpressora(EscolheImpressora real) { dialogo() = std::move(real); }

std::optional<QString> FalhaImpressao(const QString& resultado) {
    QXmlStreamReader xml(resultado);
    QString erro;
    QString descricao;
    // Element names are compared upper-cased, and LIST and ITEM are only entered, never read as
    // text. ERRO_ID gives the code, and the first non-empty text of any other element except
    // LOG_FILE gives the description.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = xml.name().toString().toUpper();
        if (name == QLatin1String("LIST") || name == QLatin1String("ITEM")) continue;
        // readElementText consumes up to the element's end, so the children of an element read
        // here are not visited again by the loop.
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        if (name == QLatin1String("ERRO_ID")) erro = text;
        else if (name != QLatin1String("LOG_FILE") && descricao.isEmpty()) descricao = text;
    }
    bool ok = false;
    const int codigo = erro.toInt(&ok);
    // A missing, non-numeric or zero ERRO_ID counts as success. For example,
    // <ERRO_ID>4</ERRO_ID><MSG>Printer busy</MSG> gives "Printer busy", while <ERRO_ID>4</ERRO_ID>
    // alone gives kImpressaoFalhou.
    if (!ok || codigo == 0) return std::nullopt;
    return descricao.isEmpty() ? QString::fromUtf8(kImpressaoFalhou) : descricao;
}

com::Ref<com::Object> GuiaDraft::CarregaDados() {
    com::Ref<com::Object> facade;
    com::Ref<_cls_Impressao> q;
    try {
        facade = CreateObject(kFacadeProgId);
        const com::Variant f(facade);
        q = New<_cls_Impressao>(Orvane_Quillar::CLSID_cls_Impressao);
        // Re-reads cab_.nDoc at each call. A text CLng cannot convert raises a com::Error, which
        // the catch below turns into an empty result.
        auto nReq = [&] { return vb::CLng(com::Variant(S(cab_.nDoc))); };

        com::Ref<ado::Recordset> rs;
        q->Param_Cabecalho(nReq(), rs);
        // A missing header recordset means no stored guide: error 3021 is raised with the guide
        // number and logged below like any other failure.
        if (!rs) com::Raise(3021, "Não existe a Doro nº " + S(cab_.nDoc) + ".");
        // The service takes the header in its own order, not the recordset's: columns 0 to 13 with
        // 11 as a flag, then 17, the guide date as ISO text, 16, 15, 14 and the access type.
        com::Args h = {Txt(rs, 0),  Txt(rs, 1),  Txt(rs, 2),  Txt(rs, 3),  Txt(rs, 4),
                       Txt(rs, 5),  Txt(rs, 6),  Txt(rs, 7),  Txt(rs, 8),  Txt(rs, 9),
                       Txt(rs, 10), Flag(rs, 11), Txt(rs, 12), Txt(rs, 13), Txt(rs, 17),
                       com::Variant(S(DataIso(cab_.data))), Txt(rs, 16), Txt(rs, 15), Txt(rs, 14),
                       com::Variant(S(tipoContrato))};
        com::CallByName(f, "PreencheCabecalho", com::CallKind::Get, h);
        Close(rs);

        q->Param_Produto(nReq(), rs, 1);
        // A missing product recordset gives zero lines; the loop walks by RecordCount with
        // MoveNext rather than testing Eof.
        const int32_t n = rs ? rs->RecordCount() : 0;
        for (int32_t i = 0; i < n; ++i) {
            std::string lista;
            com::Variant servicos;
            com::Variant imprime(static_cast<int16_t>(1));
            // Column 14's value selects the special services. The lista and servicos arguments
            // come back filled, and imprime goes in as 1.
            q->Param_ServicosEspeciais(nReq(), vb::CLng(rs->Value(14)), lista, servicos, imprime);
            com::Args p = {Txt(rs, 0),  Txt(rs, 1),  Txt(rs, 4),  Txt(rs, 3),  Txt(rs, 14),
                           com::Variant(lista), Txt(rs, 12), Txt(rs, 2), Txt(rs, 5), Txt(rs, 6),
                           Txt(rs, 7),  Txt(rs, 11), Txt(rs, 10), Txt(rs, 9), Txt(rs, 8),
                           Txt(rs, 16), Txt(rs, 15), Txt(rs, 13), TxtNamed(rs, "Q_Conteudo"),
                           TxtNamed(rs, "P_RefCliente")};
            com::CallByName(f, "PreencheProduto", com::CallKind::Get, p);
            com::Ref<ado::Recordset> rsServ;
            // Only a Variant that holds an object is queried for a recordset. An unopened or empty
            // recordset sends no PreencheServico.
            if (servicos.deref().isObject() && servicos.deref().object())
                rsServ = com::QueryRef<ado::Recordset>(servicos.deref());
            if (rsServ && rsServ->State() != 0 && !rsServ->Eof()) {
                const int32_t m = rsServ->RecordCount();
                for (int32_t j = 0; j < m; ++j) {
                    com::CallByName(f, "PreencheServico", com::CallKind::Get,
                                    {Plain(rsServ, 2), Plain(rsServ, 0), Plain(rsServ, 1)});
                    rsServ->MoveNext();
                }
            }
            // Closed on each pass so the next line starts with an empty Ref.
            Close(rsServ);
            rs->MoveNext();
        }
        Close(rs);

        q->Param_Parametros(rs);
        // All twelve slots start as empty text, so the stored branch and the factory branch hand
        // the service the same count.
        com::Args par(12, com::Variant(std::string()));
        if (rs && rs->State() != 0 && !rs->Eof()) {
            // Columns 6 and 7 go as "1"/"0" flags, the others as text.
            for (int c = 0; c < 12; ++c) par[c] = (c == 6 || c == 7) ? Flag(rs, c) : Txt(rs, c);
        } else {
            // Never saved: what the settings dialog shows and would store.
            const settings::StoredValues factory = settings::FactorySettings();
            for (size_t c = 0; c < par.size(); ++c) par[c] = com::Variant(factory.at(c));
        }
        com::CallByName(f, "PreencheParametros", com::CallKind::Get, par);
        Close(rs);
        return facade;
    } catch (const com::Error& e) {
        Module1::WriteLog("CarregaDados-Erro:" + e.description());
        return {};
    }
}

void Imprime_Guias(GuiaDraft& guia, QWidget* janela) {
    com::Ref<print::Printer> printer;
    std::string anterior;
    std::optional<QString> escolha;
    try {
        // If anything fails before the choice, the error's description is shown and the function
        // returns with the default printer unchanged.
        printer = print::ThePrinter();
        printer->put_Orientation(2);
        printer->put_PaperSize(9);
        anterior = print::DefaultPrinterName();
        QStringList nomes;
        com::Ref<print::PrintersCollection> todas = print::Printers();
        for (auto& p : *todas) nomes << Q(p->DeviceName());
        escolha = Escolhe(nomes, Q(anterior), janela);
    } catch (const com::Error& e) {
        Module1::WriteLog("Imprime_Guias-Erro:" + e.description());
        core::dialogs::MsgBox(QString::fromUtf8(kImpressaoFalhou) + QStringLiteral("\r\n") + Q(e.description()),
                        core::dialogs::vbExclamation | core::dialogs::vbOKOnly);
        return;
    }
    if (!escolha) return;  // Cancel: nothing printed, nothing said.

    // The previous default printer and TrackDefault come back however the
    // print ends.
    struct Repoe {
        com::Ref<print::Printer> printer;
        std::string anterior;
        ~Repoe() {
            // A destructor must not throw, so a failing restore is only logged. The previous
            // default comes back only if a printer of that exact name is still listed.
            try {
                printer->put_TrackDefault(true);
                com::Ref<print::PrintersCollection> todas = print::Printers();
                for (auto& p : *todas) {
                    if (p->DeviceName() == anterior) {
                        print::SetDefaultPrinter(p);
                        break;
                    }
                }
            } catch (const com::Error& e) {
                Module1::WriteLog("Imprime_Guias-Erro:" + e.description());
            }
        }
    } repoe{printer, anterior};

    try {
        print::SetDefaultPrinter(S(*escolha));
        // TrackDefault stays off for the job and Repoe turns it back on. Orientation and paper are
        // put again after the default switch.
        printer->put_TrackDefault(false);
        printer->put_Orientation(2);
        printer->put_PaperSize(9);
        // The wait cursor lasts until the block is left, covering both the service's load and the
        // print.
        core::WaitCursor wait;
        com::Ref<com::Object> facade = guia.CarregaDados();
        if (!facade) {
            core::dialogs::MsgBox(QString::fromUtf8(kImpressaoFalhou), core::dialogs::vbExclamation | core::dialogs::vbOKOnly);
            return;
        }
        // Passed by reference; its value after the call is not read.
        com::Variant soImpressora(true);
        const com::Variant r = com::CallByName(com::Variant(facade), "ImprimeGuia", com::CallKind::Get,
                                               {com::Variant::ByRef(&soImpressora)});
        // The answer is read as text, and only a non-zero ERRO_ID produces a message.
        if (std::optional<QString> falha = FalhaImpressao(Texto(r)))
            core::dialogs::MsgBox(*falha, core::dialogs::vbExclamation | core::dialogs::vbOKOnly);
    } catch (const com::Error& e) {
        Module1::WriteLog("Imprime_Guias-Erro:" + e.description());
        // Unlike the setup failure, this message names the chosen printer's state when it is gone
        // or the print service is down.
        core::dialogs::MsgBox(QString::fromUtf8(kImpressaoFalhou) + QStringLiteral("\r\n") + PorqueNaoImprimiu(e, *escolha),
                        core::dialogs::vbExclamation | core::dialogs::vbOKOnly);
    }
}

}  // namespace guideform
