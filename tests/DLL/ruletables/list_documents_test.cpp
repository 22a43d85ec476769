// The list-of-values and possible-values documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ruletables/GlobalXML.h"
#include "ruletables_test_util.h"

using rtest::Get;
using rtest::Row;

namespace {

// Collects one element's value from each row in row order, so the result can be compared whole
// against an expected code list.
std::vector<std::string> Column(const std::vector<Row>& rows, const std::string& element) {
    std::vector<std::string> out;
    for (const Row& r : rows) out.push_back(Get(r, element));
    return out;
}

// ---------------------------------------------------------------- list of values

const std::vector<std::string> kLovColumns = {"CODIGO", "DESIGNACAO", "OBSERVACOES", "ACTIVO"};

// Checks the six small lists: each starts with the blank code-0 item written byte for byte, is a
// single line, and holds the four LOV columns in order with an empty OBSERVACOES and an ACTIVO of
// TRUE or FALSE.
TEST(ListOfValues, EachListHasItsRowsWithCodeZeroFirst) {
    struct Case {
        const char* name;
        // A plain function pointer, so each GlobalXML getter can stand in a table and be called by
        // the loop.
        std::string (*build)();
        std::vector<std::string> codes;
    };
    std::vector<std::string> services = {"0"};
    // Builds the service codes "01" to "15" with a leading zero only below 10, so 9 gives "09" and
    // 10 gives "10"; with "0" the list has 16 codes.
    for (int i = 1; i <= 15; ++i) services.push_back((i < 10 ? "0" : "") + std::to_string(i));
    const std::vector<Case> cases = {
        {"getXML_VelocidadeLOV", GlobalXML::getXML_VelocidadeLOV, {"0", "01", "02", "03"}},
        {"getXML_FormatoLOV", GlobalXML::getXML_FormatoLOV, {"0", "01", "02", "03"}},
        {"getXML_EntregaSamplingLOV", GlobalXML::getXML_EntregaSamplingLOV, {"0", "01", "02", "03"}},
        {"getXML_ZonaTaxacaoLOV", GlobalXML::getXML_ZonaTaxacaoLOV, {"0", "01", "02", "03"}},
        {"getXML_DescontosLOV", GlobalXML::getXML_DescontosLOV, {"0", "01", "02", "03"}},
        {"getXML_AmbitoDistribuicaoLOV", GlobalXML::getXML_AmbitoDistribuicaoLOV, {"0", "01", "02", "03"}},
        {"getXML_SEspeciaisLOV", GlobalXML::getXML_SEspeciaisLOV, services},
    };
    for (const auto& c : cases) {
        // Tags every failure inside this iteration with the getter's name, since all cases share
        // the same assertions.
        SCOPED_TRACE(c.name);
        const std::string text = c.build();
        // rfind with position 0 can only match at the start, so this is a prefix test: the exact
        // text of the code-0 item must open the document.
        EXPECT_EQ(text.rfind("<LIST><ITEM><CODIGO>0</CODIGO><DESIGNACAO><![CDATA[]]></DESIGNACAO>"
                             "<OBSERVACOES><![CDATA[]]></OBSERVACOES><ACTIVO>TRUE</ACTIVO></ITEM>",
                             0),
                  0u);
        // A match would mean whitespace between two tags or a line break anywhere, so passing
        // means the document is one unbroken line.
        EXPECT_FALSE(std::regex_search(text, std::regex(">\\s+<|[\\r\\n]")));
        const auto rows = rtest::ReadRows(text);
        // Compares the whole column, so both the set of codes and their order are fixed, with "0"
        // first.
        EXPECT_EQ(Column(rows, "CODIGO"), c.codes);
        for (const Row& r : rows) {
            EXPECT_EQ(rtest::Names(r), kLovColumns);
            EXPECT_EQ(Get(r, "OBSERVACOES"), "");
            EXPECT_TRUE(Get(r, "ACTIVO") == "TRUE" || Get(r, "ACTIVO") == "FALSE");
        }
    }
}

// The product list has 57 rows, the code-0 row plus 56 products, each code once, and 16 of them
// inactive.
TEST(ListOfValues, ProductListHoldsEveryProductOnce) {
    const std::string text = GlobalXML::getXML_ProdutoLOV();
    const auto rows = rtest::ReadRows(text);
    ASSERT_EQ(rows.size(), 57u);
    const auto codes = Column(rows, "CODIGO");
    EXPECT_EQ(codes.front(), "0");
    EXPECT_EQ(codes.back(), "P14");
    // A set drops repeats, so a size equal to the row count means no code appears twice.
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 57u);
    std::map<std::string, std::pair<std::string, std::string>> byCode;
    // Keyed by code, so later lookups need no row order; a repeated code would overwrite, which
    // the set check above already rules out.
    for (const Row& r : rows) byCode[Get(r, "CODIGO")] = {Get(r, "DESIGNACAO"), Get(r, "ACTIVO")};
    EXPECT_EQ(byCode["C04"], std::make_pair(std::string("Cobrança Postal"), std::string("FALSE")));
    EXPECT_EQ(byCode["C19"], std::make_pair(std::string("Citação Via Postal 2ª Tentativa"), std::string("TRUE")));
    EXPECT_EQ(byCode["P03"].second, "FALSE");
    // Designations keep their case and accents, inside CDATA.
    EXPECT_NE(text.find("<DESIGNACAO><![CDATA[Devolução Encomendas]]></DESIGNACAO>"), std::string::npos);
    int inactive = 0;
    // The bool adds as 0 or 1, so this counts the FALSE entries.
    for (const auto& [code, v] : byCode) inactive += v.second == "FALSE";
    EXPECT_EQ(inactive, 16);
}

