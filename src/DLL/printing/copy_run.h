// One copy of a guide, page by page: what the page loops of both guide
// printers share. A CopyRun counts the pages, starts each on a new sheet
// with its fixed parts, and ends a page where the layout says so: before a
// line that stands on the next page (the page is full, or the line was
// moved off the twelfth row) and inside a line whose rows of special
// services run over the page's end. Each printer's copy class says what
// ending a page prints and how a line prints: GuideCopyRun (guide_copy.h)
// for cls_ImpressaoA, SavedCopyRun (saved_copy.h) for the database-reading
// printer of cls_Impressao.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "printing/guide_layout.h"
#include "printing/page_ink.h"

namespace oq::printing {

class CopyRun {
public:
    using PrinterRef = com::Ref<print::Printer>;

    // Raises 91 when no printer is set.
    CopyRun(PrinterRef& printer, PageParts parts, int32_t total);
    virtual ~CopyRun() = default;
    CopyRun(const CopyRun&) = delete;
    CopyRun& operator=(const CopyRun&) = delete;

    int32_t page() const { return page_; }
    int32_t total() const { return total_; }

    // Starts the next page: a new sheet after the first, its fixed parts in
    // the given order.
    void StartPage(PageOrder order);
    // Ends the page with what the printer prints at a page's end.
    virtual void EndPage() = 0;
    // Ends a page that is full; as any other page unless the printer says more.
    virtual void FinishPage() { EndPage(); }

    // Millimetres from the top of the page to row `row` (from 0): rows lie
    // 6 mm apart from 42 mm down.
    static int32_t RowMm(int32_t row) { return 42 + 6 * row; }

protected:
    // Before a line whose own row stands at `own`: when that is on the next
    // page, this one ends. A line moved off the twelfth row leaves that row
    // blank and begins the next page, header first; otherwise the page is
    // full and the next begins frame first.
    void BreakBeforeLine(const RowPlace& own, bool moved);
    // Before a row of a line's special services standing at `at`: when it
    // is on the next page, the line's services go on over the page's end
    // (this page ends, the next begins header first). Says whether they do.
    bool BreakBeforeServiceRow(const RowPlace& at);

    // The page count has risen; the page's sheet and parts are still to come.
    virtual void PageCounted() {}
    // Blanks the twelfth row (Apaga_RegsUltima_linha).
    virtual void BlankLastRow() = 0;

    PrinterRef& printerRef_;
    print::Printer& p_;

private:
    PageParts parts_;
    int32_t total_;
    int32_t page_ = 0;
};

// The eleven values of a page's header part in the order ImprimeHeaderFooter
// takes them, from columns 1 to 12 of the guide's header (both printers keep
// them there): `column` gives a column's value and `text` its text. The
// third-party code and the fiscal number print "0" when Null; the postal
// code prints as its first four and last three characters with its place.
std::array<std::string, 11> HeaderFields(const std::function<const com::Variant&(int)>& column,
                                         const std::function<std::string(const com::Variant&)>& text);

}  // namespace oq::printing
