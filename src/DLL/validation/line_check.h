// The line check of the guide service: one product line against the rule
// documents, then the product special-service rules. The checks run in a
// fixed order and the first that fails decides.
#pragma once

#include <cstdint>
#include <string>

#include "com/variant.h"
#include "validation/rule_index.h"

namespace validation {

// Description of an unexpected failure of the line check.
inline constexpr const char* kLineFallbackText = "Ocorreu um erro na leitura do XML";

// One product line as DoValidaProduto receives it.
struct LineInput {
    std::string product;
    std::string zone;
    int32_t weight = 0;
    std::string speed;
    std::string format;
    std::string preTreatment;  // the code as text; above 0 means one is chosen
    std::string discount;
    std::string scope;
    std::string sampling;      // "" counts as "0"
    std::string services;      // codes separated by commas
};

// Empty when the line is valid, else the result (code, description).
com::Variant CheckLine(const RuleIndex& rules, const LineInput& line);

// The special services of `services` (an array of codes) that the rule does
// not admit, Empty when it admits all. Raises when the special-services
// document cannot be read, so the line check answers its unexpected failure
// (-100) instead of a refusal without codes.
com::Variant ValServEspPermitidos(const RuleIndex& rules, const std::string& ruleId, com::Variant services);

// The product special-service rules: 0 when none fails, -1 to -9 for the
// failing rule (with its service codes in `codes`), -100 when the rules
// cannot be applied (which lets the line pass).
int32_t ValServEspPorProduto(const std::string& product, const std::string& zone, com::Variant& services,
                             com::Variant& codes);

}  // namespace validation
