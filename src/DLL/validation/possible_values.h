// The possible-values lookups of the validation report: for a line that
// failed at some level, the codes (with their designations) that the
// operator's tables admit at that level, given the line's earlier levels.
//
// Each answers a two-dimensional array (0 to 1, 0 to n - 1): column k is the
// k-th matching row in document order, (0, k) its code and (1, k) its
// designation (for the weight steps, the lower and upper bound); Empty when
// no row matches; the Integer -1 when the lookup fails. Codes compare as
// exact text; weights are whole grams, steps exclusive below and inclusive
// above.
#pragma once

#include <cstdint>
#include <string>

#include "com/variant.h"
#include "validation/rule_index.h"

namespace validation {

using PV = PossibleValuesIndex;

com::Variant GetValoresPossiveisZona(const PV& ix, const std::string& product);
com::Variant GetValoresPossiveisPeso(const PV& ix, const std::string& product, const std::string& zone);
// For C38 and C10 every step that starts at or below the weight is listed.
com::Variant GetValoresPossiveisVelocidade(const PV& ix, const std::string& product, const std::string& zone,
                                           int32_t weight);
com::Variant GetValoresPossiveisFormato(const PV& ix, const std::string& product, const std::string& zone,
                                        const std::string& speed, int32_t weight);
com::Variant GetValoresPossiveisPreTratamento(const PV& ix, const std::string& product, const std::string& zone,
                                              const std::string& speed, const std::string& format, int32_t weight);
com::Variant GetValoresPossiveisDesconto(const PV& ix, const std::string& product, const std::string& zone,
                                         const std::string& speed, const std::string& format,
                                         const std::string& preTreatment, int32_t weight);
com::Variant GetValoresPossiveisAmbitoDist(const PV& ix, const std::string& product, const std::string& zone,
                                           const std::string& speed, const std::string& format,
                                           const std::string& preTreatment, int32_t weight);
com::Variant GetValoresPossiveisEntregaSampling(const PV& ix, const std::string& product, const std::string& zone,
                                                const std::string& speed, const std::string& format,
                                                const std::string& preTreatment, const std::string& scope,
                                                int32_t weight);
com::Variant GetValoresPossiveisServEsp(const PV& ix, const std::string& product, const std::string& zone,
                                        const std::string& speed, const std::string& format,
                                        const std::string& preTreatment, const std::string& discount,
                                        int32_t weight);

}  // namespace validation
