/*
 * Gets a saved guide ready to print and drives its pages. CheckGuide reads it, rejects a guide
 * without lines or header, lays it out, builds every page's symbol data and sums the quantities.
 * PrepareCopy adds the stored symbol settings and encodes every page's symbol, so these errors
 * come up before any page is printed. SavedCopyRun keeps a reference to that ReadyCopy, so the
 * copy must outlive the run. It prints each line and each page end through cls_Impressao. While a
 * line's rows print, the line's services record sits in imp_'s Str_CodBarrasServEsp and
 * Total_Se_CodBarras, and it is cleared after each line and each page.
 */
#include "printing/saved_copy.h"

#include <limits>

#include "printing/cls_Impressao.h"
#include "printing/cod2d.h"
#include "printing/mdl_Data.h"
#include "records/cls_Parametro.h"
#include "vb/convert.h"
#include "vb/strings.h"
#include "printing/print_values.h"
#include "records/record_util.h"

namespace oq::printing {

using com::Variant;

namespace {

// A line's quantity; Null or blank is none.
int32_t Quantity(const SavedLine& l) { return QuantityOf(l.columns.at(kLinQuantidade)); }

}  // namespace

Offsets PageOffsets() { return {mdl_Data::gLeftX, mdl_Data::gTopY}; }

CheckedGuide CheckGuide(const com::Ref<ado::Connection>& conn, int32_t nReq) {
    CheckedGuide c;
    c.guide = ReadSavedGuide(conn, nReq, true);
    const std::string guide = "A guia " + std::to_string(nReq);
    // The lines are checked before the header, so a guide with neither reports the missing lines.
    if (c.guide.lines.empty()) com::Raise(com::err::InvalidCall, guide + " não tem linhas: não há nada a imprimir.");
    if (c.guide.header.empty())
        com::Raise(com::err::InvalidCall, guide + " não tem cabeçalho: o seu cliente ou contrato não existe.");
    c.layout = LayOutSaved(c.guide);
    c.data = SavedPageData(c.guide, c.layout);
    // There is one slot per page, the same count as the symbol data, and each starts at zero.
    c.pageQuantity.assign(c.data.size(), 0);
    for (size_t i = 0; i < c.guide.lines.size(); ++i) {
        const int32_t q = Quantity(c.guide.lines[i]);
        // A line counts on the page where it ends (endPage, 1-based). For example, a line running
        // from page 1 onto page 2 adds to pageQuantity[1]. Both sums raise 6 when they pass 32
        // bits.
        AddQuantity(c.pageQuantity.at(static_cast<size_t>(c.layout.plan.lines[i].endPage - 1)), q);
        AddQuantity(c.guideQuantity, q);
    }
    return c;
}

SymbolSettings StoredSymbolSettings() {
    com::Ref<cls_Parametro> par = com::MakeRef<cls_Parametro>();
    return ReadSymbolSettings(par->VCod2DFonteSize, par->vCod2DRatio, par->vCod2DNColunas, par->vCod2DNLinhas,
                              par->vCod2DErroLevel, par->vCod2DPDFMode, par->vCod2DTruncated, par->vCod2DApplyTilde,
                              FlagRule::TrueText);
}

ReadyCopy PrepareCopy(const com::Ref<ado::Connection>& conn, int32_t nReq) {
    ReadyCopy r;
    r.checked = CheckGuide(conn, nReq);
    r.settings = StoredSymbolSettings();
    // The encoding runs at once, inside NamedField, so an encoding error names its page ("Página
    // 3" for index 2). page is captured by reference safely because the lambda runs within the
    // iteration.
    for (size_t page = 0; page < r.checked.data.size(); ++page)
        r.symbols.push_back(NamedField("Página " + std::to_string(page + 1), "código de barras",
                                       [&] { return EncodeSymbol(r.checked.data[page], r.settings); }));
    return r;
}

// ---------------------------------------------------------------- the pages

SavedCopyRun::SavedCopyRun(cls_Impressao& imp, PrinterRef& printer, const ReadyCopy& copy, PageParts parts,
                           std::string nDoc)
    : CopyRun(printer, std::move(parts), copy.checked.layout.plan.pages),
      imp_(imp),
      copy_(copy),
      nDoc_(std::move(nDoc)) {}

void SavedCopyRun::PrintLine(size_t i) {
    const SavedLine& l = copy_.checked.guide.lines[i];
    const LinePlace& at = copy_.checked.layout.plan.lines[i];
    // Starts a new page first when the layout moved this line or its first row does not fit.
    BreakBeforeLine(at.rows.front(), at.moved);
    std::string c[13];
    // The 13 cells are columns kLinZona to kLinAmbito, so N_Req and N_Linha are not printed.
    for (int k = 0; k < 13; ++k) {
        // A value the record does not carry (KM_Trivaxo) may be missing;
        // the record's values were checked before.
        const Variant& v = l.columns.at(static_cast<size_t>(k));
        c[k] = oq::TextOrEmpty(v);
    }
    // The format cell is replaced by Format(), so a C07 line of format "07" prints "01", as its
    // record encodes it.
    c[kLinFormato] = l.Format();
    int32_t y = RowMm(at.rows.front().row);
    imp_.PrintaParteDetail(printerRef_, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
                           c[12], y);
    // The services must be held before the rows print. EndPage clears them on a page break, so
    // they are held again when a service row starts a new page.
    HoldServices(l);
    const auto& rows = copy_.checked.layout.rows[i];
    for (size_t k = 0; k < rows.size(); ++k) {
        if (BreakBeforeServiceRow(at.rows[k])) HoldServices(l);
        PrintServiceRow(l, rows[k], at.rows[k]);
    }
    ClearServices();
}

void SavedCopyRun::PrintServiceRow(const SavedLine& l, const std::vector<size_t>& row, const RowPlace& at) {
    std::vector<std::string> codes;
    for (size_t s : row) codes.push_back(vb::CStr(l.services[s].code));
    // All services of a row share one amount, so the amount is read from the row's last service.
    // The single code passed is also the last one; codeList carries all of them.
    const std::string value = vb::CStr(l.services[row.back()].value);
    Variant codeList = SlotList(codes), valueList = SlotList({value});
    Variant one(int32_t{1}), n(static_cast<int32_t>(codes.size()));
    std::string code = codes.back(), amount = value;
    int32_t rowY = RowMm(at.row);
    imp_.PrintaSEParteDetail(printerRef_, code, amount, rowY, valueList, one, n, codeList);
}

void SavedCopyRun::EndPage() {
    int32_t page = this->page(), total = this->total();
    const CheckedGuide& c = copy_.checked;
    // The last page shows the whole guide's total instead of its own lines' sum. For example, page
    // 2 of 2 prints guideQuantity, not pageQuantity[1].
    PrintQuantityDigits(p_, PageOffsets(),
                        page == total ? c.guideQuantity : c.pageQuantity.at(static_cast<size_t>(page - 1)));
    imp_.Imprime_NumPaginas(nDoc_, printerRef_, page, total);
    // The page's symbol, encoded before the job began.
    imp_.Trap("PrintCreatedPDF", [&] {
        // symbols is indexed from 0 and pages from 1.
        PrintSymbolLines(p_, copy_.symbols.at(static_cast<size_t>(page - 1)), copy_.settings, mdl_Data::gTopY);
    });
    // Clears the services so that the next page does not carry over the records of the line that
    // was broken here.
    ClearServices();
}

void SavedCopyRun::BlankLastRow() { imp_.Apaga_RegsUltima_linha(printerRef_); }

void SavedCopyRun::HoldServices(const SavedLine& l) {
    imp_.Str_CodBarrasServEsp = SavedCod2DServices(l);
    imp_.Total_Se_CodBarras = static_cast<int32_t>(l.services.size());
}

void SavedCopyRun::ClearServices() {
    imp_.Total_Se_CodBarras = 0;
    imp_.Str_CodBarrasServEsp.clear();
}

}  // namespace oq::printing
