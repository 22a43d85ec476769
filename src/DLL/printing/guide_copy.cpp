/*
 * Prints one copy of a guide for cls_ImpressaoA. GuideCopyRun builds a page's symbol header when
 * the page is counted and adds one record for each printed line that is not C25. When the page
 * ends, it passes header, record count and records to PrintCreatedPDF and then empties them.
 * PrintedFormat turns a C07 line's format "07" into "01" for the span of its scope and puts the
 * old value back when it is destroyed. Campaign notes and the quantity total build up over the
 * whole copy, and only PrintQuantityTotal clears the total.
 */
#include "printing/guide_copy.h"

#include "printing/cls_ImpressaoA.h"
#include "printing/cod2d.h"
#include "vb/convert.h"
#include "vb/strings.h"
#include "printing/print_values.h"

namespace oq::printing {

using com::Variant;

namespace {

// A value of the guide's header row, as ImprimeHeaderFooter takes it.
std::string Item(const Variant& cab, int32_t k) { return cab.isArray() ? Text(cab.array().at(k, 0)) : ""; }

}  // namespace

PrintedFormat::PrintedFormat(Variant& arrGuia, int32_t line) : arr_(arrGuia), line_(line) {
    if (Text(arr_.array().at(1, line_)) == "C07" && Text(arr_.array().at(6, line_)) == "07") {
        saved_ = arr_.arrayMut().at(6, line_);
        arr_.arrayMut().at(6, line_) = Variant("01");
        replaced_ = true;
    }
}

PrintedFormat::~PrintedFormat() {
    if (replaced_) arr_.arrayMut().at(6, line_) = saved_;
}

GuideCopyRun::GuideCopyRun(cls_ImpressaoA& imp, const Variant& cab, Variant& guia, PrinterRef& printer,
                           PageParts parts, int32_t total)
    : CopyRun(printer, std::move(parts), total), imp_(imp), cab_(cab), guia_(guia) {
    // Header columns 17, 18 and 10 give the document number, the commitment number and the
    // observations; a header that is not an array yields empty strings.
    nDoc_ = Item(cab, 17);
    nCompromisso_ = Item(cab, 18);
    observacoes_ = Item(cab, 10);
}

void GuideCopyRun::PageCounted() { header_ = Cod2DCabecalho(cab_, page(), total()); }

void GuideCopyRun::EndPage() {
    std::string data = Cod2DData(header_, recordCount_, records_);
    imp_.PrintCreatedPDF(printerRef_, data);
    records_.clear();
    recordCount_ = 0;
}

void GuideCopyRun::FinishPage() {
    PageNumbers();
    imp_.ReimprimirObservacoes(printerRef_, observacoes_ + "\r\n" + notes_);
    EndPage();
}

void GuideCopyRun::PageNumbers() {
    int32_t page = this->page(), total = this->total();
    imp_.Imprime_NumPaginas(nDoc_, printerRef_, page, total, nCompromisso_);
}

void GuideCopyRun::BlankLastRow() { imp_.Apaga_RegsUltima_linha(printerRef_); }

void GuideCopyRun::PrintLine(const LineLayout& l) {
    BreakBeforeLine(l.place, l.moved);
    const int32_t i = l.line;
    // Declared before the cells and the record are made, so both see format "01"; it restores the
    // line's own format when PrintLine returns or raises.
    PrintedFormat format(guia_, i);
    const com::Array& guia = guia_.array();
    auto f = [&](int32_t field) { return Text(guia.at(field, i)); };
    imp_.PrintaParteDetail(printerRef_, f(0), f(1), f(11), f(3), f(2), f(6), f(7), f(8), f(12), f(13), f(14), f(15),
                           f(18), f(19), f(20), RowMm(l.place.row));
    const std::string campaign = f(17);
    // Rows are shown counted from 1: a line on row 0 with campaign "X" adds "Linha 1- X; " to the
    // notes.
    if (!campaign.empty()) notes_ += "Linha " + std::to_string(l.place.row + 1) + "- " + campaign + "; ";
    PageNumbers();

    std::string entries;
    int32_t entryCount = 0;
    // The entries pass through the printing object's put/get pair, so Cod2DLinha below reads them
    // back from there; both are reset at the end so the next line starts empty.
    Cod2DEntries(guia_, i, l.services, entries, entryCount);
    imp_.put_Str_CodBarrasServEsp(entries);
    imp_.put_Total_Se_CodBarras(entryCount);
    // The layout has placed the line already; the count still
    // refuses an amount that is not a number.
    if (l.services.isArray()) imp_.CountSEspeciaisComValor(l.services);

    for (size_t k = 0; k < l.rows.size(); ++k) {
        // A service row placed on the next page ends this one, and the new page gets its page
        // numbers before the row prints.
        if (BreakBeforeServiceRow(l.rowPlaces[k])) PageNumbers();
        PrintServiceRow(l, l.rows[k], l.rowPlaces[k].row);
    }

    if (f(1) != "C25") {  // a C25 line is carried as the entry of the line before it
        records_ += Cod2DLinha(guia_, i, imp_.get_Str_CodBarrasServEsp(), imp_.get_Total_Se_CodBarras());
        ++recordCount_;
    }
    AddQuantity(quantityTotal_, QuantityOf(guia.at(3, i)));
    imp_.put_Str_CodBarrasServEsp({});
    imp_.put_Total_Se_CodBarras(0);
}

void GuideCopyRun::PrintServiceRow(const LineLayout& l, const ServicesRow& row, int32_t at) {
    const com::Array& svc = l.services.array();
    const int32_t last = row.services.back();
    Variant none = Variant::Missing();
    // A single row passes only the last service's code and amount, with Missing lists and zero
    // counts.
    if (row.single) {
        Variant zero(int32_t{0});
        Variant zero2(int32_t{0});
        imp_.PrintaSEParteDetail(printerRef_, Text(svc.at(1, last)), Text(svc.at(2, last)), RowMm(at), none, zero,
                                 zero2, none);
        return;
    }
    std::vector<std::string> codes, values;
    for (int32_t s : row.services) {
        codes.push_back(Text(svc.at(1, s)));
        values.push_back(Text(svc.at(2, s)));
    }
    Variant codeList = SlotList(codes), valueList = SlotList(values);
    const int32_t n = static_cast<int32_t>(codes.size());
    Variant count(n), added(n);
    imp_.PrintaSEParteDetail(printerRef_, Text(svc.at(1, last)), Text(svc.at(2, last)), RowMm(at), valueList, count,
                             added, codeList);
}

void GuideCopyRun::PrintQuantityTotal(const Offsets& o) {
    SetFont(p_, "Arial", 10, true);
    PrintQuantityDigits(p_, o, quantityTotal_);
    quantityTotal_ = 0;
}

}  // namespace oq::printing