// Velocidade, Formato, EntregaSampling and ZonaTaxacao return the same text, and Descontos matches
// it row for row except row 2 (code "02"), which is inactive in the shared text and active as
// "Não" in the discounts.
TEST(ListOfValues, FourGettersShareOneTextThatDiffersFromDiscountsInRow02Only) {
    const std::string shared = GlobalXML::getXML_VelocidadeLOV();
    EXPECT_EQ(GlobalXML::getXML_FormatoLOV(), shared);
    EXPECT_EQ(GlobalXML::getXML_EntregaSamplingLOV(), shared);
    EXPECT_EQ(GlobalXML::getXML_ZonaTaxacaoLOV(), shared);

    const auto a = rtest::ReadRows(shared);
    const auto d = rtest::ReadRows(GlobalXML::getXML_DescontosLOV());
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(d.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        if (i == 2) {
            // Rows are compared as whole values, so any differing name or value makes them
            // unequal.
            EXPECT_NE(a[i], d[i]);
            EXPECT_EQ(Get(a[i], "ACTIVO"), "FALSE");
            EXPECT_EQ(Get(d[i], "DESIGNACAO"), "Não");
            EXPECT_EQ(Get(d[i], "ACTIVO"), "TRUE");
        } else {
            EXPECT_EQ(a[i], d[i]) << i;
        }
    }
    // The doubled space is part of the expected designation and is kept as it stands.
    EXPECT_EQ(Get(d[1], "DESIGNACAO"), "Objectos  RSF incluido");
    EXPECT_EQ(Get(d[3], "DESIGNACAO"), "Produção Própria de Código de barras");
}

// ---------------------------------------------------------------- possible values

struct PvCase {
    // Function name, used for SCOPED_TRACE and for lookup by Pv.
    const char* name;
    std::string (*build)();
    // Expected number of ITEM rows.
    size_t rows;
    // Expected element names of every row, in order.
    std::vector<std::string> columns;
    std::string plain;  // the column written without CDATA
};

