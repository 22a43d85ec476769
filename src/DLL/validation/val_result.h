// The result of every check of the guide service: Empty when valid, else a
// one-dimensional array (0 to 1) of the code (Long) and the description (a
// text, or an array of special-service codes). The first failure recorded
// stays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com/variant.h"

namespace validation {

// Records (code, description) in arrErr, unless arrErr already holds a result.
inline void ValPreparaErro(com::Variant& arrErr, int32_t lngErr, const com::Variant& varDesc) {
    if (arrErr.deref().isArray()) return;
    arrErr.assign(com::Variant(com::Array::FromList({com::Variant(lngErr), varDesc.deref()})));
}

// A failure as a fresh result.
inline com::Variant Failure(int32_t code, const com::Variant& description) {
    com::Variant result;
    ValPreparaErro(result, code, description);
    return result;
}

// A list of codes as a one-dimensional array of texts from 0.
inline com::Variant CodeList(const std::vector<std::string>& codes) {
    std::vector<com::Variant> items;
    items.reserve(codes.size());
    for (const std::string& c : codes) items.emplace_back(c);
    return com::Variant(com::Array::FromList(std::move(items)));
}

}  // namespace validation
