// The ten rule documents: shape, rows, order, and the rules a line meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ruletables/GlobalXML.h"
#include "ruletables_test_util.h"
#include "xml/dom.h"

using rtest::Get;
using rtest::Range;
using rtest::Row;

namespace {

// One rule document: its getter, expected row count and column names in order.
struct DocCase {
    const char* name;
    std::string (*build)();
    size_t rows;
    std::vector<std::string> columns;
};

// Built once on first call; every later call returns the same static vector.
const std::vector<DocCase>& RuleDocs() {
    static const std::vector<DocCase> docs = {
        {"getXML_getIDCodValidacao", GlobalXML::getXML_getIDCodValidacao, 141, {"CODVALIDACAO", "CODPRODUTO", "ACTIVO"}},
        {"getXML_DoValPeso", GlobalXML::getXML_DoValPeso, 141,
         {"CODVALIDACAO", "CESCALAOMIN", "CESCALAOMAX", "CODPRODUTO"}},
        {"getXML_DoValZonaTaxacao", GlobalXML::getXML_DoValZonaTaxacao, 327, {"CODZTAXACAO", "CODVALIDACAO"}},
        {"getXML_DoValVelocidade", GlobalXML::getXML_DoValVelocidade, 153, {"CODVELOCIDADE", "CODVALIDACAO"}},
        {"getXML_DoValFormato", GlobalXML::getXML_DoValFormato, 191, {"CODFORMATO", "CODVALIDACAO"}},
        {"getXML_DoValPreTratamento", GlobalXML::getXML_DoValPreTratamento, 165, {"PRETRATAMENTO", "CODVALIDACAO"}},
        {"getXML_DoValDesconto", GlobalXML::getXML_DoValDesconto, 168, {"CODDESCONTO", "CODVALIDACAO"}},
        {"getXML_DoValAmbitoDist", GlobalXML::getXML_DoValAmbitoDist, 141, {"CODDAMBITODIST", "CODVALIDACAO"}},
        {"getXML_DoValEntrega_Sampling", GlobalXML::getXML_DoValEntrega_Sampling, 142,
         {"CODDENTREGASAMPLING", "CODVALIDACAO"}},
        {"getXML_DoValServEsp", GlobalXML::getXML_DoValServEsp, 213, {"CODSERVICOE", "CODVALIDACAO"}},
    };
    return docs;
}

// The rule list's order: ascending, but for 128 after 91 and the block after 127.
std::vector<int> ListOrder() {
    // Counting both ends of each Range, the ids number 52 + 19 + 5 + 11 + 1 + 36 + 11 + 6 = 141,
    // the row count RuleDocs gives the rule list; 52 to 54, 74 and 80 are absent.
    std::vector<int> ids = Range(0, 51);
    for (int i : Range(55, 73)) ids.push_back(i);
    for (int i : Range(75, 79)) ids.push_back(i);
    for (int i : Range(81, 91)) ids.push_back(i);
    ids.push_back(128);
    for (int i : Range(92, 127)) ids.push_back(i);
    // This block is out of numeric order: 129, then 134 to 139, then 130, 133, 131, 132.
    for (int i : {129, 134, 135, 136, 137, 138, 139, 130, 133, 131, 132}) ids.push_back(i);
    for (int i : Range(140, 145)) ids.push_back(i);
    return ids;
}

// The codes each rule admits in one rule-to-code document.
std::map<int, std::set<std::string>> CodesByRule(const std::vector<Row>& rows, const std::string& element) {
    // Rule id is parsed as an integer; codes go into a set, so repeats collapse and codes sort as
    // text.
    std::map<int, std::set<std::string>> out;
    for (const Row& r : rows) out[std::stoi(Get(r, "CODVALIDACAO"))].insert(Get(r, element));
    return out;
}

// The rule ids of the rule list without a row in a document.
std::vector<int> RulesWithoutRows(const DocCase& doc) {
    // columns[0] is the code column of the two-column documents, so this maps each rule to the
    // codes it admits there.
    const auto codes = CodesByRule(rtest::ReadRows(doc.build()), doc.columns[0]);
    std::vector<int> out;
    for (int id : rtest::Ids(rtest::ReadRows(GlobalXML::getXML_getIDCodValidacao())))
        if (!codes.count(id)) out.push_back(id);
    // The rule list is not in ascending order, so the result is sorted to compare against
    // ascending expectations.
    std::sort(out.begin(), out.end());
    return out;
}

// Linear search by function name; an unknown name throws logic_error with that name.
const DocCase& Doc(const std::string& name) {
    for (const DocCase& d : RuleDocs())
        if (name == d.name) return d;
    throw std::logic_error(name);
}

// Every rule document is a single line of LIST/ITEM rows with no CDATA, attributes, declaration or
// whitespace, entirely upper case, repeatable, with its exact columns and no repeated row.
TEST(RuleDocuments, EachIsOneLineOfRowsWithItsColumnsInOrder) {
    for (const DocCase& d : RuleDocs()) {
        SCOPED_TRACE(d.name);
        const std::string text = d.build();
        EXPECT_EQ(text.rfind("<LIST><ITEM>", 0), 0u);
        // "</ITEM></LIST>" is 7 + 7 = 14 characters, so this checks the document's tail.
        EXPECT_EQ(text.substr(text.size() - 14), "</ITEM></LIST>");
        // '=' would appear only in attributes or a declaration and "<?" only in a processing
        // instruction, so neither may occur.
        EXPECT_FALSE(std::regex_search(text, std::regex(">\\s+<|[\\r\\n\\t]|<\\?|CDATA|=")));
        // Upper case throughout: passing it through the upper-casing again changes nothing.
        std::string upper = text;
        // Casting to unsigned char keeps bytes above 127 out of toupper's negative-argument range.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        EXPECT_EQ(text, upper);
        EXPECT_EQ(d.build(), text);

        const auto rows = rtest::ReadRows(text);
        EXPECT_EQ(rows.size(), d.rows);
        std::set<Row> distinct;
        for (const Row& r : rows) {
            ASSERT_EQ(rtest::Names(r), d.columns);
            for (const auto& [name, value] : r) {
                // Codes and numbers only; the product of rule 0 is the one empty value.
                EXPECT_TRUE(std::regex_match(value, std::regex("[A-Z]?[0-9]*|TRUE|FALSE"))) << name << "=" << value;
            }
            EXPECT_TRUE(distinct.insert(r).second) << "repeated row";
        }
    }
}

TEST(RuleDocuments, RuleListHoldsEveryRuleOnceInItsOrder) {
    const std::string text = GlobalXML::getXML_getIDCodValidacao();
    const auto rows = rtest::ReadRows(text);
    // The ids must follow ListOrder exactly, including its out-of-order entries.
    EXPECT_EQ(rtest::Ids(rows), ListOrder());

    auto count = [&](const std::string& s) {
        size_t n = 0;
        // Searching again from p + 1 counts every occurrence, overlapping ones too.
        for (size_t p = text.find(s); p != std::string::npos; p = text.find(s, p + 1)) ++n;
        return n;
    };
    // 128 active plus 13 inactive gives the 141 rules.
    EXPECT_EQ(count("<ACTIVO>TRUE</ACTIVO>"), 128u);
    EXPECT_EQ(count("<ACTIVO>FALSE</ACTIVO>"), 13u);
    // Only the upper-case spellings may appear.
    EXPECT_EQ(count("True"), 0u);
    EXPECT_EQ(count("False"), 0u);

    // The first row is rule 0, active, with an empty product element.
    EXPECT_EQ(text.rfind("<LIST><ITEM><CODVALIDACAO>0</CODVALIDACAO><CODPRODUTO></CODPRODUTO><ACTIVO>TRUE</ACTIVO>", 0), 0u);
    EXPECT_EQ(Get(rows.back(), "CODVALIDACAO"), "145");
    EXPECT_EQ(Get(rows.back(), "CODPRODUTO"), "P14");

    std::vector<int> inactive;
    for (const Row& r : rows)
        if (Get(r, "ACTIVO") == "FALSE") inactive.push_back(std::stoi(Get(r, "CODVALIDACAO")));
    std::sort(inactive.begin(), inactive.end());
    // These 13 ids account for every FALSE counted above.
    EXPECT_EQ(inactive, (std::vector<int>{27, 28, 35, 44, 46, 49, 55, 58, 63, 72, 79, 85, 86}));

    // 51 products have rules; five of the product list have none.
    std::set<std::string> products;
    for (const Row& r : rows)
        if (!Get(r, "CODPRODUTO").empty()) products.insert(Get(r, "CODPRODUTO"));
    // The product list holds 56 products besides code 0; 56 minus the five below leaves 51.
    EXPECT_EQ(products.size(), 51u);
    for (const char* none : {"C04", "C11", "C22", "C38", "C39"}) EXPECT_FALSE(products.count(none)) << none;
}

// Row i of the weight document belongs to the same rule and product as row i of the rule list,
// with a lower bound of 0, 20, 50 or 100 below an upper bound of at least 20.
TEST(RuleDocuments, WeightDocumentFollowsTheRuleListRowForRow) {
    const auto list = rtest::ReadRows(GlobalXML::getXML_getIDCodValidacao());
    const auto weights = rtest::ReadRows(GlobalXML::getXML_DoValPeso());
    ASSERT_EQ(weights.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Get(weights[i], "CODVALIDACAO"), Get(list[i], "CODVALIDACAO"));
        EXPECT_EQ(Get(weights[i], "CODPRODUTO"), Get(list[i], "CODPRODUTO"));
        const int lo = std::stoi(Get(weights[i], "CESCALAOMIN"));
        const int hi = std::stoi(Get(weights[i], "CESCALAOMAX"));
        EXPECT_TRUE(lo == 0 || lo == 20 || lo == 50 || lo == 100) << lo;
        EXPECT_GE(hi, 20);
        EXPECT_LE(hi, 1000000);
        EXPECT_LT(lo, hi);
    }
}

