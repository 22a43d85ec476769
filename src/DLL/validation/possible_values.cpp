/*
 * Answers which values remain possible for the next field of a product line, given the fields
 * already chosen, by reading one table per level of the index. Every public lookup is one fixed
 * Lookup description passed to Run: the compared elements with product first, how the weight
 * bounds apply, and how each matching row is listed. Run narrows to the rows of the product
 * through byProduct, filters them by the other compared elements and the weight, and builds an
 * array of code and text per match. It answers Empty when nothing matches and the int16 value -1
 * when the table or a needed weight bound cannot be used.
 */
#include "validation/possible_values.h"

#include <utility>
#include <vector>

#include "vb/convert.h"

using com::Variant;

namespace validation {

namespace {

// How Run applies the weight to each row that passes the element comparison.
enum class WeightRule {
    None,     // the zone and weight-step lookups
    Speed,    // general, but only the lower bound (inclusive) for C38 and C10
    General,  // min < weight <= max; a bound anywhere that is not a number fails the lookup
};

// What Run lists for each matching row, as its (first, second) pair.
enum class Listing {
    Designation,   // the code and DESIGNACAO
    Bounds,        // CESCALAOMIN and CESCALAOMAX
    NumericZero,   // the code, and "Vazio" when it reads as the number 0
    TextZero,      // the code, and "Vazio" when it is the text "0"
    PreTreatment,  // "1"/"Seleccionar" for TRUE, else "0"/"Não Seleccionar"
};

// Static description of one lookup; compared and the values passed to Run must have the same
// length and order.
struct Lookup {
    PossibleLevel level;
    std::vector<const char*> compared;  // CODPRODUTO first
    WeightRule weight;
    const char* code;                   // the listed code element
    Listing listing;
};

// A missing element reads as Empty rather than as an empty string.
Variant Cell(const XmlRow& row, const char* element) {
    const std::string* v = row.Find(element);
    return v ? Variant(*v) : Variant();
}

// A missing code counts as zero, so the row shows "Vazio", as does any code that reads as the
// number 0.
bool FormatIsZero(const std::string* code) {
    if (!code) return true;
    try {
        return vb::CDbl(Variant(*code)) == 0;
    } catch (...) {
        return false;  // a code that is not a number keeps its designation
    }
}

std::pair<Variant, Variant> Listed(const Lookup& lookup, const XmlRow& row) {
    switch (lookup.listing) {
        case Listing::Designation: return {Cell(row, lookup.code), Cell(row, "DESIGNACAO")};
        case Listing::Bounds: return {Cell(row, "CESCALAOMIN"), Cell(row, "CESCALAOMAX")};
        case Listing::NumericZero:
            return {Cell(row, lookup.code),
                    FormatIsZero(row.Find(lookup.code)) ? Variant("Vazio") : Cell(row, "DESIGNACAO")};
        case Listing::TextZero:
            // Only the exact text "0" becomes "Vazio"; "00" keeps its designation.
            return {Cell(row, lookup.code),
                    row.Text(lookup.code) == "0" ? Variant("Vazio") : Cell(row, "DESIGNACAO")};
        case Listing::PreTreatment:
            // Any value other than the exact text TRUE, a missing one included, lists as not
            // selected.
            if (row.Text("PRETRATAMENTO") == "TRUE") return {Variant("1"), Variant("Seleccionar")};
            return {Variant("0"), Variant("Não Seleccionar")};
    }
    return {};
}

// The walk every lookup shares; `values` line up with `lookup.compared`.
Variant Run(const PV& ix, const Lookup& lookup, const std::vector<std::string>& values, int32_t weight) {
    const PossibleValuesTable& table = ix.Table(lookup.level);
    // An unreadable table answers -1 as an int16, distinct from the Empty that means no match.
    if (!table.readable) return Variant(int16_t{-1});
    // For General lookups one bad bound anywhere in the table fails the whole lookup, even when
    // the bad row belongs to another product.
    if (lookup.weight == WeightRule::General && table.anyBadBound) return Variant(int16_t{-1});

    // values[0] is always the product; byProduct gives the row positions of that product, so rows
    // of other products are never compared.
    auto group = table.byProduct.find(values[0]);
    if (group == table.byProduct.end()) return Variant();
    // C38 and C10 use only the lower bound, and only in the speed lookup.
    const bool lowerOnly = values[0] == "C38" || values[0] == "C10";

    std::vector<std::pair<Variant, Variant>> found;
    for (size_t at : group->second) {
        const PossibleValuesTable::Row& row = table.rows[at];
        bool match = true;
        // Elements after the product are compared as exact text, in the order of lookup.compared.
        for (size_t i = 1; i < lookup.compared.size() && match; ++i)
            match = row.cells.Text(lookup.compared[i]) == values[i];
        if (!match) continue;
        // Example for C38 with a row min of 50: weight 50 is kept here, since 50 <= 50, while the
        // General rule below needs 50 < weight and skips that row.
        if (lookup.weight == WeightRule::Speed && lowerOnly) {
            if (!row.min) return Variant(int16_t{-1});
            if (!(*row.min <= weight)) continue;
        } else if (lookup.weight != WeightRule::None) {
            // A matching row without both bounds fails the whole lookup with -1, even if earlier
            // rows already matched.
            if (!row.min || !row.max) return Variant(int16_t{-1});
            // The lower bound is exclusive and the upper inclusive: with bounds 50 and 100,
            // weights 51 to 100 match.
            if (!(*row.min < weight && *row.max >= weight)) continue;
        }
        found.push_back(Listed(lookup, row.cells));
    }
    if (found.empty()) return Variant();
    // Field 0 of each column takes the first listed value and field 1 the second, one column per
    // match in row order.
    com::Array list({{0, 2}, {0, static_cast<int32_t>(found.size())}});
    for (size_t k = 0; k < found.size(); ++k) {
        list.at(0, static_cast<int32_t>(k)) = std::move(found[k].first);
        list.at(1, static_cast<int32_t>(k)) = std::move(found[k].second);
    }
    return Variant(std::move(list));
}

// Element names shared by the lookup descriptions below.
const char* const P = "CODPRODUTO";
const char* const Z = "CODZTAXACAO";
const char* const V = "CODVELOCIDADE";
const char* const F = "CODFORMATO";
const char* const T = "PRETRATAMENTO";

}  // namespace

Variant GetValoresPossiveisZona(const PV& ix, const std::string& product) {
    // Each description is a function-local static, built once on first call; the zone lookup
    // ignores the weight.
    static const Lookup l{PossibleLevel::Zona, {P}, WeightRule::None, Z, Listing::Designation};
    return Run(ix, l, {product}, 0);
}

Variant GetValoresPossiveisPeso(const PV& ix, const std::string& product, const std::string& zone) {
    // The code element is unused because Bounds lists the bound elements directly; the weight
    // plays no part since this lookup returns the bounds themselves.
    static const Lookup l{PossibleLevel::Peso, {P, Z}, WeightRule::None, "", Listing::Bounds};
    return Run(ix, l, {product, zone}, 0);
}

Variant GetValoresPossiveisVelocidade(const PV& ix, const std::string& product, const std::string& zone,
                                      int32_t weight) {
    static const Lookup l{PossibleLevel::Velocidade, {P, Z}, WeightRule::Speed, V, Listing::Designation};
    return Run(ix, l, {product, zone}, weight);
}

Variant GetValoresPossiveisFormato(const PV& ix, const std::string& product, const std::string& zone,
                                   const std::string& speed, int32_t weight) {
    // Formats list "Vazio" for a code that reads as 0, and the General weight rule applies.
    static const Lookup l{PossibleLevel::Formato, {P, Z, V}, WeightRule::General, F, Listing::NumericZero};
    return Run(ix, l, {product, zone, speed}, weight);
}

Variant GetValoresPossiveisPreTratamento(const PV& ix, const std::string& product, const std::string& zone,
                                         const std::string& speed, const std::string& format, int32_t weight) {
    // Pre-treatment compares up to format and lists the fixed yes/no pair instead of a code.
    static const Lookup l{PossibleLevel::PreTratamento, {P, Z, V, F}, WeightRule::General, T, Listing::PreTreatment};
    return Run(ix, l, {product, zone, speed, format}, weight);
}

Variant GetValoresPossiveisDesconto(const PV& ix, const std::string& product, const std::string& zone,
                                    const std::string& speed, const std::string& format,
                                    const std::string& preTreatment, int32_t weight) {
    static const Lookup l{PossibleLevel::Desconto, {P, Z, V, F, T}, WeightRule::General, "CODDESCONTO",
                          Listing::TextZero};
    // Discount, scope, sampling and services list "Vazio" only for the exact text "0".
    return Run(ix, l, {product, zone, speed, format, preTreatment}, weight);
}

Variant GetValoresPossiveisAmbitoDist(const PV& ix, const std::string& product, const std::string& zone,
                                      const std::string& speed, const std::string& format,
                                      const std::string& preTreatment, int32_t weight) {
    static const Lookup l{PossibleLevel::AmbitoDist, {P, Z, V, F, T}, WeightRule::General, "CODAMBITODIST",
                          Listing::TextZero};
    return Run(ix, l, {product, zone, speed, format, preTreatment}, weight);
}

Variant GetValoresPossiveisEntregaSampling(const PV& ix, const std::string& product, const std::string& zone,
                                           const std::string& speed, const std::string& format,
                                           const std::string& preTreatment, const std::string& scope,
                                           int32_t weight) {
    // The sampling lookup compares CODAMBITODIST, so its sixth value is the scope, not the
    // discount.
    static const Lookup l{PossibleLevel::EntregaSampling, {P, Z, V, F, T, "CODAMBITODIST"}, WeightRule::General,
                          "CODENTREGASAMPLING", Listing::TextZero};
    return Run(ix, l, {product, zone, speed, format, preTreatment, scope}, weight);
}

Variant GetValoresPossiveisServEsp(const PV& ix, const std::string& product, const std::string& zone,
                                   const std::string& speed, const std::string& format,
                                   const std::string& preTreatment, const std::string& discount, int32_t weight) {
    // The services lookup takes the discount as its sixth value, compared under CODDESCONTO.
    static const Lookup l{PossibleLevel::ServicosEspeciais, {P, Z, V, F, T, "CODDESCONTO"}, WeightRule::General,
                          "CODSERVICOE", Listing::TextZero};
    return Run(ix, l, {product, zone, speed, format, preTreatment, discount}, weight);
}

}  // namespace validation
