// One copy of the guide that the guide form hands to cls_ImpressaoA, page
// by page (GuideCopyRun, on the page steps of copy_run.h), and the format a
// line prints and encodes (PrintedFormat).
#pragma once

#include <cstdint>
#include <string>

#include "com/variant.h"
#include "printing/copy_run.h"

class cls_ImpressaoA;

namespace oq::printing {

// While it lives, a C07 line of format "07" has format "01" in arrGuia: the
// format it prints and encodes. The line's own format comes back when it
// ends, also after an error.
class PrintedFormat {
public:
    PrintedFormat(com::Variant& arrGuia, int32_t line);
    ~PrintedFormat();
    PrintedFormat(const PrintedFormat&) = delete;
    PrintedFormat& operator=(const PrintedFormat&) = delete;

private:
    com::Variant& arr_;
    int32_t line_;
    com::Variant saved_;
    bool replaced_ = false;
};

class GuideCopyRun : public CopyRun {
public:
    // `cab` and `guia` are the printing object's own arrays: a line's format
    // is replaced in place while the line prints.
    GuideCopyRun(cls_ImpressaoA& imp, const com::Variant& cab, com::Variant& guia, PrinterRef& printer,
                 PageParts parts, int32_t total);

    // One product line: its cells, its rows of special services and its
    // record in the page's symbol, each where the layout placed it.
    void PrintLine(const LineLayout& l);
    // Ends the page with its symbol.
    void EndPage() override;
    // Ends a page that is complete: page numbers and the observations with
    // the campaign notes, then the symbol.
    void FinishPage() override;
    // The guide's quantity total on the last page, one digit per cell from the right.
    void PrintQuantityTotal(const Offsets& o);

private:
    // The new page's symbol header.
    void PageCounted() override;
    void BlankLastRow() override;
    void PageNumbers();
    // One row of a line's special services: a lone amount in the single
    // form, else the row's codes and amounts as lists.
    void PrintServiceRow(const LineLayout& l, const ServicesRow& row, int32_t at);

    cls_ImpressaoA& imp_;
    const com::Variant& cab_;
    com::Variant& guia_;
    std::string nDoc_, nCompromisso_, observacoes_;
    std::string header_;   // the current page's symbol header
    std::string records_;  // its line records
    int32_t recordCount_ = 0;
    std::string notes_;    // campaign notes of the copy
    int32_t quantityTotal_ = 0;
};

}  // namespace oq::printing
