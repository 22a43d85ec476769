/*
 * Helpers shared by the validation tests. Show renders a result as text, and Doc and Documents
 * build XML rule documents from Rule values. Load and LoadHeader fill a façade with fixed
 * defaults, and At and Rows read the façade's two-dimensional arrays. Documents gives each rule
 * one row in the rule list and one in the weights list, plus one row per code in each code
 * document, all keyed by CODVALIDACAO.
 */
#include "validation_test_util.h"

#include "com/script_host.h"
#include "vb/convert.h"

namespace vtest {

std::string Show(const com::Variant& v) {
    // deref follows a by-reference Variant, so an Empty behind a reference also shows as "Empty".
    if (v.deref().isEmpty()) return "Empty";
    return com::script::FormatValue(v);
}

std::string Doc(const std::vector<Cells>& rows) {
    std::string out = "<LIST>";
    for (const Cells& row : rows) {
        out += "<ITEM>";
        // Names and values are pasted in as given, without escaping.
        for (const auto& [name, value] : row) out += "<" + name + ">" + value + "</" + name + ">";
        out += "</ITEM>";
    }
    return out + "</LIST>";
}

namespace {

// codes is a pointer to member that picks which of Rule's lists to read. A rule with an empty list
// adds no row, so zones {"01", "02"} and {} give two rows in all.
std::string CodeDoc(const std::vector<Rule>& rules, const char* element,
                    const std::vector<std::string> Rule::*codes) {
    std::vector<Cells> rows;
    for (const Rule& r : rules)
        for (const std::string& c : r.*codes) rows.push_back({{element, c}, {"CODVALIDACAO", r.id}});
    return Doc(rows);
}

}  // namespace

validation::RuleDocuments Documents(const std::vector<Rule>& rules) {
    validation::RuleDocuments d;
    std::vector<Cells> list, weights;
    for (const Rule& r : rules) {
        // ACTIVO is written as the text TRUE or FALSE.
        list.push_back({{"CODVALIDACAO", r.id}, {"CODPRODUTO", r.product}, {"ACTIVO", r.active ? "TRUE" : "FALSE"}});
        weights.push_back(
            {{"CODVALIDACAO", r.id}, {"CESCALAOMIN", r.min}, {"CESCALAOMAX", r.max}, {"CODPRODUTO", r.product}});
    }
    d.rules = Doc(list);
    d.weights = Doc(weights);
    d.zones = CodeDoc(rules, "CODZTAXACAO", &Rule::zones);
    d.speeds = CodeDoc(rules, "CODVELOCIDADE", &Rule::speeds);
    d.formats = CodeDoc(rules, "CODFORMATO", &Rule::formats);
    d.pretreatments = CodeDoc(rules, "PRETRATAMENTO", &Rule::pretreatments);
    d.discounts = CodeDoc(rules, "CODDESCONTO", &Rule::discounts);
    d.scopes = CodeDoc(rules, "CODDAMBITODIST", &Rule::scopes);
    d.samplings = CodeDoc(rules, "CODDENTREGASAMPLING", &Rule::samplings);
    d.services = CodeDoc(rules, "CODSERVICOE", &Rule::services);
    return d;
}

com::Variant Load(cls_ValProdutosA& f, const Line& l) {
    // Passes the Line fields in PreencheProduto's order; every other argument is fixed, such as
    // "0" and "77".
    return f.PreencheProduto(l.zone, l.product, l.speed, l.quantity, l.number, l.services, l.scope, l.weight,
                             l.format, l.preTreatment, l.discount, "", "", l.sampling, "", "0", "", "77", "", "");
}

int32_t LoadHeader(cls_ValProdutosA& f, const std::string& nDoc, const std::string& customer,
                   const std::string& access) {
    return f.PreencheCabecalho("77", "", customer, "55", "", "Cliente", "", "", "", "", "", "0", "0", "", "",
                               "2024-03-05", nDoc, "1", "", access);
}

// Arrays are indexed by field first, then row. An Empty element shows as "<Empty>", so it stays
// distinct from an empty string.
std::string At(const com::Variant& arr, int32_t field, int32_t row) {
    const com::Variant& e = arr.deref().array().at(field, row);
    return e.isEmpty() ? "<Empty>" : vb::CStr(e);
}

int32_t Rows(const com::Variant& arr) {
    if (!arr.deref().isArray()) return 0;
    // Rows run along dimension 2, so a UBound of 3 means 4 rows. Anything that is not an array
    // counts as 0.
    return arr.deref().array().UBound(2) + 1;
}

}  // namespace vtest
