// The rule documents and the possible-values documents, parsed once and
// indexed, so that checking a line costs a few look-ups instead of a parse.
//
// Every answer is the one a walk over the document's rows in document order
// gives: the same rows match, the same row fails, the same row wins. A
// document that does not parse answers as an unreadable one (each reader
// says how). A missing child element reads as the empty text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace validation {

// ---------------------------------------------------------------- reading documents

// The child elements of one ITEM, the first of each name, in order.
struct XmlRow {
    std::vector<std::pair<std::string, std::string>> cells;
    // The element's text; nullptr when the row lacks it.
    const std::string* Find(std::string_view name) const;
    // The element's text; "" when the row lacks it.
    const std::string& Text(std::string_view name) const;
};

// The rows "LIST/ITEM" of a document in document order; nullopt when the
// text is not one well-formed document.
std::optional<std::vector<XmlRow>> ReadRows(const std::string& text);

// ---------------------------------------------------------------- rule documents

// The texts of the ten rule documents, as GlobalXML gives them.
struct RuleDocuments {
    std::string rules;          // CODVALIDACAO, CODPRODUTO, ACTIVO
    std::string zones;          // CODZTAXACAO, CODVALIDACAO
    std::string weights;        // CODVALIDACAO, CESCALAOMIN, CESCALAOMAX, CODPRODUTO
    std::string speeds;         // CODVELOCIDADE, CODVALIDACAO
    std::string formats;        // CODFORMATO, CODVALIDACAO
    std::string pretreatments;  // PRETRATAMENTO, CODVALIDACAO
    std::string discounts;      // CODDESCONTO, CODVALIDACAO
    std::string scopes;         // CODDAMBITODIST, CODVALIDACAO
    std::string samplings;      // CODDENTREGASAMPLING, CODVALIDACAO
    std::string services;       // CODSERVICOE, CODVALIDACAO

    static RuleDocuments Shipped();
};

// The code filters of a line check, one per rule document of codes.
enum class CodeFilter { Zona, Velocidade, Formato, Desconto, AmbitoDist, EntregaSampling };

class RuleIndex {
public:
    explicit RuleIndex(const RuleDocuments& docs);

    // The index of the library's own documents, built on first use and kept
    // for the life of the process.
    static const RuleIndex& Shipped();

    // False when the rule list does not parse.
    bool RulesReadable() const { return rulesReadable_; }
    // The ids of the product's active rules (ACTIVO "TRUE"), in document
    // order; nullopt for a row without CODVALIDACAO. nullptr: no such rule.
    const std::vector<std::optional<std::string>>* ActiveRules(const std::string& product) const;

    // True when a row of the filter's document has the rule id and the code.
    bool Admits(CodeFilter filter, const std::string& ruleId, const std::string& code) const;
    // True when the pre-treatment document has a row of the rule.
    bool HasPreTreatment(const std::string& ruleId) const;

    // The weight test of a rule: rows of any product but C38 and C39 admit
    // min < weight <= max for their rule; rows of C38 and C39 judge lines of
    // those two products whatever the rule. `code` is set to -1 to -4 by a
    // C38/C39 failure and left alone otherwise.
    bool WeightAdmits(const std::string& ruleId, int32_t weight, const std::string& zone,
                      const std::string& product, int32_t& code) const;

    // False when the special-services document does not parse.
    bool ServicesReadable() const { return servicesReadable_; }
    // The service codes the rule's rows name, in document order.
    const std::vector<std::string>& ServicesOf(const std::string& ruleId) const;

private:
    struct CodeSet {
        bool readable = false;
        std::unordered_set<std::string> pairs;  // rule id, '\x1f', code
    };
    struct WeightRow {
        std::string id;
        bool special = false;             // a row of C38 or C39
        std::optional<double> min, max;   // nullopt: present but not a number
    };

    bool rulesReadable_ = false;
    std::unordered_map<std::string, std::vector<std::optional<std::string>>> activeRules_;
    CodeSet codes_[6];
    bool pretreatmentsReadable_ = false;
    std::unordered_set<std::string> pretreatmentRules_;
    bool weightsReadable_ = false;
    std::vector<WeightRow> weightRows_;
    // Rows of the other products by rule id (row positions, ascending), and
    // the first such row whose bounds are not numbers (npos when none).
    std::unordered_map<std::string, std::vector<size_t>> weightRowsById_;
    size_t firstBadWeightRow_ = static_cast<size_t>(-1);
    bool servicesReadable_ = false;
    std::unordered_map<std::string, std::vector<std::string>> services_;
};

// ---------------------------------------------------------------- possible values

// The nine levels of the possible-values lookups.
enum class PossibleLevel {
    Zona,
    Peso,
    Velocidade,
    Formato,
    PreTratamento,
    Desconto,
    AmbitoDist,
    EntregaSampling,
    ServicosEspeciais,
};
inline constexpr int kPossibleLevels = 9;

// The texts of the nine possible-values documents, as GlobalXML gives them.
struct PossibleValuesDocuments {
    std::string texts[kPossibleLevels];
    static PossibleValuesDocuments Shipped();
};

// One possible-values document, its rows grouped by product.
struct PossibleValuesTable {
    struct Row {
        XmlRow cells;
        // The bounds as whole numbers: 0 when missing, nullopt when present
        // but not a number.
        std::optional<int32_t> min, max;
    };
    bool readable = false;
    bool anyBadBound = false;  // some row's bound is not a number
    std::vector<Row> rows;
    std::unordered_map<std::string, std::vector<size_t>> byProduct;  // CODPRODUTO -> rows, in order
};

class PossibleValuesIndex {
public:
    explicit PossibleValuesIndex(const PossibleValuesDocuments& docs);
    static const PossibleValuesIndex& Shipped();
    const PossibleValuesTable& Table(PossibleLevel level) const { return tables_[static_cast<int>(level)]; }

private:
    PossibleValuesTable tables_[kPossibleLevels];
};

}  // namespace validation
