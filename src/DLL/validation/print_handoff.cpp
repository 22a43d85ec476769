#include "validation/print_handoff.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "pdf417/pdf417.h"
#include "pdf417/shape_texts.h"
#include "print/printers.h"
#include "printing/cls_ImpressaoA.h"
#include "printing/cod2d.h"
#include "printing/page_ink.h"
#include "records/cls_ParametroA.h"
#include "validation/cls_ValProdutosA.h"
#include "vb/convert.h"

namespace validation {

namespace {

const char* const kNotPrinted = "A guia não foi impressa: ";
const char* const kPartlyPrinted = "A guia foi impressa só em parte: ";

// The copies whose counters run from `first` up to `end` (not included), as
// the frame labels them: "o Original" (counter 0), "o Duplicado 2", "os
// Duplicados 1 e 2", "os Duplicados 3 a 7", joined with " e ".
std::string CopyNames(int32_t first, int32_t end) {
    std::string names;
    if (first == 0) {
        names = "o Original";
        ++first;
    }
    const int64_t duplicates = static_cast<int64_t>(end) - first;
    if (duplicates <= 0) return names;
    if (!names.empty()) names += " e ";
    const std::string a = std::to_string(first);
    if (duplicates == 1) return names + "o Duplicado " + a;
    const std::string b = std::to_string(end - 1);
    return names + "os Duplicados " + a + (duplicates == 2 ? " e " : " a ") + b;
}

// What became of a print that stopped at copy counter `stopped` of the
// copies `first` to `end`: when copies printed before it, which ones did and
// which did not; then why.
std::string StoppedPrint(int32_t first, int32_t stopped, int32_t end, const std::string& why) {
    if (stopped <= first) return kNotPrinted + why;
    auto verb = [](int64_t copies, const char* one, const char* many) { return copies == 1 ? one : many; };
    const int64_t printed = static_cast<int64_t>(stopped) - first;
    const int64_t rest = static_cast<int64_t>(end) - stopped;
    return kPartlyPrinted + std::string(verb(printed, "foi impresso ", "foram impressos ")) +
           CopyNames(first, stopped) + "; " + verb(rest, "não foi impresso ", "não foram impressos ") +
           CopyNames(stopped, end) + ": " + why;
}

const char* const kAgain = " em \"Opções\" e imprima de novo.";

// "as definições do código de barras de "Opções" (Nº de colunas 24, Nº de
// linhas 40 e Error level 5) ".
std::string SymbolSettingsOf(const oq::printing::SymbolSettings& s) {
    return "as definições do código de barras de \"Opções\" (" + pdf417::ShapeText(s.columns, s.rows, s.errorLevel) +
           ") ";
}

// What the clerk is told when the encoder refuses the symbol settings
// themselves, whatever the data (pdf417::CheckShape): the rule they break
// and what mends it, nothing about the guide.
std::string ShapeRefused(pdf417::ShapeFault fault, const oq::printing::SymbolSettings& s) {
    return SymbolSettingsOf(s) + "não são aceites pelo codificador: nada foi impresso. " +
           pdf417::RuleText(fault, s.errorLevel) + " " + pdf417::RuleMend(fault) + kAgain;
}

// What the clerk is told when the data of page `page` do not fit in the
// symbol settings: what would hold them, as the encoder answers.
std::string DataTooLong(size_t page, const std::string& data, const oq::printing::SymbolSettings& s) {
    const std::string ofPage = "os dados da página " + std::to_string(page);
    const pdf417::Options options{s.errorLevel, s.columns, s.rows, s.truncated != 0, s.mode, s.applyTilde != 0};
    const std::optional<std::string> advice = pdf417::AdviceText(pdf417::WhatWouldHold(data, options));
    if (!advice)
        return ofPage + " não cabem em nenhum código de barras, sejam quais forem as definições de \"Opções\": "
                        "nada foi impresso. Passe parte das linhas ou dos serviços especiais desta página para outra "
                        "guia.";
    return SymbolSettingsOf(s) + "são pequenas demais para esta guia (" + ofPage +
           " não cabem no código de barras): nada foi impresso. " + *advice + kAgain;
}

// A page whose symbol the encoder refuses with the print parameters: what
// the clerk is told, and the encoder's own words for the log.
struct SymbolRefused {
    std::string why;
    std::string technical;
};

// Every page's symbol data of one copy, each encoded with the print
// parameters: raises, before any job starts, what would leave a page
// without its symbol; a page the encoder refuses as SymbolRefused, told as
// the settings the encoder refuses whatever the data or as data that do
// not fit in them.
void CheckSymbols(const cls_ValProdutosA::GuideArrays& arrays) {
    const std::vector<std::string> data =
        cls_ImpressaoA::PageData(arrays.arrCabecalho, arrays.arrGuia, arrays.arrServEsp);
    const oq::printing::SymbolSettings settings = cls_ImpressaoA::SymbolSettingsOf(arrays.arrParametros);
    for (size_t page = 0; page < data.size(); ++page) {
        try {
            oq::printing::NamedField("Página " + std::to_string(page + 1), "código de barras",
                                     [&] { return oq::printing::EncodeSymbol(data[page], settings); });
        } catch (const com::Error& e) {
            if (e.number() != pdf417::kErrEncode) throw;
            const pdf417::ShapeFault fault = pdf417::CheckShape(settings.columns, settings.rows, settings.errorLevel);
            throw SymbolRefused{fault != pdf417::ShapeFault::None ? ShapeRefused(fault, settings)
                                                                   : DataTooLong(page + 1, data[page], settings),
                                e.description()};
        }
    }
}

// The printing object gets its own copies of the guide's arrays.
void GiveArrays(cls_ImpressaoA& printing, const cls_ValProdutosA::GuideArrays& arrays) {
    printing.put_arrCabecalho(arrays.arrCabecalho);
    printing.put_arrGuia(arrays.arrGuia);
    printing.put_arrServEsp(arrays.arrServEsp);
    printing.put_arrParametros(arrays.arrParametros);
}

// The form's print-setup dialog keeps these settings; it is never opened.
void SetUpPrintDialog(const PrintJob& job) {
    if (!job.myPrintForm || !*job.myPrintForm) com::Raise(com::err::ObjectNotSet);
    const com::Variant dialog = com::Get(com::Variant(*job.myPrintForm), "CdgPrint1");
    com::CallByName(dialog, "CancelError", com::CallKind::Let, {com::Variant(true)});
    com::CallByName(dialog, "PrinterDefault", com::CallKind::Let, {com::Variant(true)});
    com::CallByName(dialog, "Flags", com::CallKind::Let, {com::Variant(int32_t{64})});
}

// The printer stays on the printer it is on while the copies print, and
// follows the default printer again afterwards, also after a failure.
struct FollowDefaultAgain {
    print::Printer& p;
    ~FollowDefaultAgain() {
        try {
            p.put_TrackDefault(true);
        } catch (...) {
        }
    }
};

// Prints the copies one by one, each counted on *job.DuplOrig once it
// printed. Returns the failure of a copy that printed nothing (logged
// already), which ends the print; empty when every copy printed.
std::string PrintCopies(cls_ImpressaoA& printing, const com::Ref<print::Printer>& printer,
                        cls_ParametroA& parameters, int16_t copies, PrintJob& job) {
    _cls_ImpressaoA::PrinterRef impressora = printer;
    std::string codCliente = job.CodCLiente;
    int32_t nReq = job.NReq;
    int16_t nVia = job.Nvia;
    std::string dtRequisicao = job.dtRequisicao;
    std::string nGuia = job.NGUIA_2;
    for (int16_t copy = 1; copy <= copies; ++copy) {
        // Margins are kept in twips: 567 twips are 10 mm.
        const double leftX = vb::CDbl(com::Variant(parameters.vGuiaMargensEsquerda)) * 10 / 567;
        const double topY = vb::CDbl(com::Variant(parameters.vGuiaMargensTopo)) * 10 / 567;
        printer->put_Orientation(print::kLandscape);
        printer->put_PaperSize(print::kPaperA4);
        auto& pic = job.Pic;
        printing.Imprime_Parte_Variavel(
            codCliente, nReq, nVia, impressora, *job.PicLogoOrvane, *pic[0], *pic[1], *pic[2], *pic[3], *pic[4],
            *pic[5], *pic[6], *pic[7], *pic[8], *pic[9], *pic[10], *pic[11], *pic[12], *pic[13], *pic[14],
            *pic[15], *job.CirculoAceiteConferido, *job.pic_euro, topY, leftX, *job.pict_cobrado,
            *job.pict_ec_aceitante, *job.pict_ponto, *job.pict_virgula, *job.pic_procComp, *job.DuplOrig,
            dtRequisicao, nGuia);
        if (!printing.JobFailure().empty()) return printing.JobFailure();
        if (*job.DuplOrig == std::numeric_limits<int32_t>::max()) com::Raise(com::err::Overflow);
        ++*job.DuplOrig;
    }
    return {};
}

void LogFailure(cls_ImpressaoA& printing, const std::string& why) {
    std::string entry = "Imprime_Guias-Erro:" + why;
    printing.WriteLog(entry);
}

}  // namespace

PrintOutcome HandOffToPrinting(cls_ValProdutosA& facade, PrintJob& job) {
    com::Ref<cls_ImpressaoA> printing = com::MakeRef<cls_ImpressaoA>();
    const cls_ValProdutosA::GuideArrays& arrays = facade.Arrays();
    GiveArrays(*printing, arrays);
    com::Ref<print::Printer> printer = print::ThePrinter();
    // The copies' counters: the first copy's, and the one after the last.
    const int32_t firstCopy = job.DuplOrig ? *job.DuplOrig : 0;
    int32_t endCopy = firstCopy;
    auto stopped = [&](const std::string& why) {
        return StoppedPrint(firstCopy, job.DuplOrig ? *job.DuplOrig : firstCopy, endCopy, why);
    };
    try {
        if (job.impr) *job.impr = com::Ref<com::Object>(printer);
        SetUpPrintDialog(job);

        com::Ref<cls_ParametroA> parameters = com::MakeRef<cls_ParametroA>();
        com::Variant parameterRows = arrays.arrParametros;
        parameters->PreencheObjecto(parameterRows);

        const int16_t copies = vb::CInt(com::Variant(parameters->vGuiaNVias));
        if (copies >= 1) {
            CheckSymbols(arrays);
            endCopy = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(firstCopy) + copies,
                                                             std::numeric_limits<int32_t>::max()));
        }
        printer->put_TrackDefault(false);
        FollowDefaultAgain following{*printer};
        const std::string failure = PrintCopies(*printing, printer, *parameters, copies, job);
        if (!failure.empty()) return {com::err::InvalidCall, stopped(failure)};
        return {};
    } catch (const SymbolRefused& r) {
        // The clerk is told what to do; the encoder's words go to the log.
        LogFailure(*printing, r.technical);
        return {pdf417::kErrEncode, stopped(r.why)};
    } catch (const com::Error& e) {
        // The copies printed stay printed; the user learns which they are,
        // and why the rest did not print.
        LogFailure(*printing, e.description());
        return {e.number() != 0 ? e.number() : com::err::InvalidCall, stopped(e.description())};
    } catch (const std::exception& e) {
        LogFailure(*printing, e.what());
        return {com::err::InvalidCall, stopped(e.what())};
    }
}

}  // namespace validation
