/*
 * Prints a guide held in arrays the caller sets (arrCabecalho, arrGuia, arrServEsp, arrParametros)
 * in the current layout, the one with sixteen column strips (A to P). Its page offsets live in the
 * object, topY_ and leftX_, which Imprime_Parte_Variavel sets, rather than in mdl_Data. Every
 * trapped failure goes through NoteFailure, which logs it and keeps the first one's description in
 * jobFailure_. The driver checks that between lines and cancels the print job instead of ending it
 * once anything has failed. The PDF417 encoder's notes are routed to the printing log once per
 * process, when the first object is built.
 */
#include "printing/cls_ImpressaoA.h"

#include <array>
#include <mutex>

#include "pdf417/pdf417.h"
#include "printing/cod2d.h"
#include "printing/frame_steps.h"
#include "printing/full_page.h"
#include "printing/guide_copy.h"
#include "printing/guide_layout.h"
#include "printing/library_version.h"
#include "printing/page_ink.h"
#include "printing/print_log.h"
#include "records/cls_ParametroA.h"
#include "vb/convert.h"
#include "vb/strings.h"
#include "printing/print_values.h"

namespace {

using com::Variant;
using print::Printer;
using namespace oq::printing;

// Five lines of 130 characters: the observations print at most 650 characters.
constexpr int16_t kObsChars = 130;
constexpr int kObsLines = 5;

// Pads only a one-character text: "5" gives "05", while "" and "123" stay as they are.
std::string Pad2(std::string s) { return vb::Len(s) == 1 ? "0" + s : s; }

// An amount in cents as units, comma, cents and the euro sign (1234: 12,34€).
std::string AmountText(const std::string& v) {
    // The last two characters become the cents: "1234" gives "12,34€" and "05" gives ",05€";
    // callers pad to two characters first.
    const int64_t n = vb::Len(v);
    return vb::Left(v, n - 2) + "," + vb::Right(v, 2) + "€";
}

// An amount as a whole number; an empty amount is no amount.
int32_t AmountValue(const std::string& v) { return vb::Trim(v).empty() ? 0 : vb::CLng(Variant(v)); }

// The encoder's notes (columns clamped, rows raised, ...) go to the log
// without troubling the user.
void RouteEncoderNotes() {
    // call_once makes the sink be set exactly once per process, even when objects are built on
    // several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        pdf417::SetLogSink([](const std::string& text) {
            try {
                // Each note is written as its own log line with the prefix "PDF417: ".
                AppendLogLine(LogPath(), "PDF417: " + text);
            } catch (...) {
                // A note that cannot be logged is dropped.
            }
        });
    });
}

}  // namespace

cls_ImpressaoA::cls_ImpressaoA() {
    Total_Se_CodBarras = 0;
    // Called for every object, but only the first call in the process sets the sink.
    RouteEncoderNotes();
}

void cls_ImpressaoA::Trap(const char* name, const std::function<void()>& work) {
    // Unlike the older class's Trap, failures go to NoteFailure, so the driver can tell that the
    // copy is incomplete.
    TrapToLog(name, work, [this](const std::string& entry) { NoteFailure(entry); });
}

void cls_ImpressaoA::NoteFailure(const std::string& entry) {
    // Only the first failure of a job is kept; later ones are still written to the log.
    if (jobFailure_.empty()) jobFailure_ = EntryDescription(entry);
    std::string text = entry;
    WriteLog(text);
}

// ---------------------------------------------------------------- detail cells