// Builds the nine possible-values cases once, on first call, and returns the same static vector
// afterwards.
const std::vector<PvCase>& PossibleValueDocs() {
    // Leading columns shared by the five wider documents.
    const std::vector<std::string> five = {"CODPRODUTO", "CODZTAXACAO", "CODVELOCIDADE", "CODFORMATO", "PRETRATAMENTO"};
    // Returns the five shared columns followed by a document's own trailing columns, so
    // with({"CESCALAOMIN", "CESCALAOMAX"}) yields seven names.
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> c = five;
        c.insert(c.end(), tail.begin(), tail.end());
        return c;
    };
    static const std::vector<PvCase> docs = {
        {"GetXMLPossibleValues_ZonaTaxacao", GlobalXML::GetXMLPossibleValues_ZonaTaxacao, 255,
         {"CODPRODUTO", "CODZTAXACAO", "DESIGNACAO"}, ""},
        {"GetXMLPossibleValues_Peso", GlobalXML::GetXMLPossibleValues_Peso, 323,
         {"CODVALIDACAO", "CODPRODUTO", "CODZTAXACAO", "DESIGNACAO", "CESCALAOMIN", "CESCALAOMAX"}, "CODVALIDACAO"},
        {"GetXMLPossibleValues_Velocidade", GlobalXML::GetXMLPossibleValues_Velocidade, 350,
         {"CODPRODUTO", "CODZTAXACAO", "CODVELOCIDADE", "DESIGNACAO", "CESCALAOMIN", "CESCALAOMAX"}, ""},
        {"GetXMLPossibleValues_Formato", GlobalXML::GetXMLPossibleValues_Formato, 453,
         {"CODPRODUTO", "CODZTAXACAO", "CODVELOCIDADE", "CODFORMATO", "DESIGNACAO", "CESCALAOMIN", "CESCALAOMAX"},
         "CODPRODUTO"},
        {"GetXMLPossibleValues_PreTratamento", GlobalXML::GetXMLPossibleValues_PreTratamento, 542,
         with({"CESCALAOMIN", "CESCALAOMAX"}), "CODFORMATO"},
        {"GetXMLPossibleValues_Desconto", GlobalXML::GetXMLPossibleValues_Desconto, 620,
         with({"CODDESCONTO", "DESIGNACAO", "CESCALAOMIN", "CESCALAOMAX"}), "CODPRODUTO"},
        {"GetXMLPossibleValues_AmbitoDistribuicao", GlobalXML::GetXMLPossibleValues_AmbitoDistribuicao, 640,
         with({"CODDESCONTO", "CODAMBITODIST", "DESIGNACAO", "CESCALAOMIN", "CESCALAOMAX"}), "CODPRODUTO"},
        {"GetXMLPossibleValues_EntregaSampling", GlobalXML::GetXMLPossibleValues_EntregaSampling, 650,
         with({"CODDESCONTO", "CODAMBITODIST", "CODENTREGASAMPLING", "DESIGNACAO", "CESCALAOMIN", "CESCALAOMAX"}),
         "CODPRODUTO"},
        {"GetXMLPossibleValues_ServicosEspeciais", GlobalXML::GetXMLPossibleValues_ServicosEspeciais, 946,
         with({"CODDESCONTO", "CODAMBITODIST", "CODSERVICOE", "DESIGNACAO", "CESCALAOMIN", "CESCALAOMAX"}),
         "CODFORMATO"},
    };
    return docs;
}

// Linear search by function name; an unknown name throws logic_error carrying that name, so a typo
// in a test stops it instead of yielding an empty case.
const PvCase& Pv(const std::string& name) {
    for (const PvCase& d : PossibleValueDocs())
        if (name == d.name) return d;
    throw std::logic_error(name);
}

std::vector<Row> PvRows(const std::string& name) { return rtest::ReadRows(Pv(name).build()); }

// The key of a row for ordering: codes as texts, then the range as numbers.
using SortKey = std::tuple<std::vector<std::string>, long, long>;
// Every column except DESIGNACAO, CODVALIDACAO and the two range columns counts as a code,
// compared as text in column order; the range is parsed with stol so 100 follows 50 numerically,
// although "100" sorts before "50" as text. A row with no range columns keeps lo and hi at 0, so
// only its codes order it.
SortKey KeyOf(const Row& r) {
    std::vector<std::string> codes;
    long lo = 0, hi = 0;
    for (const auto& [name, value] : r) {
        if (name == "CESCALAOMIN") lo = std::stol(value);
        else if (name == "CESCALAOMAX") hi = std::stol(value);
        else if (name != "DESIGNACAO" && name != "CODVALIDACAO") codes.push_back(value);
    }
    return {codes, lo, hi};
}

