// Where every product line and every row of its special services stands on
// the printed pages of one copy. The page count printed on the pages and in
// their symbols and the pages the driver prints come from this one layout.
//
// A page has 12 rows. A line takes one row for its cells; its special
// services stand in rows of at most three codes and at most one amount
// (a fourth service, or a second one with an amount, begins a new row), the
// first of them beside the line's own row, the others on the rows below.
// The next line follows on the row after the line's last one.
//
// A line that would stand on the twelfth row but needs more than one row is
// moved whole to the next page. A line higher up whose rows run past the
// twelfth continues on the next page from its first row.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "com/variant.h"

namespace oq::printing {

inline constexpr int32_t kRowsPerPage = 12;

// One row of special services: columns of the line's services array.
struct ServicesRow {
    std::vector<int32_t> services;
    // A lone amount that begins a row because the row before already had
    // one: printed in the single form (code at 126 mm), not as a list.
    bool single = false;
};

struct RowPlace {
    int32_t page = 0;  // from 1
    int32_t row = 0;   // from 0
};

struct LineLayout {
    int32_t line = 0;              // column of arrGuia
    com::Variant services;         // the line's service rows (3 x k) or Empty
    std::vector<ServicesRow> rows;  // empty when the line has no services
    bool moved = false;             // begins a new page: it did not fit the twelfth row
    RowPlace place;                 // the line's own row
    std::vector<RowPlace> rowPlaces;  // one per services row
    int32_t endPage = 0;            // the page its last row stands on
};

struct GuideLayout {
    int32_t pages = 0;
    std::vector<LineLayout> lines;
};

// Whether an amount counts as one: any number but 0 (Empty is 0). A text
// that is not a number raises 13.
bool HasAmount(const com::Variant& value);

// The services rows of one line's services (3 x k, or Empty: none).
std::vector<ServicesRow> GroupServices(const com::Variant& services);

// The special services of every line number at once, each as
// GlobalXML::getArrServEspByLinha gives them.
class ServicesIndex {
public:
    explicit ServicesIndex(const com::Variant& arrServEsp);
    com::Variant For(int32_t lineNumber) const;

private:
    com::Variant all_;
    bool usable_ = false;
    std::unordered_map<double, std::vector<int32_t>> rows_;  // line number: rows of arrServEsp, in order
};

// Lays the guide out. Raises 13 when arrGuia is not an array, and the
// conversion's error for a line number or an amount that is not a number.
GuideLayout LayOut(const com::Variant& arrGuia, const com::Variant& arrServEsp);

// ---------------------------------------------------------------- placing rows on pages

// What a line needs: its rows (at least 1: its own row and one more per
// further row of services), and whether it leaves a page on which it would
// stand on the twelfth row.
struct LineNeed {
    int32_t rows = 1;
    bool leavesLastRow = false;
};

struct LinePlace {
    bool moved = false;           // begins a new page: it did not fit the twelfth row
    std::vector<RowPlace> rows;   // one per row it needs; rows[0] is the line's own row
    int32_t endPage = 0;          // the page its last row stands on
};

struct PagePlan {
    int32_t pages = 0;
    std::vector<LinePlace> lines;
    std::vector<int32_t> rowsUsed;  // per page (index page - 1): rows taken on it
};

// Places the lines one after the other: a line follows on the row after the
// last row of the line before; a full page ends before the next line; a line
// that would stand on the twelfth row and leaves it (need.leavesLastRow)
// begins the next page; a line's rows that run past the twelfth go on from
// the next page's first row.
PagePlan PlaceLines(const std::vector<LineNeed>& needs);

}  // namespace oq::printing