std::string cls_ImpressaoA::PrintaParteDetail(PrinterRef& impressora, std::string CampoA, std::string CampoB,
                                              std::string CampoC, std::string CampoD, std::string CampoE,
                                              std::string CampoF, std::string CampoG, std::string CampoH,
                                              std::string /*CampoKMTrivaxo*/, std::string CampoK, std::string CampoL,
                                              std::string CampoM, std::string CampoN, std::string CampoO,
                                              std::string CampoP, int32_t var_cont) {
    // The fields come by value, so unlike the older class nothing the caller passed is changed.
    Trap("PrintaParteDetail", [&] {
        Printer& p = Use(impressora);
        p.put_FillColor(0);
        SetFont(p, "Times New Roman", 8, true);
        p.put_FillColor(0);
        // Uses the object's own top offset, so this class's rows never depend on mdl_Data.
        const double y = topY_ + var_cont + 0.5;
        auto cell = [&](double x, const std::string& text) { PrintAt(p, {leftX_, 0}, x, y, text); };
        auto lastOrNothing = [](const std::string& s, int64_t n) { return s == "0" ? std::string() : vb::Right(s, n); };
        // A to D are printed whole at one position each, not spread digit by digit as in the older
        // layout.
        cell(12, CampoA);
        cell(21, CampoB);
        cell(31.5, CampoC);
        cell(55, CampoD);
        // An empty special-rate quantity is none.
        const int16_t specialQuantity = vb::Trim(CampoM).empty() ? 0 : vb::CInt(Variant(CampoM));
        // A quantity of zero or blank leaves the cell empty; text CInt cannot convert, or a value
        // beyond 32767, raises inside the trap.
        if (specialQuantity != 0) cell(201.5, CampoM);
        cell(77.5, vb::Right(CampoE, 1));
        cell(90, vb::Right(CampoF, 1));
        // CampoG is printed as it is, with no pretreatment mark worked out from it.
        cell(102, CampoG);
        cell(114, vb::Right(CampoH, 1));
        cell(176.5, lastOrNothing(CampoK, 1));
        cell(188.5, lastOrNothing(CampoL, 1));
        cell(224, lastOrNothing(CampoN, 1));
        cell(236.6, lastOrNothing(CampoO, 1));
        // CampoP keeps up to its last nine characters; exactly "0" prints nothing.
        cell(248.2, lastOrNothing(CampoP, 9));
    });
    return {};
}

std::string cls_ImpressaoA::PrintaSEParteDetail(PrinterRef& impressora, std::string ServEsp, std::string Valor,
                                                int32_t var_cont, Variant& Array_valor, Variant& tamanho,
                                                Variant& tamanho2, Variant& Array_valorEsp) {
    Trap("PrintaSEParteDetail", [&] {
        Printer& p = Use(impressora);
        p.put_FillColor(0);
        SetFont(p, "Times New Roman", 8, true);
        p.put_FillColor(0);
        // Padded copies, so the caller's strings are left as they were.
        const std::string code = Pad2(ServEsp);
        const std::string value = Pad2(Valor);
        const double y = topY_ + var_cont + 0.5;
        auto cell = [&](double x, const std::string& text) { PrintAt(p, {leftX_, 0}, x, y, text); };
        if (OptionalCount(tamanho2) >= 1) {
            const com::Array& codes = Array_valorEsp.deref().array();
            double x = 134;
            // Walks the whole array from its lower to its upper bound; an empty code is skipped
            // without taking a cell, so codes "5", "" and "12" print "05" at 134 and "12" at 130.
            for (int32_t i = codes.LBound(); i <= codes.UBound(); ++i) {
                const std::string c = Pad2(Text(codes.at(i)));
                if (c.empty()) continue;
                cell(x, c);
                x -= 4;
            }
        } else {
            // A single code sits at 126, not at 134 where the array's first code goes.
            cell(126, code);
        }
        const int32_t amounts = OptionalCount(tamanho);
        if (amounts >= 1) {
            const com::Array& values = Array_valor.deref().array();
            // The amounts are read from index 1 up to the count from tamanho; a zero or blank
            // amount prints nothing, and every other amount is written in the cell at 154.
            for (int32_t i = 1; i <= amounts; ++i) {
                // A one-digit amount is written as the single form writes it (5: ,05€).
                const std::string v = Pad2(Text(values.at(i)));
                if (AmountValue(v) != 0) cell(154, AmountText(v));
            }
        } else if (AmountValue(value) != 0) {
            cell(154, AmountText(value));
        }
    });
    return {};
}

std::string cls_ImpressaoA::DigitoDaDireita(std::string& sTexto, int32_t& nTamanho, int32_t& nPosicao) {
    return DigitFromRight(sTexto, nTamanho, nPosicao);
}

// ---------------------------------------------------------------- fixed frame