// Checks each possible-values document for repeatable output, a single line, its row count and
// columns, no repeated row, CDATA use per column, and row order.
TEST(PossibleValues, EachDocumentHasItsRowsColumnsAndCdataUse) {
    for (const PvCase& d : PossibleValueDocs()) {
        SCOPED_TRACE(d.name);
        const std::string text = d.build();
        // A second call must give identical text, so the output cannot depend on earlier calls.
        EXPECT_EQ(d.build(), text);
        EXPECT_FALSE(std::regex_search(text, std::regex(">\\s+<|[\\r\\n]")));
        const auto rows = rtest::ReadRows(text);
        EXPECT_EQ(rows.size(), d.rows);
        std::set<Row> distinct;
        for (const Row& r : rows) {
            ASSERT_EQ(rtest::Names(r), d.columns);
            // insert returns false in second when the row is already present, which flags a
            // repeat.
            EXPECT_TRUE(distinct.insert(r).second);
        }
        // Every column but the plain one is written in CDATA.
        for (const std::string& c : d.columns) {
            // An element whose content opens with CDATA.
            const bool cdata = text.find("<" + c + "><![CDATA[") != std::string::npos;
            // An element whose content starts with a character other than '<', that is with bare
            // text; an empty CDATA begins with '<' and so never counts here.
            const bool plain = std::regex_search(text, std::regex("<" + c + ">[^<]"));
            // Each column is either CDATA or plain, never both; the ZonaTaxacao case has an empty
            // plain name that matches no column, so all its columns must be CDATA.
            EXPECT_EQ(cdata, c != d.plain) << c;
            EXPECT_EQ(plain, c == d.plain) << c;
        }
        // Rows stand in order of their codes as texts, then the range as numbers;
        // the weight document by rule id first.
        for (size_t i = 1; i < rows.size(); ++i) {
            // The weight document is the only one whose first column is CODVALIDACAO; its ids are
            // compared as integers so 100 follows 99, then the zone as text breaks ties.
            if (d.columns[0] == "CODVALIDACAO") {
                const int a = std::stoi(Get(rows[i - 1], "CODVALIDACAO")), b = std::stoi(Get(rows[i], "CODVALIDACAO"));
                EXPECT_TRUE(a < b || (a == b && Get(rows[i - 1], "CODZTAXACAO") < Get(rows[i], "CODZTAXACAO"))) << i;
            } else {
                // Strictly less, so two rows with the same codes and range fail even if their
                // designations differ.
                EXPECT_LT(KeyOf(rows[i - 1]), KeyOf(rows[i])) << i;
            }
        }
    }
}