// The active rules of a product, in document order, found as the readers find them.
std::vector<int> ActiveRules(const std::string& product) {
    com::Ref<xml::DOMDocument> doc = xml::DOMDocument::New();
    // Loads the rule list into a DOM, the way the document is read for lookups.
    EXPECT_TRUE(doc->loadXML(GlobalXML::getXML_getIDCodValidacao()));
    std::vector<int> ids;
    // $p is bound to the product, so a product text never becomes part of the query; matches come
    // back in document order, which is why ListOrder's placements show in the results.
    auto hits = doc->selectNodes("LIST/ITEM[CODPRODUTO = $p and ACTIVO = 'TRUE']/CODVALIDACAO", {{"p", product}});
    for (int32_t i = 0; i < hits->length(); ++i) ids.push_back(std::stoi(hits->item(i)->Text()));
    return ids;
}

// Active rules per product: C01's 128 sits after 73, and P01's 133, 131, 132 follow 134 to 137, as
// in the list; C15, C25, E03 and E06 yield none; C38 has no rules; "c01" shows the product match
// is case-sensitive; the empty product matches rule 0.
TEST(RuleDocuments, ActiveRulesOfAProductComeInDocumentOrder) {
    struct Case {
        std::string product;
        std::vector<int> rules;
    };
    const std::vector<Case> cases = {
        {"C01", {1, 2, 3, 73, 128, 129}},
        {"P01", {83, 84, 90, 100, 101, 102, 103, 104, 105, 134, 135, 136, 137, 133, 131, 132}},
        {"C13", {24, 25, 127, 130}},
        {"C15", {}},
        {"C25", {}},
        {"E03", {}},
        {"E06", {}},
        {"C38", {}},
        {"c01", {}},
        {"", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(ActiveRules(c.product), c.rules);
    }
}

// The active rules of a product that admit a zone and a weight, as the line
// validation narrows them: zone by the zone document, weight by min < w <= max.
std::vector<int> RulesFor(const std::string& product, const std::string& zone, int weight) {
    // Rule id to the zones it admits, from the zone document.
    const auto zones = CodesByRule(rtest::ReadRows(GlobalXML::getXML_DoValZonaTaxacao()), "CODZTAXACAO");
    std::map<int, std::pair<int, int>> ranges;
    for (const Row& r : rtest::ReadRows(GlobalXML::getXML_DoValPeso()))
        ranges[std::stoi(Get(r, "CODVALIDACAO"))] = {std::stoi(Get(r, "CESCALAOMIN")), std::stoi(Get(r, "CESCALAOMAX"))};
    std::vector<int> out;
    for (int id : ActiveRules(product)) {
        auto z = zones.find(id);
        // A rule without rows in the zone document, or without this zone, is dropped.
        if (z == zones.end() || !z->second.count(zone)) continue;
        // The lower bound is exclusive and the upper inclusive, so with 0-50 and 50-100 a weight
        // of 50 falls in the first and 51 in the second; a rule missing from the weight document
        // gets {0, 0} and admits no weight.
        if (ranges[id].first < weight && weight <= ranges[id].second) out.push_back(id);
    }
    return out;
}

// For C01 in zone 01 the three rules cover (0, 50], (50, 100] and (100, 2000], so 0 and 2001 match
// nothing and each boundary belongs to the lower rule.
TEST(RuleDocuments, WeightBoundsExcludeTheLowerAndIncludeTheUpper) {
    struct Case {
        int weight;
        std::vector<int> rules;
    };
    const std::vector<Case> cases = {
        {0, {}}, {1, {1}}, {50, {1}}, {51, {2}}, {100, {2}}, {101, {128}}, {2000, {128}}, {2001, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        EXPECT_EQ(RulesFor("C01", "01", c.weight), c.rules);
    }
    // No rule at all admits the weight 0.
    for (const Row& r : rtest::ReadRows(GlobalXML::getXML_DoValPeso())) EXPECT_GE(std::stoi(Get(r, "CESCALAOMIN")), 0);
}

// The rules without rows in each document must be exactly the listed ids, sorted ascending.
TEST(RuleDocuments, RulesWithoutRowsAreExactlyTheKnownOnes) {
    std::vector<int> preWithout = {20, 21, 27, 28, 33, 35, 36, 37};
    for (int i : Range(39, 51)) preWithout.push_back(i);
    for (int i : {55, 56, 57, 58, 63, 72, 79, 85, 86}) preWithout.push_back(i);
    std::vector<int> servicesWithout = {0, 79, 95, 96, 97};
    for (int i : Range(100, 108)) servicesWithout.push_back(i);
    for (int i : Range(112, 120)) servicesWithout.push_back(i);

    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"getXML_DoValZonaTaxacao", {0, 46, 55, 58, 72, 79, 85, 86}},
        {"getXML_DoValVelocidade", {0, 79}},
        {"getXML_DoValFormato", {0, 79}},
        {"getXML_DoValDesconto", {0, 79}},
        {"getXML_DoValAmbitoDist", {0, 79}},
        {"getXML_DoValEntrega_Sampling", {0, 79}},
        {"getXML_DoValPreTratamento", preWithout},
        {"getXML_DoValServEsp", servicesWithout},
    };
    for (const auto& [name, without] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RulesWithoutRows(Doc(name)), without);
    }
}

