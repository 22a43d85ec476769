/*
 * Checks a whole loaded guide, its product lines and header, against fixed business rules and
 * reports the first rule broken as a failure result. Each rule is a small predicate over the line
 * array laid out as (field, row). Zone, product, speed and quantity come from fields 0 to 3, and
 * the access type from field 19 of row 0 of the header. CheckGuide calls the predicates in a fixed
 * order and gives each its own code and text. Errors inside a predicate are caught there and
 * turned into its answer, and TextOf is the shared reader that turns any element into text.
 */
#include "validation/guide_check.h"

#include <initializer_list>

#include "validation/val_result.h"
#include "vb/convert.h"
#include "vb/strings.h"

using com::Variant;

namespace validation {

namespace {

// Fields of a product line.
constexpr int32_t kZone = 0, kProduct = 1, kSpeed = 2, kQuantity = 3;
// Field of the header: the customer's access type.
constexpr int32_t kAccessType = 19;

// The lines of the guide; nullptr when none was loaded.
const com::Array* Lines(const Variant& arrGuia) {
    // Follows a by-reference Variant to its value before testing for an array, so a Variant
    // holding a reference still finds the lines; an Empty field gives nullptr.
    const Variant& v = arrGuia.deref();
    return v.isArray() ? &v.array() : nullptr;
}

// Exact, case-sensitive text comparison against each listed code; an empty set never matches.
bool InSet(const std::string& value, std::initializer_list<const char*> set) {
    for (const char* s : set)
        if (value == s) return true;
    return false;
}

// The minimum rule over the lines that `take` selects: False exactly when
// such a line exists and their quantities total 0 to minimum - 1. Any
// failure (a quantity that is not a number, a total beyond 32 bits) is False.
template <class Take>
bool MinimumRule(const Variant& arrGuia, int32_t minimum, Take take) {
    try {
        const com::Array* a = Lines(arrGuia);
        // With no lines loaded there is nothing to count and the rule passes.
        if (!a) return true;
        int32_t total = 0;
        bool found = false;
        // Walks dimension 2, the rows, with inclusive bounds; dimension 1 holds the fields.
        for (int32_t row = a->LBound(2); row <= a->UBound(2); ++row) {
            if (!take(*a, row)) continue;
            // The sum is formed in double and converted back with CLng, so a total out of 32-bit
            // range raises in the conversion and lands in the catch, as does a quantity CDbl
            // cannot read.
            total = vb::CLng(Variant(static_cast<double>(total) + vb::CDbl(a->at(kQuantity, row))));
            found = true;
        }
        // Example with minimum 250: C03 lines of 100 and 120 total 220, which lies in 0 to 249, so
        // False; a total of 250, a negative total, or no selected line gives True.
        return !(found && total >= 0 && total <= minimum - 1);
    } catch (...) {
        return false;
    }
}

bool ValMinimoObjectos(const Variant& arrGuia, const std::string& product, int32_t minimum) {
    return MinimumRule(arrGuia, minimum,
                       [&](const com::Array& a, int32_t row) { return TextOf(a, kProduct, row) == product; });
}

bool ValMinimoObjectosNacional(const Variant& arrGuia, const std::string& product, int32_t minimum) {
    return MinimumRule(arrGuia, minimum, [&](const com::Array& a, int32_t row) {
        // Zones 01, 33 and 34 form the national set; lines of the product in other zones are left
        // out of the total.
        return TextOf(a, kProduct, row) == product && InSet(TextOf(a, kZone, row), {"01", "33", "34"});
    });
}

bool ValMinimoObjectosInternacional(const Variant& arrGuia, const std::string& product, int32_t minimum) {
    return MinimumRule(arrGuia, minimum, [&](const com::Array& a, int32_t row) {
        // The international set is zones 02, 05, 42, 44 and 45; a C07 line in any other zone
        // counts in neither C07 rule.
        return TextOf(a, kProduct, row) == product && InSet(TextOf(a, kZone, row), {"02", "05", "42", "44", "45"});
    });
}

bool ExisteProdutoZonaNacional(const Variant& arrGuia, const std::string& product) {
    try {
        const com::Array* a = Lines(arrGuia);
        if (!a) return false;
        for (int32_t row = a->LBound(2); row <= a->UBound(2); ++row)
            if (TextOf(*a, kProduct, row) == product && TextOf(*a, kZone, row) == "01") return true;
        return false;
    } catch (...) {
        return false;
    }
}

// The minimum applies to every zone, but only when a line of the product
// is in zone "01".
bool ValMinimoObjectosSeNacional(const Variant& arrGuia, const std::string& product, int32_t minimum) {
    if (!ExisteProdutoZonaNacional(arrGuia, product)) return true;
    return ValMinimoObjectos(arrGuia, product, minimum);
}

// The access type of the header as a number (Empty counts as 0); raises
// when no header was loaded or the value is not a number.
double AccessType(const Variant& arrCabecalho) {
    const Variant& v = arrCabecalho.deref();
    // With no header loaded this raises; both access rules catch it and answer False, so
    // CheckGuide stops at -15.
    if (!v.isArray()) com::Raise(com::err::TypeMismatch);
    return vb::CDbl(v.array().at(kAccessType, 0));
}

bool StartsWithP(const com::Array& a, int32_t row) { return vb::Left(TextOf(a, kProduct, row), 1) == "P"; }

// Network-access customers may only use the operator products ("P...").
bool ValAcessoRede(const Variant& arrGuia, const Variant& arrCabecalho) {
    try {
        // Access type 2 requires every line to start with "P"; any other type passes this rule.
        if (AccessType(arrCabecalho) != 2) return true;
        const com::Array* a = Lines(arrGuia);
        if (!a) return true;
        for (int32_t row = a->LBound(2); row <= a->UBound(2); ++row)
            if (!StartsWithP(*a, row)) return false;
        return true;
    } catch (...) {
        return false;
    }
}

// Direct customers and consolidators may not use the operator products.
bool ValAcessoOperador(const Variant& arrGuia, const Variant& arrCabecalho) {
    try {
        const double access = AccessType(arrCabecalho);
        // Only access types 0 and 1 are restricted here; 2 is handled by ValAcessoRede and other
        // values pass.
        if (access != 0 && access != 1) return true;
        const com::Array* a = Lines(arrGuia);
        if (!a) return true;
        for (int32_t row = a->LBound(2); row <= a->UBound(2); ++row)
            if (StartsWithP(*a, row)) return false;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

int32_t ValEncartes(const Variant& arrGuia) {
    try {
        const com::Array* a = Lines(arrGuia);
        // No lines, or an array with no rows, passes.
        if (!a || a->UBound(2) < a->LBound(2)) return 0;
        // A C25 first line has no line before it to attach to.
        if (TextOf(*a, kProduct, a->LBound(2)) == "C25") return -3;
        std::string product, zone, speed;
        int32_t quantity = 0;
        for (int32_t row = a->LBound(2); row <= a->UBound(2); ++row) {
            // A C25 line is compared with the line just before it: that line's product must be
            // C05, C03 or C50, and its zone, speed and quantity must equal the C25 line's.
            if (TextOf(*a, kProduct, row) == "C25") {
                if (!InSet(product, {"C05", "C03", "C50"})) return -3;
                if (TextOf(*a, kZone, row) != zone || TextOf(*a, kSpeed, row) != speed ||
                    vb::CDbl(a->at(kQuantity, row)) != static_cast<double>(quantity))
                    return -2;
            }
            // Updated for every row, C25 lines included, so two C25 lines in a row give -3 at the
            // second. Example: C03/01/1/300 then C25/01/1/300 gives 0; the C25 with 299 gives -2.
            product = TextOf(*a, kProduct, row);
            zone = TextOf(*a, kZone, row);
            speed = TextOf(*a, kSpeed, row);
            quantity = vb::CLng(a->at(kQuantity, row));
        }
        return 0;
    } catch (...) {
        // Any raise, for instance a quantity that is not a number, gives -100.
        return -100;
    }
}

Variant CheckGuide(const Variant& arrGuia, const Variant& arrCabecalho) {
    try {
        if (!ValMinimoObjectosSeNacional(arrGuia, "C03", 250)) return Failure(-1, "Erro Minimo de 250 Objectos");
        if (!ValMinimoObjectosNacional(arrGuia, "C07", 100))
            return Failure(-2, "Erro Minimo de 100 Objectos, para correio nacional");
        if (!ValMinimoObjectosInternacional(arrGuia, "C07", 100))
            return Failure(-13, "Erro Minimo de 100 Objectos, para correio internacional");
        if (!ValMinimoObjectos(arrGuia, "C21", 100)) return Failure(-3, "Erro Minimo de 100 Objectos");
        if (!ValMinimoObjectos(arrGuia, "C22", 250)) return Failure(-4, "Erro Minimo de 250 Objectos");
        if (!ValMinimoObjectos(arrGuia, "C23", 100)) return Failure(-7, "Erro Minimo de 100 Objectos");
        // Only -3 and -2 stop the check here; 0 and any other value go on to the C42 rule.
        const int32_t inserts = ValEncartes(arrGuia);
        if (inserts == -3) return Failure(-8, "Erro Não Existem Produtos Associados ao C25");
        if (inserts == -2) return Failure(-6, "Erro Validação");
        if (!ValMinimoObjectos(arrGuia, "C42", 100)) return Failure(-10, "Erro Minimo de 100 Objectos");
        if (!ValMinimoObjectos(arrGuia, "C43", 100)) return Failure(-11, "Erro Minimo de 100 Objectos");
        if (!ValMinimoObjectos(arrGuia, "C44", 100)) return Failure(-12, "Erro Minimo de 100 Objectos");
        if (!ValMinimoObjectos(arrGuia, "C47", 100)) return Failure(-14, "Erro Minimo de 100 Objectos");
        if (!ValAcessoRede(arrGuia, arrCabecalho))
            return Failure(-15,
                           "Os clientes de Acesso à Rede apenas poderão utilizar o produto P01 - Acesso Base. "
                           "Queira corrigir a Doro.");
        if (!ValAcessoOperador(arrGuia, arrCabecalho))
            return Failure(-16,
                           "O produto escolhido é de um Operador - Acesso Base é de utilização restrita. "
                           "Queira corrigir a Doro.");
        // An Empty result means every rule passed.
        return Variant();
    } catch (...) {
        return Failure(-100, kGuideFallbackText);
    }
}

// Converts any element with CStr, so number elements compare as their text; it sits outside the
// anonymous namespace because the header declares it for other files.
std::string TextOf(const com::Array& a, int32_t field, int32_t row) { return vb::CStr(a.at(field, row)); }

}  // namespace validation