// Across all documents, each (code element, code) pair must carry one designation, and code 0 an
// empty one.
TEST(PossibleValues, DesignationsDependOnTheCodeAlone) {
    std::map<std::pair<std::string, std::string>, std::set<std::string>> seen;  // (element, code) -> designations
    for (const PvCase& d : PossibleValueDocs()) {
        // Skipped because the pre-treatment document has no DESIGNACAO column.
        if (d.name == std::string("GetXMLPossibleValues_PreTratamento")) continue;
        // The designated code is the last code column before DESIGNACAO.
        const auto at = std::find(d.columns.begin(), d.columns.end(), "DESIGNACAO");
        // For the discount document this is CODDESCONTO, for the weight document CODZTAXACAO.
        const std::string element = *(at - 1);
        for (const Row& r : rtest::ReadRows(d.build())) {
            seen[{element, Get(r, element)}].insert(Get(r, "DESIGNACAO"));
            if (Get(r, element) == "0") { EXPECT_EQ(Get(r, "DESIGNACAO"), "") << d.name; }
        }
    }
    // More than one designation for a pair means the same code is named differently somewhere.
    for (const auto& [key, designations] : seen) EXPECT_EQ(designations.size(), 1u) << key.first << " " << key.second;
    // Takes the one designation recorded for a pair, after the check above proved there is exactly
    // one.
    auto designation = [&](const char* element, const char* code) { return *seen[{element, code}].begin(); };
    EXPECT_EQ(designation("CODZTAXACAO", "03"), "Guiné Bissau, S.Tomé e Príncipe");
    EXPECT_EQ(designation("CODDESCONTO", "01"), "Objectos  RSF incluido");
    EXPECT_EQ(designation("CODAMBITODIST", "02"), "Standard");
    EXPECT_EQ(designation("CODSERVICOE", "02"), "Aviso de Recepção");
    EXPECT_EQ(designation("CODVELOCIDADE", "03"), "Económico - Superficie");
    EXPECT_EQ(designation("CODENTREGASAMPLING", "03"), "Porta-Folhetos");
    EXPECT_EQ(designation("CODFORMATO", "09"), "Pré e pós mailing");
}

TEST(PossibleValues, SpotRows) {
    // C15, whose rules are all inactive, still has its zones.
    std::vector<std::string> c15;
    // Zones in document order, so the expected list also fixes their order.
    for (const Row& r : PvRows("GetXMLPossibleValues_ZonaTaxacao"))
        if (Get(r, "CODPRODUTO") == "C15") c15.push_back(Get(r, "CODZTAXACAO"));
    EXPECT_EQ(c15, (std::vector<std::string>{"01", "04", "05"}));

    // C04 has no rule and so no row anywhere.
    for (const PvCase& d : PossibleValueDocs())
        for (const Row& r : rtest::ReadRows(d.build())) EXPECT_NE(Get(r, "CODPRODUTO"), "C04") << d.name;

    // P01, zone 01, speed 0: the ranges in numeric order.
    std::vector<std::pair<std::string, std::string>> ranges;
    // Gathers P01's ranges for zone 01 and speed 0 in document order; the expected 0-50, 50-100,
    // 100-2000 shows numeric, not text, order.
    for (const Row& r : PvRows("GetXMLPossibleValues_Velocidade"))
        if (Get(r, "CODPRODUTO") == "P01" && Get(r, "CODZTAXACAO") == "01" && Get(r, "CODVELOCIDADE") == "0")
            ranges.emplace_back(Get(r, "CESCALAOMIN"), Get(r, "CESCALAOMAX"));
    EXPECT_EQ(ranges, (std::vector<std::pair<std::string, std::string>>{{"0", "50"}, {"50", "100"}, {"100", "2000"}}));

    // The weight document: rule 3's zones in order; rules 100 and 101.
    std::map<int, std::vector<std::string>> zonesOf;
    // Groups the zones by integer rule id, keeping document order within each rule.
    for (const Row& r : PvRows("GetXMLPossibleValues_Peso"))
        zonesOf[std::stoi(Get(r, "CODVALIDACAO"))].push_back(Get(r, "CODZTAXACAO"));
    EXPECT_EQ(zonesOf[3], (std::vector<std::string>{"05", "44", "45", "49"}));
    EXPECT_EQ(zonesOf[100], (std::vector<std::string>{"02", "05", "42", "44", "45", "49"}));
    EXPECT_EQ(zonesOf[101], (std::vector<std::string>{"02", "05", "44", "49"}));
    EXPECT_EQ(zonesOf[137], (std::vector<std::string>{"02", "05", "44", "49"}));
    // Checked with count so no entry for 0 is created; operator[] above only created 3, 100, 101
    // and 137.
    EXPECT_FALSE(zonesOf.count(0));

    // Sampling codes other than 0: C31 (scope 02, 01 to 05) and P01 (01, zone 01, 50 to 100).
    std::set<std::string> c31;
    // Only rows with a sampling code other than 0 are examined; each must be a C31 row with scope
    // 02 or the single P01 row described.
    for (const Row& r : PvRows("GetXMLPossibleValues_EntregaSampling")) {
        if (Get(r, "CODENTREGASAMPLING") == "0") continue;
        if (Get(r, "CODPRODUTO") == "C31") {
            EXPECT_EQ(Get(r, "CODAMBITODIST"), "02");
            c31.insert(Get(r, "CODENTREGASAMPLING"));
        } else {
            EXPECT_EQ(Get(r, "CODPRODUTO"), "P01");
            EXPECT_EQ(Get(r, "CODENTREGASAMPLING"), "01");
            EXPECT_EQ(Get(r, "DESIGNACAO"), "Geral");
            EXPECT_EQ(Get(r, "CODZTAXACAO"), "01");
            EXPECT_EQ(Get(r, "CESCALAOMIN") + "-" + Get(r, "CESCALAOMAX"), "50-100");
        }
    }
    // C31 must reach all five sampling codes across its rows.
    EXPECT_EQ(c31, (std::set<std::string>{"01", "02", "03", "04", "05"}));

    // The service document has no sampling column: C31's rule 59 (three
    // sampling codes, service 0) gives one row.
    int rule59 = 0;
    // C31 rows with an upper bound of 500 are taken as those of rule 59; exactly one must appear.
    for (const Row& r : PvRows("GetXMLPossibleValues_ServicosEspeciais"))
        if (Get(r, "CODPRODUTO") == "C31" && Get(r, "CESCALAOMAX") == "500") ++rule59;
    EXPECT_EQ(rule59, 1);
}

