// One copy of a saved guide as the database-reading printer of
// cls_Impressao prints it: the guide read and checked, and every page's
// symbol encoded, before any page starts (PrepareCopy); then the pages,
// line by line (SavedCopyRun, on the page steps of copy_run.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "printing/copy_run.h"
#include "printing/saved_guide.h"

class cls_Impressao;

namespace oq::printing {

// The page offsets of the copy being printed (mdl_Data).
Offsets PageOffsets();

// The guide that the printer prints: read, laid out, every page's symbol
// data made, and the quantities summed.
struct CheckedGuide {
    SavedGuide guide;
    SavedLayout layout;
    std::vector<std::string> data;
    std::vector<int32_t> pageQuantity;  // per page: its lines' quantities (a line counts where it ends)
    int32_t guideQuantity = 0;          // all lines' quantities, printed on the last page
};

// Reads and checks the saved guide nReq; raises what would stop the print
// (no lines, no header row, a value that does not fit its field, more than
// 99 pages, a quantity total beyond 32 bits).
CheckedGuide CheckGuide(const com::Ref<ado::Connection>& conn, int32_t nReq);

// The symbol settings of the stored print parameters (Tbl_Parametro).
SymbolSettings StoredSymbolSettings();

// All a copy needs before its first page: the checked guide and every
// page's symbol encoded with the stored settings.
struct ReadyCopy {
    CheckedGuide checked;
    SymbolSettings settings;
    std::vector<std::string> symbols;
};
// Raises as CheckGuide does, and names the page whose symbol cannot be encoded.
ReadyCopy PrepareCopy(const com::Ref<ado::Connection>& conn, int32_t nReq);

class SavedCopyRun : public CopyRun {
public:
    // `nDoc` is the document number printed on every page.
    SavedCopyRun(cls_Impressao& imp, PrinterRef& printer, const ReadyCopy& copy, PageParts parts, std::string nDoc);

    // Line i of the guide: its cells, then its rows of special services,
    // each where the layout placed it.
    void PrintLine(size_t i);
    // Ends the page: its quantity (on the last page the guide's, under its
    // "Total : "), its numbers and its symbol.
    void EndPage() override;

private:
    void BlankLastRow() override;
    // The line's services part of its record, for the printing object's
    // Str_CodBarrasServEsp and Total_Se_CodBarras.
    void HoldServices(const SavedLine& l);
    void ClearServices();
    // One row of a line's services: its codes, and its one amount (all
    // services of a row have the same).
    void PrintServiceRow(const SavedLine& l, const std::vector<size_t>& row, const RowPlace& at);

    cls_Impressao& imp_;
    const ReadyCopy& copy_;
    std::string nDoc_;
};

}  // namespace oq::printing
