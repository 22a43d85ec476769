#include "printing/full_page.h"

#include <vector>

#include "com/object.h"
#include "printing/cls_ImpressaoA.h"
#include "printing/guide_layout.h"

namespace oq::printing {

namespace {

using com::Variant;

// The special services on a full page beside each line.
constexpr int32_t kServicesPerLine = 2;

std::string Digits(int width) { return std::string(static_cast<size_t>(width), '9'); }

// The special services of the lines: (line number, code, amount) rows; the
// first of a line with an amount, the others without.
com::Array Services(int32_t lines, int32_t perLine) {
    com::Array a({{0, 3}, {0, lines * perLine}});
    for (int32_t l = 0; l < lines; ++l)
        for (int32_t k = 0; k < perLine; ++k) {
            const int32_t row = l * perLine + k;
            a.at(0, row) = Variant(l + 1);
            a.at(1, row) = Variant(std::string(k < 9 ? "0" : "") + std::to_string(k + 1));
            a.at(2, row) = Variant(k == 0 ? Digits(7) : std::string("0"));
        }
    return a;
}

}  // namespace

std::string FullPageData() {
    com::Array cab({{0, 20}, {0, 1}});
    for (int32_t f = 0; f < 20; ++f) cab.at(f, 0) = Variant(std::string());
    cab.at(1, 0) = Variant(Digits(8));   // third-party code
    cab.at(2, 0) = Variant(Digits(9));   // customer
    cab.at(3, 0) = Variant(Digits(12));  // contract
    cab.at(11, 0) = Variant(std::string("1"));  // JPP credential flag
    cab.at(12, 0) = Variant(std::string("1"));  // payment
    cab.at(13, 0) = Variant(Digits(7));          // credential (typed)
    cab.at(14, 0) = Variant(Digits(4));          // julian date
    cab.at(17, 0) = Variant(Digits(4));          // annual request number
    cab.at(18, 0) = Variant(Digits(15));         // commitment number (typed)
    cab.at(19, 0) = Variant(std::string("0"));   // access type

    const int32_t lines = kRowsPerPage;
    com::Array guia({{0, 21}, {0, lines}});
    for (int32_t l = 0; l < lines; ++l) {
        for (int32_t f = 0; f < 21; ++f) guia.at(f, l) = Variant(Digits(1));
        guia.at(0, l) = Variant(Digits(2));    // zone
        guia.at(1, l) = Variant(std::string("C13"));  // product
        guia.at(3, l) = Variant(Digits(7));    // quantity
        guia.at(4, l) = Variant(l + 1);        // line number
        guia.at(11, l) = Variant(Digits(6));   // weight step
        guia.at(15, l) = Variant(Digits(4));   // special-rate quantity
        guia.at(17, l) = Variant(Digits(13));  // campaign code (typed)
        guia.at(20, l) = Variant(Digits(9));   // customer reference (typed)
    }
    const Variant arrGuia(std::move(guia));
    const Variant arrServEsp(Services(lines, kServicesPerLine));
    const std::vector<std::string> pages = cls_ImpressaoA::PageData(Variant(std::move(cab)), arrGuia, arrServEsp);
    // One line on each row of one page.
    if (pages.size() != 1) com::Raise(com::err::InvalidCall, "A página completa não coube numa página.");
    return pages.front();
}

}  // namespace oq::printing