void cls_ImpressaoA::PrintaParteFixaGuiaExp(PrinterRef& impressora, PictureRef& ImgA, PictureRef& ImgB,
                                            PictureRef& ImgC, PictureRef& ImgD, PictureRef& ImgE, PictureRef& ImgF,
                                            PictureRef& ImgG, PictureRef& ImgH, PictureRef& ImgI, PictureRef& ImgJ,
                                            PictureRef& ImgK, PictureRef& ImgL, PictureRef& ImgM, PictureRef& ImgN,
                                            PictureRef& ImgO, PictureRef& ImgP, PictureRef& CirculoDashDash,
                                            PictureRef& img_euro, PictureRef& img_cobrado, Variant& img_ec_aceitante,
                                            PictureRef& img_ponto, PictureRef& img_virgula, PictureRef& img_procComp,
                                            int32_t& DplOriginal, std::string& dtRequisicao) {
    Trap("PrintaParteFixaGuiaExp", [&] {
        // All sixteen strips are passed, with the offsets from the object and the current layout's
        // steps.
        DrawFrameSteps(impressora, {leftX_, topY_}, FrameTexts(dtRequisicao, DplOriginal),
                       {Variant(ImgA), Variant(ImgB), Variant(ImgC), Variant(ImgD), Variant(ImgE), Variant(ImgF),
                        Variant(ImgG), Variant(ImgH), Variant(ImgI), Variant(ImgJ), Variant(ImgK), Variant(ImgL),
                        Variant(ImgM), Variant(ImgN), Variant(ImgO), Variant(ImgP), Variant(CirculoDashDash),
                        Variant(img_euro), Variant(img_cobrado), img_ec_aceitante.deref(), Variant(img_ponto),
                        Variant(img_virgula), Variant(img_procComp)},
                       CurrentFrameSteps());
    });
}

// ---------------------------------------------------------------- header, footer, observations

com::Variant cls_ImpressaoA::MyReplaceSpace(Variant sString, int16_t iChars) {
    const Variant& s = sString.deref();
    // A Null text raises InvalidUseOfNull before anything else.
    if (s.isNull()) com::Raise(com::err::InvalidUseOfNull);
    // Columns are counted in code points, so a character of several UTF-8 bytes takes one column.
    const std::u32string text = vb::ToCodePoints(vb::CStr(s));
    vb::CInt(Variant(static_cast<double>(text.size())));  // a text longer than 32767 overflows
    std::u32string out;
    int32_t column = 0;
    // Each carriage return pads the current line with blanks up to iChars, and line feeds are
    // dropped: with 130 columns, "ab\r\ncd" gives "ab", 128 blanks and "cd", so "cd" starts the
    // second slice PrintObservacoes takes.
    for (char32_t c : text) {
        if (c == U'\r') {
            const int32_t blanks = iChars - column;
            // A negative blank count raises InvalidCall.
            if (blanks < 0) com::Raise(com::err::InvalidCall);
            out.append(static_cast<size_t>(blanks), U' ');
            column = 0;
        } else if (c != U'\n') {
            ++column;
            out.push_back(c);
        }
        // The column wraps at exactly iChars, so a line of exactly iChars characters followed by a
        // carriage return is followed by a whole line of blanks.
        if (column == iChars) column = 0;
    }
    return Variant(vb::FromCodePoints(out));
}

void cls_ImpressaoA::PrintObservacoes(Printer& p, const std::string& text) {
    std::vector<std::string> lines;
    // The slices start at characters 1, 131, 261, 391 and 521.
    for (int k = 1; k <= kObsLines; ++k) lines.push_back(vb::Mid(text, static_cast<int64_t>(kObsChars) * (k - 1) + 1, kObsChars));
    PrintObservationLines(p, {leftX_, topY_}, lines);
}

int32_t cls_ImpressaoA::ImprimeHeaderFooter(PrinterRef& impressora2, std::string CAMPO_CodTerceiro,
                                            std::string CAMPO_Ncliente, std::string CAMPO_Ncontr,
                                            std::string CAMPO_PortePago, std::string CAMPO_ClienteExp,
                                            std::string CAMPO_NFiscal, std::string CAMPO_Morada,
                                            std::string CAMPO_CPostal, std::string CAMPO_Obs, std::string CAMPO_Jpp,
                                            std::string CAMPO_PPagDif) {
    Trap("ImprimeHeaderFooter", [&] {
        HeaderStyle style;
        style.observations = [this](Printer& p, const std::string& obs) {
            // The observations are flattened by MyReplaceSpace first, so each of their line breaks
            // starts a new printed line.
            PrintObservacoes(p, vb::CStr(MyReplaceSpace(Variant(obs), kObsChars)));
        };
        PrintHeaderValues(Use(impressora2), {leftX_, topY_},
                          {CAMPO_CodTerceiro, CAMPO_Ncliente, CAMPO_Ncontr, CAMPO_PortePago, CAMPO_ClienteExp,
                           CAMPO_NFiscal, CAMPO_Morada, CAMPO_CPostal, CAMPO_Obs, CAMPO_Jpp, CAMPO_PPagDif},
                          style);
    });
    return 0;
}

