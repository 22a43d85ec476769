/*
 * Works out the page and row on which each product line of a guide stands, and where each row of
 * its special services stands. LayOut fetches every line's services from one ServicesIndex built
 * from arrServEsp and groups them with GroupServices. It passes only the row counts to PlaceLines,
 * which returns its plan in the same order, so plan entry i belongs to layout line i.
 */
#include "printing/guide_layout.h"

#include <algorithm>
#include <unordered_map>

#include "com/object.h"
#include "vb/convert.h"

namespace oq::printing {

using com::Variant;

bool HasAmount(const Variant& value) { return vb::CDbl(value.deref()) != 0; }

// Walks the service columns in order; a row closes at three services, or when a second amount
// arrives. Amounts 0, 5, 7, 0 give rows {0, 1} and {2, 3}: column 2 opens a row marked single, but
// column 3 joins it, so the final pass clears the mark.
std::vector<ServicesRow> GroupServices(const Variant& services) {
    std::vector<ServicesRow> rows;
    const Variant& s = services.deref();
    if (!s.isArray()) return rows;
    const com::Array& a = s.array();
    bool rowHasAmount = false;
    for (int32_t j = a.LBound(2); j <= a.UBound(2); ++j) {
        const bool amount = HasAmount(a.at(2, j));
        if (rows.empty() || rows.back().services.size() == 3) {
            rows.push_back({});
            rowHasAmount = false;
        } else if (amount && rowHasAmount) {
            rows.push_back({});
            rows.back().single = true;
            rowHasAmount = false;
        }
        rows.back().services.push_back(j);
        rowHasAmount = rowHasAmount || amount;
    }
    for (ServicesRow& r : rows)
        if (r.services.size() != 1) r.single = false;
    return rows;
}

ServicesIndex::ServicesIndex(const Variant& arrServEsp) : all_(arrServEsp.deref()) {
    // As getArrServEspByLinha: a line number that is not a number anywhere in
    // the array leaves every line without services.
    try {
        if (!all_.isArray() || all_.array().dims() != 2) return;
        const com::Array& a = all_.array();
        for (int32_t row = a.LBound(2); row <= a.UBound(2); ++row)
            rows_[vb::CDbl(a.at(a.LBound(1), row))].push_back(row);
        usable_ = true;
    } catch (...) {
        rows_.clear();
    }
}

// Copies the first three fields of each matching column into a fresh array whose columns count
// from 0 in the index's order; any failure gives Empty, as an unknown line number does.
Variant ServicesIndex::For(int32_t lineNumber) const {
    if (!usable_) return Variant();
    auto it = rows_.find(static_cast<double>(lineNumber));
    if (it == rows_.end()) return Variant();
    try {
        const com::Array& a = all_.array();
        const int32_t f0 = a.LBound(1);
        com::Array out({{0, 3}, {0, static_cast<int32_t>(it->second.size())}});
        int32_t k = 0;
        for (int32_t row : it->second) {
            out.at(0, k) = a.at(f0, row);
            out.at(1, k) = a.at(f0 + 1, row);
            out.at(2, k) = a.at(f0 + 2, row);
            ++k;
        }
        return Variant(std::move(out));
    } catch (...) {
        return Variant();
    }
}

PagePlan PlaceLines(const std::vector<LineNeed>& needs) {
    PagePlan plan;
    if (needs.empty()) return plan;
    int32_t page = 1;
    int32_t used = 0;  // rows used on the page
    plan.rowsUsed.push_back(0);
    auto nextPage = [&] {
        ++page;
        used = 0;
        plan.rowsUsed.push_back(0);
    };
    for (const LineNeed& need : needs) {
        LinePlace l;
        const int32_t rows = std::max<int32_t>(1, need.rows);
        // With used at 11 and leavesLastRow set, a two-row line takes rows 0 and 1 of the next
        // page and is marked moved.
        if (used == kRowsPerPage) {
            nextPage();
        } else if (used == kRowsPerPage - 1 && need.leavesLastRow) {
            nextPage();
            l.moved = true;
        }
        // With used at 10 and three rows, the rows go to (p, 10), (p, 11) and (p + 1, 0), endPage
        // is p + 1, and the next line starts on row 1.
        for (int32_t k = 0; k < rows; ++k) {
            if (k > 0 && used == kRowsPerPage) nextPage();
            l.rows.push_back({page, used});
            ++used;
            plan.rowsUsed.back() = used;
        }
        l.endPage = page;
        plan.lines.push_back(std::move(l));
    }
    plan.pages = page;
    return plan;
}

GuideLayout LayOut(const Variant& arrGuia, const Variant& arrServEsp) {
    const Variant& g = arrGuia.deref();
    if (!g.isArray()) com::Raise(com::err::TypeMismatch);
    const com::Array& a = g.array();
    GuideLayout layout;
    const int32_t last = a.UBound(2);
    if (last < a.LBound(2)) return layout;
    const ServicesIndex index(arrServEsp);
    std::vector<LineNeed> needs;
    for (int32_t i = a.LBound(2); i <= last; ++i) {
        LineLayout l;
        l.line = i;
        l.services = index.For(vb::CLng(a.at(4, i)));
        l.rows = GroupServices(l.services);
        // The line's own row shares a row with its first services row, so two services rows need
        // two rows in all.
        const int32_t need = std::max<int32_t>(1, static_cast<int32_t>(l.rows.size()));
        needs.push_back({need, need > 1});
        layout.lines.push_back(std::move(l));
    }
    const PagePlan plan = PlaceLines(needs);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        LineLayout& l = layout.lines[i];
        const LinePlace& at = plan.lines[i];
        l.moved = at.moved;
        l.place = at.rows.front();
        // A line without services has one placed row in the plan but gets no rowPlaces; place
        // still finds it, because every plan entry holds at least one row.
        l.rowPlaces.assign(at.rows.begin(), at.rows.begin() + static_cast<std::ptrdiff_t>(l.rows.size()));
        l.endPage = at.endPage;
    }
    layout.pages = plan.pages;
    return layout;
}

}  // namespace oq::printing
