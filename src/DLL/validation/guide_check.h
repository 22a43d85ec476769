// The guide check of the guide service: minimum numbers of objects per
// product, the placement of insert lines (C25) and the access-type rules,
// over the loaded product lines and header. Thirteen checks in a fixed
// order; the first that fails decides.
#pragma once

#include <cstdint>
#include <string>

#include "com/variant.h"

namespace validation {

// Description of an unexpected failure of the guide check.
inline constexpr const char* kGuideFallbackText = "Erro Genérico";

// Empty when the guide is valid, else the result (code, description).
// `arrGuia` and `arrCabecalho` are the façade's arrays (field, row).
com::Variant CheckGuide(const com::Variant& arrGuia, const com::Variant& arrCabecalho);

// The insert rule: 0, -2 (an insert line differs from its base line), -3
// (an insert line without its base line) or -100 (it could not be applied).
int32_t ValEncartes(const com::Variant& arrGuia);

// The text of element (field, row) of a guide's array.
std::string TextOf(const com::Array& a, int32_t field, int32_t row);

}  // namespace validation
