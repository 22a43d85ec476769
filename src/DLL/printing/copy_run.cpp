/*
 * Holds the page steps both guide printers share. Each page is counted before its sheet and fixed
 * parts are drawn, and a page ends before a line, or a row of a line's special services, that the
 * layout places on a later page.
 */
#include "printing/copy_run.h"

#include "vb/strings.h"

namespace oq::printing {

CopyRun::CopyRun(PrinterRef& printer, PageParts parts, int32_t total)
    : printerRef_(printer), p_(Use(printer)), parts_(std::move(parts)), total_(total) {}

void CopyRun::StartPage(PageOrder order) {
    // The count rises before PageCounted, so a printer's hook already sees the new page's number;
    // the first page draws on the sheet already open, and only later pages call NewPage.
    ++page_;
    PageCounted();
    if (page_ > 1) p_.NewPage();
    parts_.Draw(order);
}

void CopyRun::BreakBeforeLine(const RowPlace& own, bool moved) {
    if (own.page == page_) return;
    if (moved) {
        // The line does not fit the twelfth row: the page ends without it
        // and the line begins the next one.
        BlankLastRow();
        EndPage();
        StartPage(PageOrder::HeaderFirst);
    } else {
        FinishPage();
        StartPage(PageOrder::FrameFirst);
    }
}

bool CopyRun::BreakBeforeServiceRow(const RowPlace& at) {
    if (at.page == page_) return false;
    EndPage();
    StartPage(PageOrder::HeaderFirst);
    return true;
}

std::array<std::string, 11> HeaderFields(const std::function<const com::Variant&(int)>& column,
                                         const std::function<std::string(const com::Variant&)>& text) {
    auto item = [&](int k) { return text(column(k)); };
    auto itemOrZero = [&](int k) {
        const com::Variant& v = column(k);
        return v.isNull() ? std::string("0") : text(v);
    };
    const std::string postal = item(8);
    // A postal code "1234567" with place "Lisboa" prints as "1234 - 567 Lisboa".
    return {itemOrZero(1), item(2), item(3), item(4), item(5), itemOrZero(6), item(7),
            vb::Left(postal, 4) + " - " + vb::Right(postal, 3) + " " + item(9), item(10), item(11), item(12)};
}

}  // namespace oq::printing
