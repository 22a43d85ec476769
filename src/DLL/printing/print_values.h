// Small readers of the values the printers are handed (the arrays of the
// guide service, the rows read from the database), shared by both printers
// and the symbol's record builders.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "com/variant.h"
#include "vb/convert.h"
#include "vb/strings.h"

namespace oq::printing {

// A value as text, through a reference: Empty is "", Null raises 94.
inline std::string Text(const com::Variant& v) { return vb::CStr(v.deref()); }

// A yes/no flag as the symbol writes it.
inline std::string Flag(bool b) { return b ? "S" : "N"; }

// An optional count: 0 when it was not passed or is Empty.
inline int32_t OptionalCount(const com::Variant& v) {
    const com::Variant& d = v.deref();
    return (d.isMissing() || d.isEmpty()) ? 0 : vb::CLng(d);
}

// A line's quantity: Null or blank is none (0).
inline int32_t QuantityOf(const com::Variant& v) {
    const com::Variant& q = v.deref();
    return (q.isNull() || vb::Trim(vb::CStr(q)).empty()) ? 0 : vb::CLng(q);
}

// Adds a line's quantity to the guide's 32-bit total, raising 6
// ("Capacidade excedida") when the sum does not fit.
inline void AddQuantity(int32_t& total, int32_t q) {
    const int64_t sum = static_cast<int64_t>(total) + q;
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
        com::Raise(com::err::Overflow);
    total = static_cast<int32_t>(sum);
}

}  // namespace oq::printing