void cls_ImpressaoA::ReimprimirObservacoes(PrinterRef& impressora2, std::string sObservacoes) {
    Trap("ReimprimirObservacoes", [&] {
        Printer& p = Use(impressora2);
        // Reprints the observations alone, in the same 130-character slicing, with a font that is
        // not bold and no header values.
        const std::string text = vb::CStr(MyReplaceSpace(Variant(sObservacoes), kObsChars));
        SetFont(p, "Times New Roman", 8, false);
        PrintObservacoes(p, text);
    });
}

int16_t cls_ImpressaoA::CountSEspeciaisComValor(Variant myArray) {
    const com::Array& a = myArray.deref().array();
    // Only a two-dimensional array is accepted; any other shape raises SubscriptOutOfRange.
    if (a.dims() != 2) com::Raise(com::err::SubscriptOutOfRange);
    int16_t count = 0;
    // Counts the positions of the second dimension whose value at first index 2 is above zero;
    // CDbl raises on a value that is not a number.
    for (int32_t i = 0; i <= a.UBound(2); ++i) {
        if (vb::CDbl(a.at(2, i).deref()) > 0) {
            // The count is an int16_t, so it raises Overflow rather than wrapping past 32767.
            if (count == INT16_MAX) com::Raise(com::err::Overflow);
            ++count;
        }
    }
    return count;
}

// ---------------------------------------------------------------- page numbers and last row

int32_t cls_ImpressaoA::Imprime_NumPaginas(std::string& NDoc, PrinterRef& impressora2, int32_t& pag,
                                           int32_t& TotPaginas, std::string& NCompromisso) {
    Trap("Imprime_NumPaginas", [&] {
        // Row 230, with the document number, then the total, then this page, then NCompromisso;
        // the older class puts the page before the total and has no commitment number.
        PrintPageNumbers(Use(impressora2), {leftX_, topY_}, 230,
                         {{159, NDoc},
                          {167, Printer::PrintText(Variant(TotPaginas))},
                          {175, Printer::PrintText(Variant(pag))},
                          {183, NCompromisso}},
                         TotPaginas == pag, [&](double w, double h, double e, double x, double y) {
                             // The box positions are shifted by the object's offsets before
                             // printaCaixa draws them.
                             printaCaixa(w, h, e, x + leftX_, y + topY_, impressora2);
                         });
    });
    return 0;
}

std::string cls_ImpressaoA::Apaga_RegsUltima_linha(PrinterRef& impressora) {
    Trap("Apaga_RegsUltima_linha", [&] {
        // Blanks the current layout's cells of the last row, at row 108.
        PrintBlanks(Use(impressora), {leftX_, topY_}, 108, CurrentLastRowCells());
    });
    return {};
}

// ---------------------------------------------------------------- the symbol

com::Variant cls_ImpressaoA::PrintCreatedPDF(PrinterRef& impressora, std::string& DataToEncode) {
    Trap("PrintCreatedPDF", [&] {
        Printer& p = Use(impressora);
        // The settings are read from arrParametros on every call, so a change to it takes effect
        // with the next symbol.
        const SymbolSettings s = SymbolSettingsOf(arrParametros_);
        const std::string symbol = EncodeSymbol(DataToEncode, s);
        PrintSymbolLines(p, symbol, s, topY_);
    });
    return {};
}

SymbolSettings cls_ImpressaoA::SymbolSettingsOf(const Variant& arrParametros) {
    com::Ref<cls_ParametroA> par = com::MakeRef<cls_ParametroA>();
    // Copied because PreencheObjecto takes the Variant by non-const reference; the caller's
    // arrParametros is left as it was.
    Variant parameters = arrParametros;
    par->PreencheObjecto(parameters);
    return ReadSymbolSettings(par->VCod2DFonteSize, par->vCod2DRatio, par->vCod2DNColunas, par->vCod2DNLinhas,
                              par->vCod2DErroLevel, par->vCod2DPDFMode, par->vCod2DTruncated, par->vCod2DApplyTilde,
                              FlagRule::ExactlyOne);
}

// ---------------------------------------------------------------- page count and the copy

int32_t cls_ImpressaoA::Calcula_TotalidadePaginas(int32_t& /*varNReq*/) { return LayOut(arrGuia_, arrServEsp_).pages; }

