// The possible-values lookups of the validation report.
#include <gtest/gtest.h>

#include "validation/possible_values.h"
#include "validation_test_util.h"

using namespace validation;
using vtest::Cells;
using vtest::Doc;
using vtest::Show;

namespace {

// An index whose documents are all the one text, but for the levels given.
PossibleValuesIndex Index(std::vector<std::pair<PossibleLevel, std::string>> docs) {
    // Every level starts as an empty list, so lookups on levels not given find no rows.
    PossibleValuesDocuments d;
    for (std::string& t : d.texts) t = "<LIST></LIST>";
    // The level's enum value is its index into texts.
    for (auto& [level, text] : docs) d.texts[static_cast<int>(level)] = std::move(text);
    return PossibleValuesIndex(d);
}

// The order of the cells matters: MissingBoundsReadAsZero removes the sixth cell, CESCALAOMIN, and
// the last, CESCALAOMAX.
Cells Fmt(std::string product, std::string format, std::string designation, std::string min, std::string max) {
    return {{"CODPRODUTO", std::move(product)}, {"CODZTAXACAO", "01"},  {"CODVELOCIDADE", "0"},
            {"CODFORMATO", std::move(format)},  {"DESIGNACAO", std::move(designation)},
            {"CESCALAOMIN", std::move(min)},    {"CESCALAOMAX", std::move(max)}};
}

// Results are two rows, codes over designations. For weights the rows are the minimums and the
// maximums, so C01 in zone 01 has the steps (0, 50], (50, 100] and (100, 2000].
TEST(PossibleValues, TheShippedZonesOfAProduct) {
    const PossibleValuesIndex& ix = PossibleValuesIndex::Shipped();
    EXPECT_EQ(Show(GetValoresPossiveisZona(ix, "C01")),
              "{{01, 05, 44, 45, 49}, {Continente, Açores e Madeira, Resto do Mundo, Europa - Países UE, "
              "Europa - Países extracomunitários, Estados Unidos}}");
    EXPECT_EQ(Show(GetValoresPossiveisZona(ix, "C38")), "Empty");
    EXPECT_EQ(Show(GetValoresPossiveisPeso(ix, "C01", "01")), "{{0, 50, 100}, {50, 100, 2000}}");
}

// Weight 50 falls in (0, 50] and 51 in (50, 100]. Weight 0 matches nothing because the minimum is
// excluded.
TEST(PossibleValues, WeightStepsAreExclusiveBelowAndInclusiveAbove) {
    const auto ix = Index({{PossibleLevel::Formato,
                            Doc({Fmt("C01", "02", "Dois", "0", "50"), Fmt("C01", "03", "Tres", "50", "100")})}});
    EXPECT_EQ(Show(GetValoresPossiveisFormato(ix, "C01", "01", "0", 50)), "{{02}, {Dois}}");
    EXPECT_EQ(Show(GetValoresPossiveisFormato(ix, "C01", "01", "0", 51)), "{{03}, {Tres}}");
    EXPECT_EQ(Show(GetValoresPossiveisFormato(ix, "C01", "01", "0", 0)), "Empty");
    EXPECT_EQ(Show(GetValoresPossiveisFormato(ix, "C02", "01", "0", 30)), "Empty");
    // Codes compare as exact text.
    EXPECT_EQ(Show(GetValoresPossiveisFormato(ix, "C01", "1", "0", 30)), "Empty");
    EXPECT_EQ(Show(GetValoresPossiveisFormato(ix, "C01", "01", "00", 30)), "Empty");
}

// For C38 and C10, only min ≤ weight is tested. C38 at 60 matches the rows with minimums 0 and 50,
// and C10 at 100 matches all three. C39 uses (min, max], so 60 matches only (50, 100].
TEST(PossibleValues, TheSpeedLookupOfC38AndC10CountsOnlyTheLowerBoundInclusive) {
    std::vector<Cells> rows;
    for (const char* product : {"C38", "C10", "C39"})
        for (auto [speed, min, max] : {std::tuple{"01", "0", "50"}, {"02", "50", "100"}, {"03", "100", "200"}})
            rows.push_back({{"CODPRODUTO", product}, {"CODZTAXACAO", "01"}, {"CODVELOCIDADE", speed},
                            {"DESIGNACAO", std::string("V") + speed}, {"CESCALAOMIN", min}, {"CESCALAOMAX", max}});
    const auto ix = Index({{PossibleLevel::Velocidade, Doc(rows)}});
    EXPECT_EQ(Show(GetValoresPossiveisVelocidade(ix, "C38", "01", 60)), "{{01, 02}, {V01, V02}}");
    EXPECT_EQ(Show(GetValoresPossiveisVelocidade(ix, "C10", "01", 100)), "{{01, 02, 03}, {V01, V02, V03}}");
    EXPECT_EQ(Show(GetValoresPossiveisVelocidade(ix, "C39", "01", 60)), "{{02}, {V02}}");
}

// Matching rows are not merged.
TEST(PossibleValues, EveryMatchingRowIsListedInDocumentOrder) {
    Cells scope = {{"CODPRODUTO", "C31"}, {"CODZTAXACAO", "01"}, {"CODVELOCIDADE", "0"}, {"CODFORMATO", "0"},
                   {"PRETRATAMENTO", "1"}, {"CODDESCONTO", "0"},  {"CODAMBITODIST", "02"}, {"DESIGNACAO", "Standard"},
                   {"CESCALAOMIN", "0"},   {"CESCALAOMAX", "100"}};
    Cells other = scope;
    // The sixth cell is CODDESCONTO. The scope lookup takes no discount, so this row matches as
    // well.
    other[5].second = "03";  // the same scope with another discount
    const auto ix = Index({{PossibleLevel::AmbitoDist, Doc({scope, other, scope})}});
    EXPECT_EQ(Show(GetValoresPossiveisAmbitoDist(ix, "C31", "01", "0", "0", "1", 50)),
              "{{02, 02, 02}, {Standard, Standard, Standard}}");
    // A line without a pre-treatment code matches no row: the documents write "0" for none.
    EXPECT_EQ(Show(GetValoresPossiveisAmbitoDist(ix, "C31", "01", "0", "0", "", 50)), "Empty");
}

// A format code of "00" or "0" is listed as "Vazio", replacing the row's designation. For
// discounts only "0" is, while "00" keeps "D00". The pre-treatment lookup answers codes 0 and 1
// with fixed designations, although the rows hold "2" and "TRUE".
TEST(PossibleValues, DesignationsOfTheCodeZero) {
    const auto formats = Index({{PossibleLevel::Formato, Doc({Fmt("C01", "00", "Nada", "0", "50"),
                                                              Fmt("C01", "0", "Zero", "0", "50"),
                                                              Fmt("C01", "01", "Um", "0", "50")})}});
    EXPECT_EQ(Show(GetValoresPossiveisFormato(formats, "C01", "01", "0", 10)), "{{00, 0, 01}, {Vazio, Vazio, Um}}");

    auto discount = [](std::string code) {
        return Cells{{"CODPRODUTO", "C01"}, {"CODZTAXACAO", "01"}, {"CODVELOCIDADE", "0"}, {"CODFORMATO", "03"},
                     {"PRETRATAMENTO", "1"}, {"CODDESCONTO", code},  {"DESIGNACAO", "D" + code},
                     {"CESCALAOMIN", "0"},   {"CESCALAOMAX", "50"}};
    };
    const auto discounts = Index({{PossibleLevel::Desconto, Doc({discount("0"), discount("00"), discount("02")})}});
    EXPECT_EQ(Show(GetValoresPossiveisDesconto(discounts, "C01", "01", "0", "03", "1", 10)),
              "{{0, 00, 02}, {Vazio, D00, D02}}");

    auto pre = [](std::string code) {
        return Cells{{"CODPRODUTO", "C01"},  {"CODZTAXACAO", "01"}, {"CODVELOCIDADE", "0"}, {"CODFORMATO", "03"},
                     {"PRETRATAMENTO", code}, {"CESCALAOMIN", "0"}, {"CESCALAOMAX", "50"}};
    };
    const auto pres = Index({{PossibleLevel::PreTratamento, Doc({pre("2"), pre("TRUE")})}});
    EXPECT_EQ(Show(GetValoresPossiveisPreTratamento(pres, "C01", "01", "0", "03", 10)),
              "{{0, 1}, {Não Seleccionar, Seleccionar}}");
}

// A missing CESCALAOMIN makes the step (0, 50], so weight 10 matches. A missing CESCALAOMAX makes
// it (0, 0], which no weight matches.
TEST(PossibleValues, MissingBoundsReadAsZero) {
    Cells noMin = Fmt("C01", "01", "Um", "0", "50");
    noMin.erase(noMin.begin() + 5);  // no CESCALAOMIN: from 0
    Cells noMax = Fmt("C01", "02", "Dois", "0", "50");
    noMax.pop_back();  // no CESCALAOMAX: up to 0, so no positive weight
    const auto ix = Index({{PossibleLevel::Formato, Doc({noMin, noMax})}});
    const com::Variant r = GetValoresPossiveisFormato(ix, "C01", "01", "0", 10);
    EXPECT_EQ(Show(r), "{{01}, {Um}}");
}

// This row has no DESIGNACAO and no bounds.
TEST(PossibleValues, AnElementTheRowLacksIsListedEmpty) {
    Cells row = {{"CODPRODUTO", "C01"}, {"CODZTAXACAO", "01"}};
    const auto ix = Index({{PossibleLevel::Zona, Doc({row})}});
    const com::Variant r = GetValoresPossiveisZona(ix, "C01");
    ASSERT_TRUE(r.isArray());
    // at(row, column): row 0 holds codes and row 1 designations.
    EXPECT_EQ(r.array().at(0, 0).str(), "01");
    EXPECT_TRUE(r.array().at(1, 0).isEmpty());
}

// A failure answers -1 as an Integer, not as the Long used for codes elsewhere.
TEST(PossibleValues, FailuresAnswerMinusOne) {
    // A document that is not XML.
    const auto broken = Index({{PossibleLevel::Zona, "<LIST><ITEM>"}});
    const com::Variant r = GetValoresPossiveisZona(broken, "C01");
    ASSERT_EQ(r.type(), com::VarType::Integer);
    EXPECT_EQ(r.integer(), -1);

    // From the format lookup on, one bound anywhere that is not a number fails every call.
    const auto badFormat = Index({{PossibleLevel::Formato, Doc({Fmt("C01", "01", "Um", "0", "50"),
                                                                Fmt("C99", "01", "Um", "", "50")})}});
    // The C99 row's empty minimum fails even the C01 and C02 lookups, which that row does not
    // match.
    EXPECT_EQ(Show(GetValoresPossiveisFormato(badFormat, "C01", "01", "0", 10)), "-1");
    EXPECT_EQ(Show(GetValoresPossiveisFormato(badFormat, "C02", "01", "0", 10)), "-1");

    // The speed lookup converts the bounds of the rows of the product and zone only.
    const auto badSpeed = Index(
        {{PossibleLevel::Velocidade,
          Doc({{{"CODPRODUTO", "C01"}, {"CODZTAXACAO", "01"}, {"CODVELOCIDADE", "0"}, {"CESCALAOMIN", "0"}, {"CESCALAOMAX", "50"}},
               {{"CODPRODUTO", "C01"}, {"CODZTAXACAO", "02"}, {"CODVELOCIDADE", "0"}, {"CESCALAOMIN", "x"}, {"CESCALAOMAX", "50"}}})}});
    // The zone 01 row converts and lacks a designation, which is listed as Empty.
    EXPECT_EQ(Show(GetValoresPossiveisVelocidade(badSpeed, "C01", "01", 10)), "{{0}, {Empty}}");
    // Only the zone 02 query converts the "x" bound and fails.
    EXPECT_EQ(Show(GetValoresPossiveisVelocidade(badSpeed, "C01", "02", 10)), "-1");

    // The zone and weight lookups convert nothing.
    const auto badWeight = Index(
        {{PossibleLevel::Peso, Doc({{{"CODVALIDACAO", "1"}, {"CODPRODUTO", "C01"}, {"CODZTAXACAO", "01"},
                                     {"CESCALAOMIN", "x"}, {"CESCALAOMAX", "50"}}})}});
    // The weight lookup returns the bounds as their text, "x" included.
    EXPECT_EQ(Show(GetValoresPossiveisPeso(badWeight, "C01", "01")), "{{x}, {50}}");
}

}  // namespace