// For each document and zone, records whether P01 has rows with the ranges 0-50, 50-100 and
// 100-2000, and compares those three flags with the table.
TEST(PossibleValues, ZoneListsOfRules101And137DifferByDocument) {
    // Which P01 ranges a document holds for a zone: rule 100 (0-50) keeps
    // its whole zone list, rules 101 (50-100) and 137 (100-2000) take the
    // shorter lists; rules without services give no service rows.
    struct Case {
        const char* doc;
        const char* zone;
        bool r100;
        bool r101;
        bool r137;
    };
    const std::vector<Case> cases = {
        {"GetXMLPossibleValues_Velocidade", "05", true, true, true},
        {"GetXMLPossibleValues_Velocidade", "42", true, false, false},
        {"GetXMLPossibleValues_Velocidade", "45", true, false, false},
        {"GetXMLPossibleValues_Formato", "05", true, true, false},
        {"GetXMLPossibleValues_Formato", "44", true, true, true},
        {"GetXMLPossibleValues_PreTratamento", "05", true, true, true},
        {"GetXMLPossibleValues_Desconto", "05", true, false, false},
        {"GetXMLPossibleValues_Desconto", "49", true, true, true},
        {"GetXMLPossibleValues_AmbitoDistribuicao", "05", true, false, false},
        {"GetXMLPossibleValues_EntregaSampling", "05", true, true, true},
        {"GetXMLPossibleValues_ServicosEspeciais", "05", false, false, true},
        {"GetXMLPossibleValues_ServicosEspeciais", "42", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.doc) + " " + c.zone);
        bool r100 = false, r101 = false, r137 = false;
        for (const Row& r : PvRows(c.doc)) {
            // Only P01 rows in the case's zone count.
            if (Get(r, "CODPRODUTO") != "P01" || Get(r, "CODZTAXACAO") != c.zone) continue;
            // For example CESCALAOMIN 50 and CESCALAOMAX 100 give "50-100".
            const std::string range = Get(r, "CESCALAOMIN") + "-" + Get(r, "CESCALAOMAX");
            // |= keeps a flag true once any matching row sets it.
            r100 |= range == "0-50";
            r101 |= range == "50-100";
            r137 |= range == "100-2000";
        }
        EXPECT_EQ(r100, c.r100);
        EXPECT_EQ(r101, c.r101);
        EXPECT_EQ(r137, c.r137);
    }
}

}  // namespace