std::vector<std::string> cls_ImpressaoA::PageData(const Variant& arrCabecalho, const Variant& arrGuia,
                                                  const Variant& arrServEsp) {
    // One record string and one line count per page, filled as each line is placed.
    const GuideLayout layout = LayOut(arrGuia, arrServEsp);
    Variant guia = arrGuia.deref();
    std::vector<std::string> records(static_cast<size_t>(layout.pages));
    std::vector<int32_t> counts(static_cast<size_t>(layout.pages));
    for (const LineLayout& l : layout.lines) {
        PrintedFormat format(guia, l.line);
        if (Text(guia.array().at(1, l.line)) == "C25") continue;  // carried by the line before it
        std::string entries;
        int32_t n = 0;
        Cod2DEntries(guia, l.line, l.services, entries, n);
        // A line goes to the page where it ends (endPage counts from 1): lines ending on pages 1,
        // 1 and 2 give counts {2, 1}.
        records[static_cast<size_t>(l.endPage - 1)] += Cod2DLinha(guia, l.line, entries, n);
        ++counts[static_cast<size_t>(l.endPage - 1)];
    }
    std::vector<std::string> data;
    // Each page's data is its header for page p+1 of the total, then its line count and records.
    for (int32_t p = 0; p < layout.pages; ++p)
        data.push_back(Cod2DData(Cod2DCabecalho(arrCabecalho, p + 1, layout.pages), counts[static_cast<size_t>(p)],
                                 records[static_cast<size_t>(p)]));
    return data;
}

