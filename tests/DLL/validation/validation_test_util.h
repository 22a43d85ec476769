// Helpers of the guide service's tests: rule documents made to measure, the
// façade loaded with lines, and results written as short texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com/variant.h"
#include "validation/cls_ValProdutosA.h"
#include "validation/rule_index.h"

namespace vtest {

// A result as text: "Empty", "{-2, Erro na Zona de Taxação}", "{-10, {02}}".
std::string Show(const com::Variant& v);

// A code-table document: one ITEM per row, the elements in the order given.
using Cells = std::vector<std::pair<std::string, std::string>>;
std::string Doc(const std::vector<Cells>& rows);

// One rule of a made-to-measure rule set; every list holds the codes the
// rule admits (none: no row of that kind).
struct Rule {
    std::string id;
    std::string product;
    std::string min = "0";
    std::string max = "100";
    std::vector<std::string> zones = {"01"};
    std::vector<std::string> speeds = {"0"};
    std::vector<std::string> formats = {"0"};
    std::vector<std::string> pretreatments = {"1"};
    std::vector<std::string> discounts = {"0"};
    std::vector<std::string> scopes = {"0"};
    std::vector<std::string> samplings = {"0"};
    std::vector<std::string> services = {"0"};
    bool active = true;
};

// The ten rule documents of the rules, upper-case as the library's are.
validation::RuleDocuments Documents(const std::vector<Rule>& rules);

// A product line as the tests load it through PreencheProduto.
struct Line {
    std::string zone = "01";
    std::string product = "C01";
    std::string speed = "0";
    std::string quantity = "10";
    std::string number = "1";
    std::string services = "";
    std::string scope = "0";
    std::string weight = "30";
    std::string format = "03";
    std::string preTreatment = "1";
    std::string discount = "0";
    std::string sampling = "0";
};
com::Variant Load(cls_ValProdutosA& facade, const Line& line);

// The header with the document number, customer code and access type.
int32_t LoadHeader(cls_ValProdutosA& facade, const std::string& nDoc = "2024/000123",
                   const std::string& customer = "1001", const std::string& access = "0");

// Element (field, row) of one of the façade's arrays as text ("<Empty>"
// when Empty).
std::string At(const com::Variant& arr, int32_t field, int32_t row);
// Number of rows of an array, 0 when it is not one.
int32_t Rows(const com::Variant& arr);

}  // namespace vtest
