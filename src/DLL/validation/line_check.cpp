#include "validation/line_check.h"

#include <array>
#include <vector>

#include "ruletables/GlobalFrameWork.h"
#include "validation/val_result.h"
#include "vb/convert.h"

using com::Variant;

namespace validation {

namespace {

// Line codes of the product special-service rules -1 to -9.
constexpr std::array<int32_t, 9> kProductRuleCodes = {-11, -12, -13, -14, -15, -16, -22, -23, -24};

// Line codes of the C38/C39 weight failures -1 to -4.
constexpr std::array<int32_t, 4> kWeightCodes = {-17, -18, -19, -20};
constexpr std::array<const char*, 4> kWeightTexts = {
    "Escalao Tera de ser Zero - C38",
    "Escalao de Peso Deve ser Superior a Zero - C38",
    "Escalao Tera de ser Zero - C39",
    "Escalao de Peso Errado - C38",
};

// Sets the first element equal to `code` (an Empty element equals "") to Empty.
void RemoveDoArray(Variant& list, const std::string& code) {
    if (!list.deref().isArray()) return;
    com::Array& a = list.arrayMut();
    for (int32_t i = a.LBound(1); i <= a.UBound(1); ++i) {
        Variant& e = a.at(i);
        const bool equal = e.isEmpty() ? code.empty() : vb::CStr(e) == code;
        if (equal) {
            e = Variant();
            return;
        }
    }
}

// The candidate rules of one call; nullptr marks a rule taken out.
using Candidates = std::vector<const std::string*>;

bool AllTakenOut(const Candidates& c) {
    for (const std::string* id : c)
        if (id) return false;
    return true;
}

}  // namespace

Variant ValServEspPermitidos(const RuleIndex& rules, const std::string& ruleId, Variant services) {
    if (!rules.ServicesReadable()) com::Raise(com::err::InvalidCall, "Documento de serviços especiais ilegível");
    for (const std::string& code : rules.ServicesOf(ruleId)) RemoveDoArray(services, code);
    GlobalFrameWork::ArrayShrink(services);
    return services;
}

int32_t ValServEspPorProduto(const std::string& product, const std::string& zone, Variant& services,
                             Variant& codes) {
    try {
        int32_t r = 0;
        auto has = [&](const char* code) { return GlobalFrameWork::inArray(services, code); };
        auto fail = [&](int32_t rule, std::vector<std::string> list) {
            r = rule;
            codes.assign(CodeList(list));
        };
        // The rules that read the first service apply only when it is not 0;
        // a list without a first element, or a first element or zone that is
        // not a number, ends the procedure.
        auto firstServiceIsZero = [&] {
            const Variant& v = services.deref();
            if (!v.isArray()) com::Raise(com::err::TypeMismatch);
            return vb::CDbl(v.array().at(0)) == 0;
        };
        auto zoneNumber = [&] { return vb::CDbl(Variant(zone)); };

        if (product == "C24") {
            if (has("02") && !has("06")) fail(-6, {"06"});
        } else if (product == "C06" || product == "C6" || product == "C20") {
            if ((has("02") || has("04") || has("05")) && !has("06")) fail(-1, {"06"});
        } else if (product == "C10") {
            if ((has("02") || has("04") || has("05")) && !has("01")) fail(-2, {"01"});
        } else if (product == "E2" || product == "E02") {
            if (has("03") && has("11")) fail(-3, {"03", "11"});
        } else if (product == "E1" || product == "E01") {
            if (!firstServiceIsZero()) {
                const double z = zoneNumber();
                if (z >= 17 && z <= 26 && !has("03") && !has("13")) {
                    fail(-4, {"03", "13"});
                } else if (z >= 27 && z <= 33 && !has("02") && !has("04") && !has("13")) {
                    fail(-5, {"02", "04", "13"});
                }
            }
        } else if (product == "C13") {
            if (!firstServiceIsZero()) {
                if (has("10") && !has("02")) fail(-7, {"02"});
                if (zoneNumber() == 1 && has("07") && !has("10")) fail(-8, {"10"});
            }
        }
        if (r == 0 && has("04") && has("05")) fail(-9, {"04", "05"});
        return r;
    } catch (...) {
        return -100;
    }
}

Variant CheckLine(const RuleIndex& rules, const LineInput& line) {
    try {
        // 1. The service list; 2. the pre-treatment as a yes/no.
        Variant services = GlobalFrameWork::String2Array(line.services);
        const bool preTreatment = vb::CInt(Variant(line.preTreatment)) > 0;

        // 3. The product's active rules.
        if (!rules.RulesReadable()) return Failure(-100, kLineFallbackText);
        const auto* active = rules.ActiveRules(line.product);
        if (!active) return Failure(-100, kLineFallbackText);
        Candidates candidates;
        candidates.reserve(active->size());
        for (const auto& id : *active) candidates.push_back(id ? &*id : nullptr);

        // A filter takes out every candidate that does not admit the line's
        // value; true when none is left.
        auto filter = [&](auto&& admits) {
            for (const std::string*& id : candidates)
                if (id && !admits(*id)) id = nullptr;
            return AllTakenOut(candidates);
        };
        auto codeFilter = [&](CodeFilter f, const std::string& value) {
            return filter([&](const std::string& id) { return rules.Admits(f, id, value); });
        };

        // 4. Zone.
        if (codeFilter(CodeFilter::Zona, line.zone)) return Failure(-2, "Erro na Zona de Taxação");

        // 5. Weight step; a C38/C39 failure ends the call at once.
        int32_t weightCode = 0;
        for (const std::string*& id : candidates) {
            if (!id) continue;
            if (rules.WeightAdmits(*id, line.weight, line.zone, line.product, weightCode)) continue;
            id = nullptr;
            if (weightCode >= -4 && weightCode <= -1) {
                const size_t k = static_cast<size_t>(-weightCode - 1);
                return Failure(kWeightCodes[k], kWeightTexts[k]);
            }
        }
        if (AllTakenOut(candidates)) return Failure(-3, "Erro na Validação do Peso");

        // 6 to 11. Speed, format, pre-treatment, discount, scope, sampling.
        if (codeFilter(CodeFilter::Velocidade, line.speed)) return Failure(-4, "Erro na Velocidade");
        if (codeFilter(CodeFilter::Formato, line.format)) return Failure(-5, "Erro no Formato");
        if (preTreatment && filter([&](const std::string& id) { return rules.HasPreTreatment(id); }))
            return Failure(-6, "Erro no Pre-tratamento");
        if (codeFilter(CodeFilter::Desconto, line.discount)) return Failure(-7, "Erro no Desconto");
        if (codeFilter(CodeFilter::AmbitoDist, line.scope)) return Failure(-8, "Erro no Ambito da Distribuição");
        const std::string sampling = line.sampling.empty() ? std::string("0") : line.sampling;
        if (codeFilter(CodeFilter::EntregaSampling, sampling)) return Failure(-21, "Erro na Entrega Sampling");

        // 12. Exactly one rule must be left.
        const std::string* rule = nullptr;
        int left = 0;
        for (const std::string* id : candidates) {
            if (!id) continue;
            ++left;
            rule = id;
        }
        if (left != 1) return Failure(-9, "Existem diversas regras de validação de serviços");

        // 13. The rule admits every special service of the line.
        if (services.isArray()) {
            Variant refused = ValServEspPermitidos(rules, *rule, services);
            if (!refused.isEmpty()) return Failure(-10, refused);
        }

        // 14. The product special-service rules.
        Variant codes;
        const int32_t r = ValServEspPorProduto(line.product, line.zone, services, codes);
        if (r >= -9 && r <= -1) return Failure(kProductRuleCodes[static_cast<size_t>(-r - 1)], codes);
        return Variant();
    } catch (...) {
        return Failure(-100, kLineFallbackText);
    }
}

}  // namespace validation