TEST(RuleDocuments, SpotRowsOfSingleRules) {
    std::map<std::string, std::map<int, std::set<std::string>>> codes;
    // Only the documents of code and CODVALIDACAO columns, the eight besides the rule list and
    // weight document.
    for (const DocCase& d : RuleDocs())
        if (d.columns.size() == 2) codes[d.name] = CodesByRule(rtest::ReadRows(d.build()), d.columns[0]);

    // Rule 0: besides its list and weight rows only the pre-treatments 0 and 2;
    // rule 79: nothing besides its list and weight rows.
    for (const auto& [doc, byRule] : codes) {
        SCOPED_TRACE(doc);
        // Rule 79 has rows in none of these documents.
        EXPECT_FALSE(byRule.count(79));
        if (doc == "getXML_DoValPreTratamento") {
            // Rule 0 appears only here, with pre-treatments 0 and 2.
            EXPECT_EQ(byRule.at(0), (std::set<std::string>{"0", "2"}));
            // Rule 74, which the rule list lacks, has pre-treatment rows only.
            EXPECT_EQ(byRule.at(74), (std::set<std::string>{"1", "2"}));
        } else {
            EXPECT_FALSE(byRule.count(0));
            EXPECT_FALSE(byRule.count(74));
        }
    }
    // Row 0 of the weight document is rule 0, bounded 0 to 20000.
    const auto weights = rtest::ReadRows(GlobalXML::getXML_DoValPeso());
    EXPECT_EQ(Get(weights[0], "CESCALAOMIN"), "0");
    EXPECT_EQ(Get(weights[0], "CESCALAOMAX"), "20000");

    // Sampling: only the three C31 rules lack "0"; rule 102 adds "01".
    const auto& sampling = codes["getXML_DoValEntrega_Sampling"];
    for (const auto& [rule, set] : sampling) {
        // Every rule admits only "0" unless named below.
        std::set<std::string> expected = {"0"};
        if (rule == 38) expected = {"03"};
        if (rule == 59) expected = {"01", "02", "04"};
        if (rule == 60) expected = {"05"};
        if (rule == 102) expected = {"0", "01"};
        EXPECT_EQ(set, expected) << rule;
    }

    // Services: 72 rules admit the empty entry alone.
    int onlyNone = 0;
    for (const auto& [rule, set] : codes["getXML_DoValServEsp"])
        if (set == std::set<std::string>{"0"}) ++onlyNone;
    EXPECT_EQ(onlyNone, 72);
    EXPECT_EQ(codes["getXML_DoValServEsp"].at(24), (std::set<std::string>{"0", "02", "04", "05", "07", "10"}));
    EXPECT_EQ(codes["getXML_DoValZonaTaxacao"].at(43),
              (std::set<std::string>{"19", "20", "21", "24", "25", "26"}));
    EXPECT_EQ(codes["getXML_DoValFormato"].at(1), (std::set<std::string>{"01", "02", "03"}));

    // The code values each document may hold.
    const std::map<std::string, std::set<std::string>> domains = {
        {"getXML_DoValVelocidade", {"0", "01", "02", "03"}},
        {"getXML_DoValFormato", {"0", "01", "02", "03", "04", "08", "09"}},
        {"getXML_DoValPreTratamento", {"0", "1", "2", "8", "9"}},
        {"getXML_DoValDesconto", {"0", "01", "02", "03"}},
        {"getXML_DoValAmbitoDist", {"0", "02"}},
        {"getXML_DoValEntrega_Sampling", {"0", "01", "02", "03", "04", "05"}},
        {"getXML_DoValServEsp", {"0", "01", "02", "03", "04", "05", "06", "07", "10", "11", "12", "13", "14", "15"}},
    };
    // The union of codes over all rules must equal the allowed set, so every code appears
    // somewhere and no other code does.
    for (const auto& [doc, allowed] : domains) {
        std::set<std::string> seen;
        for (const auto& [rule, set] : codes[doc]) seen.insert(set.begin(), set.end());
        EXPECT_EQ(seen, allowed) << doc;
    }
}