void cls_ImpressaoA::Imprime_Parte_Variavel(
    std::string& /*varCodCliente*/, int32_t& varNReq, int16_t& /*N_Via*/, PrinterRef& impressora2,
    PictureRef& PicLogoOrvane, PictureRef& PicLogoA, PictureRef& PicLogoB, PictureRef& PicLogoC,
    PictureRef& PicLogoD, PictureRef& PicLogoE, PictureRef& PicLogoF, PictureRef& PicLogoG, PictureRef& PicLogoH,
    PictureRef& PicLogoI, PictureRef& PicLogoJ, PictureRef& PicLogoK, PictureRef& PicLogoL, PictureRef& PicLogoM,
    PictureRef& PicLogoN, PictureRef& PicLogoO, PictureRef& PicLogoP, PictureRef& Circulo, PictureRef& pic_eur,
    double TopY, double LeftX, PictureRef& pict_cobrado, PictureRef& pict_ec_aceitante, PictureRef& pict_ponto,
    PictureRef& pict_virgula, PictureRef& pict_procComp, int32_t& DuplOrig, std::string& dtRequisicao,
    std::string& /*NGUIA*/) {
    // Offsets and the failure note are set on every call, so a failure of an earlier print does
    // not abandon this one.
    topY_ = TopY;
    leftX_ = LeftX;
    jobFailure_.clear();
    auto log = [this](const std::string& entry) { NoteFailure(entry); };
    // A copy that met a failure would not come out whole: it is abandoned.
    auto failed = [this] { return !jobFailure_.empty(); };
    RunCopy(impressora2, [&] {
        Printer& p = Use(impressora2);
        // Each copy is a job of its own, named after the guide (the PDF
        // printer names its file after it).
        p.put_JobName("Guia_" + std::to_string(varNReq));

        // Laid out once, for both the total and the line loop.
        const GuideLayout layout = LayOut(arrGuia_, arrServEsp_);
        const int32_t total = layout.pages;
        Variant ecAceitante(pict_ec_aceitante);
        const Variant& cab = arrCabecalho_;
        PageParts parts{
            [&] {
                PrintaParteFixaGuiaExp(impressora2, PicLogoA, PicLogoB, PicLogoC, PicLogoD, PicLogoE, PicLogoF,
                                       PicLogoG, PicLogoH, PicLogoI, PicLogoJ, PicLogoK, PicLogoL, PicLogoM, PicLogoN,
                                       PicLogoO, PicLogoP, Circulo, pic_eur, pict_cobrado, ecAceitante, pict_ponto,
                                       pict_virgula, pict_procComp, DuplOrig, dtRequisicao);
            },
            [&] {
                // When arrCabecalho is not an array the header is skipped and the rest of the page
                // is still printed.
                if (!cab.isArray()) return;
                std::array<std::string, 11> v =
                    HeaderFields([&](int k) -> const Variant& { return cab.array().at(k, 0); }, Text);
                ImprimeHeaderFooter(impressora2, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
            },
            [&] { PaintLogo(p, Variant(PicLogoOrvane), {LeftX, TopY}); },
        };
        GuideCopyRun run(*this, arrCabecalho_, arrGuia_, impressora2, std::move(parts), total);

        run.StartPage(PageOrder::FrameFirst);
        for (const LineLayout& l : layout.lines) {
            // A failure noted while a line was printing stops the loop before the next line.
            if (failed()) break;
            run.PrintLine(l);
        }
        if (!failed()) {
            // The quantity total is printed only when the run finished on the last page.
            if (run.page() == total) run.PrintQuantityTotal({LeftX, TopY});
            run.FinishPage();
        }
        // KillDoc cancels the job, so an incomplete copy is not printed; only a copy with no
        // failure is ended with EndDoc.
        if (failed()) p.KillDoc();
        else p.EndDoc();
    }, log, false);
}

// ---------------------------------------------------------------- log and settings

com::Variant cls_ImpressaoA::getImpressaoSetting(std::string& Key, Variant& vDefaultValue) {
    Variant result;
    // Trapped like the printing methods: on a failure the result stays an empty Variant, and the
    // failure is also kept in jobFailure_.
    Trap("getImpressaoSetting", [&] {
        const std::optional<std::string> stored = StoredSetting(kSettingsSection, Key);
        if (stored) {
            result = Variant(*stored);
        } else {
            const Variant& d = vDefaultValue.deref();
            result = Variant(d.isMissing() ? std::string() : vb::CStr(d));
        }
    });
    return result;
}

void cls_ImpressaoA::WriteLog(std::string& sLogEntry) {
    // The log only: an error trap's entry is no message for the user, who
    // is told once, by whoever asked for the print, what became of it. An
    // entry that cannot be written is lost.
    try {
        // Every exception from writing the log is swallowed, so logging never interrupts a print.
        AppendLogLine(LogPath(), sLogEntry);
    } catch (...) {
    }
}

std::string cls_ImpressaoA::Cod2DPaginaCompleta() { return FullPageData(); }

// ---------------------------------------------------------------- by name

const com::DispatchTable* cls_ImpressaoA::Table() const {
    using I = _cls_ImpressaoA;
    // Each array property is registered twice under the same name, once as a value property and
    // once as a reference property. PageData and SymbolSettingsOf are not in the table, so they
    // are reachable only from C++.
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        OQ_DISP_PROP(I, Str_CodBarrasServEsp)
        OQ_DISP_PROP(I, Total_Se_CodBarras)
        .prop("arrCabecalho", &I::get_arrCabecalho, &I::put_arrCabecalho)
        .propRef("arrCabecalho", &I::get_arrCabecalho, &I::putref_arrCabecalho)
        .prop("arrGuia", &I::get_arrGuia, &I::put_arrGuia)
        .propRef("arrGuia", &I::get_arrGuia, &I::putref_arrGuia)
        .prop("arrServEsp", &I::get_arrServEsp, &I::put_arrServEsp)
        .propRef("arrServEsp", &I::get_arrServEsp, &I::putref_arrServEsp)
        .prop("arrParametros", &I::get_arrParametros, &I::put_arrParametros)
        .propRef("arrParametros", &I::get_arrParametros, &I::putref_arrParametros)
        .method("PrintaSEParteDetail", &I::PrintaSEParteDetail)
        .method("PrintaParteDetail", &I::PrintaParteDetail)
        .method("printaCaixa", &I::printaCaixa)
        .method("printaCaixaFilled", &I::printaCaixaFilled)
        .method("printacirculo", &I::printacirculo)
        .method("PrintaParteFixaGuiaExp", &I::PrintaParteFixaGuiaExp)
        .method("Calcula_TotalidadePaginas", &I::Calcula_TotalidadePaginas)
        .method("Imprime_Parte_Variavel", &I::Imprime_Parte_Variavel)
        .method("Apaga_RegsUltima_linha", &I::Apaga_RegsUltima_linha)
        .method("PrintCreatedPDF", &I::PrintCreatedPDF)
        .method("getImpressaoSetting", &I::getImpressaoSetting)
        .method("Imprime_NumPaginas", &I::Imprime_NumPaginas)
        .method("ImprimeHeaderFooter", &I::ImprimeHeaderFooter)
        .method("CountSEspeciaisComValor", &I::CountSEspeciaisComValor)
        .method("ReimprimirObservacoes", &I::ReimprimirObservacoes)
        .method("MyReplaceSpace", &I::MyReplaceSpace)
        .method("WriteLog", &I::WriteLog)
        .method("Cod2DPaginaCompleta", &I::Cod2DPaginaCompleta)
        .build();
    return &t;
}
