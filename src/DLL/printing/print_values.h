// Small readers of the values the printers are handed (the arrays of the
// guide service, the rows read from the database), shared by both printers
// and the symbol's record builders.
#pragma once

#include <cstdint>
#include <string>

#include "com/variant.h"
#include "vb/convert.h"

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

}  // namespace oq::printing