// For any two active rules of one product whose weight ranges overlap, at least one of the six
// code documents must give them no shared code; otherwise a single line would satisfy both.
TEST(RuleDocuments, NoTwoActiveRulesOfAProductAdmitTheSameLine) {
    const auto list = rtest::ReadRows(GlobalXML::getXML_getIDCodValidacao());
    const auto weights = rtest::ReadRows(GlobalXML::getXML_DoValPeso());
    std::vector<std::map<int, std::set<std::string>>> kinds;
    for (const char* name : {"getXML_DoValZonaTaxacao", "getXML_DoValVelocidade", "getXML_DoValFormato",
                             "getXML_DoValDesconto", "getXML_DoValAmbitoDist", "getXML_DoValEntrega_Sampling"}) {
        const DocCase& d = Doc(name);
        // Pre-treatments and special services are left out of this comparison.
        kinds.push_back(CodesByRule(rtest::ReadRows(d.build()), d.columns[0]));
    }
    auto meet = [](const std::set<std::string>& a, const std::set<std::string>& b) {
        // True when the two code sets share at least one value.
        return std::any_of(a.begin(), a.end(), [&](const std::string& x) { return b.count(x) > 0; });
    };
    // weights[i] is used as rule list row i, which the row-for-row test above establishes.
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (Get(list[i], "ACTIVO") != "TRUE" || Get(list[j], "ACTIVO") != "TRUE") continue;
            if (Get(list[i], "CODPRODUTO") != Get(list[j], "CODPRODUTO")) continue;
            const int a = std::stoi(Get(list[i], "CODVALIDACAO")), b = std::stoi(Get(list[j], "CODVALIDACAO"));
            const int loA = std::stoi(Get(weights[i], "CESCALAOMIN")), hiA = std::stoi(Get(weights[i], "CESCALAOMAX"));
            const int loB = std::stoi(Get(weights[j], "CESCALAOMIN")), hiB = std::stoi(Get(weights[j], "CESCALAOMAX"));
            // Ranges are (lo, hi], so 0-50 and 50-100 give max 50 >= min 50 and share no weight.
            if (std::max(loA, loB) >= std::min(hiA, hiB)) continue;  // no common weight
            bool all = true;
            // operator[] yields an empty set for a rule without rows in a document, and an empty
            // set meets nothing, so such a pair counts as disjoint.
            for (auto& k : kinds) all = all && meet(k[a], k[b]);
            EXPECT_FALSE(all) << "rules " << a << " and " << b << " admit a common line";
        }
    }
}

// The scope and sampling rule documents carry a doubled D in their element names, and the single-D
// forms never occur, so a reader must use the doubled names.
TEST(RuleDocuments, ReadersFindTheDoubledDElementsByTheirNames) {
    const std::string scopes = GlobalXML::getXML_DoValAmbitoDist();
    const std::string sampling = GlobalXML::getXML_DoValEntrega_Sampling();
    EXPECT_NE(scopes.find("<CODDAMBITODIST>02</CODDAMBITODIST><CODVALIDACAO>38</CODVALIDACAO>"), std::string::npos);
    EXPECT_EQ(scopes.find("<CODAMBITODIST>"), std::string::npos);
    EXPECT_NE(sampling.find("<CODDENTREGASAMPLING>05</CODDENTREGASAMPLING><CODVALIDACAO>60</CODVALIDACAO>"),
              std::string::npos);
    EXPECT_EQ(sampling.find("<CODENTREGASAMPLING>"), std::string::npos);
}

}  // namespace
