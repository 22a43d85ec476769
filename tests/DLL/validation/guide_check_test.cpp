// The guide check: minimum numbers of objects, the placement of insert lines
// (C25), the access-type rules, and which check decides.
#include <gtest/gtest.h>

#include "validation_test_util.h"

namespace {

// A guide line: zone, product, speed, quantity.
struct G {
    // The guide fields stay text, so a test can pass quantities such as "x" or "249,5" that are
    // not plain integers. Speed defaults to "0" because the minimum and access cases never set it.
    std::string zone, product, speed = "0", quantity;
};

// The name becomes the gtest parameter name through the lambda that ends each instantiation. It
// must therefore be unique within its suite and use only letters and digits.
struct GuideCase {
    const char* name;
    std::vector<G> lines;
    std::string access;  // the header's access type; "-" loads no header
    // This is the Show rendering of what DoValidaGuia returns: "Empty" when the guide passes,
    // otherwise "{code, message}".
    std::string expected;
};

// A fresh object is built on each call, so no guide lines carry over between cases. The header is
// loaded before the lines, and each line is numbered "1", "2", … in the order given. The
// insert-line cases depend on that order, because a C25 line is judged against the line just
// before it.
std::string Check(const std::vector<G>& lines, const std::string& access) {
    auto f = com::MakeRef<cls_ValProdutosA>();
    // Without a header, the access rules still refuse the guide even when it has no lines (see
    // NoHeaderAndNoLines). With a header of type "2", a guide without lines passes.
    if (access != "-") vtest::LoadHeader(*f, "D1", "1001", access);
    int n = 0;
    for (const G& g : lines)
        vtest::Load(*f, {.zone = g.zone, .product = g.product, .speed = g.speed, .quantity = g.quantity,
                         .number = std::to_string(++n)});
    // Show renders the returned Variant in the same text form as the expected strings.
    return vtest::Show(f->DoValidaGuia());
}

// The fixture is empty. Its parameters come from the four instantiations below, each under its own
// suite prefix.
class GuideCheck : public ::testing::TestWithParam<GuideCase> {};

TEST_P(GuideCheck, GivesTheGuidesResult) {
    const GuideCase& c = GetParam();
    EXPECT_EQ(Check(c.lines, c.access), c.expected);
}

// This message is shared by the C03 cases and the precedence case in which C03 wins.
const char* const k250 = "{-1, Erro Minimo de 250 Objectos}";

// Worked C03 totals: 100 + 100 = 200 fails against 250, while 150 + 100 = 250 passes. "249,5"
// passes because the half is rounded to the even 250. In C07ElsewhereOnly, a C07 line only in zone
// 16 leaves the check off. The last case expects the C22 error for a total of 2147483647 + 1.
INSTANTIATE_TEST_SUITE_P(
    Minimums, GuideCheck,
    ::testing::Values(
        GuideCase{"NoLines", {}, "0", "Empty"},
        // C03: the zone 01 line switches the check on, every zone counts.
        GuideCase{"C03OutsideZone01", {{"02", "C03", "0", "100"}}, "0", "Empty"},
        GuideCase{"C03InBothZonesBelow", {{"01", "C03", "0", "100"}, {"02", "C03", "0", "100"}}, "0", k250},
        GuideCase{"C03InBothZonesEnough", {{"01", "C03", "0", "150"}, {"02", "C03", "0", "100"}}, "0", "Empty"},
        GuideCase{"C03ZeroObjects", {{"01", "C03", "0", "0"}}, "0", k250},
        GuideCase{"C03HalfRoundsToEven", {{"01", "C03", "0", "249,5"}}, "0", "Empty"},
        GuideCase{"C03QuantityNotANumber", {{"01", "C03", "0", "x"}}, "0", k250},
        // C07: national and international sets.
        GuideCase{"C07National", {{"01", "C07", "0", "60"}, {"02", "C07", "0", "60"}}, "0",
                  "{-2, Erro Minimo de 100 Objectos, para correio nacional}"},
        GuideCase{"C07International", {{"01", "C07", "0", "120"}, {"45", "C07", "0", "60"}}, "0",
                  "{-13, Erro Minimo de 100 Objectos, para correio internacional}"},
        GuideCase{"C07ElsewhereOnly", {{"16", "C07", "0", "10"}}, "0", "Empty"},
        GuideCase{"C07Both", {{"33", "C07", "0", "50"}, {"34", "C07", "0", "50"}, {"42", "C07", "0", "100"}}, "0",
                  "Empty"},
        GuideCase{"C21Zero", {{"01", "C21", "0", "0"}}, "0", "{-3, Erro Minimo de 100 Objectos}"},
        GuideCase{"C21NotANumber", {{"01", "C21", "0", "abc"}}, "0", "{-3, Erro Minimo de 100 Objectos}"},
        GuideCase{"C21Enough", {{"01", "C21", "0", "60"}, {"02", "C21", "0", "40"}}, "0", "Empty"},
        GuideCase{"C22", {{"01", "C22", "0", "249"}}, "0", "{-4, Erro Minimo de 250 Objectos}"},
        GuideCase{"C23", {{"01", "C23", "0", "99"}}, "0", "{-7, Erro Minimo de 100 Objectos}"},
        GuideCase{"C42", {{"01", "C42", "0", "99"}}, "0", "{-10, Erro Minimo de 100 Objectos}"},
        GuideCase{"C43", {{"01", "C43", "0", "99"}}, "0", "{-11, Erro Minimo de 100 Objectos}"},
        GuideCase{"C44", {{"01", "C44", "0", "99"}}, "0", "{-12, Erro Minimo de 100 Objectos}"},
        GuideCase{"C47", {{"01", "C47", "0", "99"}}, "0", "{-14, Erro Minimo de 100 Objectos}"},
        GuideCase{"C47Enough", {{"01", "C47", "0", "100"}}, "0", "Empty"},
        GuideCase{"TotalBeyond32Bits", {{"01", "C22", "0", "2147483647"}, {"01", "C22", "0", "1"}}, "0",
                  "{-4, Erro Minimo de 250 Objectos}"}),
    [](const ::testing::TestParamInfo<GuideCase>& i) { return std::string(i.param.name); });

// This is the result when a C25 line has no base line directly before it.
const char* const kNoBase = "{-8, Erro Não Existem Produtos Associados ao C25}";
// This is the result when the base line directly before a C25 line differs in zone, speed or
// quantity.
const char* const kDiffers = "{-6, Erro Validação}";

// A C25 line passes only right after a C03, C50 or C05 line with the same zone, speed and
// quantity. A C25 line at the start, a second C25 in a row, or one after C01 gives kNoBase. A
// mismatch against a valid base gives kDiffers.
INSTANTIATE_TEST_SUITE_P(
    InsertLines, GuideCheck,
    ::testing::Values(
        GuideCase{"AfterItsBase", {{"01", "C03", "1", "500"}, {"01", "C25", "1", "500"}}, "0", "Empty"},
        GuideCase{"OtherQuantity", {{"01", "C03", "1", "500"}, {"01", "C25", "1", "400"}}, "0", kDiffers},
        GuideCase{"OtherSpeed", {{"01", "C03", "1", "500"}, {"01", "C25", "2", "500"}}, "0", kDiffers},
        GuideCase{"OtherZone", {{"01", "C50", "1", "500"}, {"02", "C25", "1", "500"}}, "0", kDiffers},
        GuideCase{"First", {{"01", "C25", "1", "500"}, {"01", "C03", "1", "500"}}, "0", kNoBase},
        GuideCase{"TwoInARow", {{"01", "C03", "1", "500"}, {"01", "C25", "1", "500"}, {"01", "C25", "1", "500"}},
                  "0", kNoBase},
        GuideCase{"AfterAnotherProduct", {{"01", "C01", "1", "500"}, {"01", "C25", "1", "500"}}, "0", kNoBase},
        GuideCase{"EachAfterItsOwnBase",
                  {{"02", "C50", "1", "10"}, {"02", "C25", "1", "10"}, {"03", "C05", "2", "20"}, {"03", "C25", "2", "20"}},
                  "0", "Empty"},
        // A quantity that is not a number on any line: the rule cannot be applied and lets the guide pass.
        GuideCase{"QuantityNotANumber", {{"01", "C01", "0", "x"}, {"01", "C25", "1", "5"}}, "0", "Empty"}),
    [](const ::testing::TestParamInfo<GuideCase>& i) { return std::string(i.param.name); });

// This is the refusal for access type 2 when any line's product is neither P01 nor, as P09 shows,
// an operator product.
const char* const kNetwork =
    "{-15, Os clientes de Acesso à Rede apenas poderão utilizar o produto P01 - Acesso Base. Queira corrigir a Doro.}";
// This is the refusal for access types 0, 1 or empty when a line uses P01.
const char* const kOperator =
    "{-16, O produto escolhido é de um Operador - Acesso Base é de utilização restrita. Queira corrigir a Doro.}";

// Product codes compare case-sensitively: "p01" is refused under type 2 and is not treated as P01
// under type 0. The access type is read as a number, so "02" behaves like "2". Type "3" applies
// neither rule, while "x" and a missing header give the network refusal.
INSTANTIATE_TEST_SUITE_P(
    AccessRules, GuideCheck,
    ::testing::Values(
        GuideCase{"NetworkWithOperatorProducts", {{"01", "P01", "0", "1"}, {"01", "P09", "0", "1"}}, "2", "Empty"},
        GuideCase{"NetworkWithAnotherProduct", {{"01", "P01", "0", "1"}, {"01", "C01", "0", "1"}}, "2", kNetwork},
        GuideCase{"NetworkWrittenWithAZero", {{"01", "P01", "0", "1"}}, "02", "Empty"},
        GuideCase{"NetworkWithALowerCaseP", {{"01", "p01", "0", "1"}}, "2", kNetwork},
        GuideCase{"NetworkWithoutLines", {}, "2", "Empty"},
        GuideCase{"DirectWithAnOperatorProduct", {{"01", "P01", "0", "1"}}, "0", kOperator},
        GuideCase{"ConsolidatorWithAnOperatorProduct", {{"01", "C01", "0", "1"}, {"01", "P01", "0", "1"}}, "1",
                  kOperator},
        GuideCase{"EmptyAccessTypeIsDirect", {{"01", "P01", "0", "1"}}, "", kOperator},
        GuideCase{"DirectWithALowerCaseP", {{"01", "p01", "0", "1"}}, "0", "Empty"},
        GuideCase{"OtherAccessType", {{"01", "P01", "0", "1"}}, "3", "Empty"},
        GuideCase{"AccessTypeNotANumber", {{"01", "C01", "0", "1"}}, "x", kNetwork},
        GuideCase{"NoHeader", {{"01", "C01", "0", "1"}}, "-", kNetwork},
        GuideCase{"NoHeaderAndNoLines", {}, "-", kNetwork}),
    [](const ::testing::TestParamInfo<GuideCase>& i) { return std::string(i.param.name); });

// The order in which the checks decide is C03, then C21, then insert lines, then C42 and the other
// minimums, then the network rule, then the operator rule. Only the first failing check is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Precedence, GuideCheck,
    ::testing::Values(
        GuideCase{"C03BeforeC21", {{"01", "C03", "0", "10"}, {"01", "C21", "0", "10"}}, "0", k250},
        GuideCase{"C21BeforeInsertLines", {{"01", "C21", "0", "10"}, {"01", "C25", "0", "10"}}, "0",
                  "{-3, Erro Minimo de 100 Objectos}"},
        GuideCase{"InsertLinesBeforeC42", {{"01", "C42", "0", "10"}, {"01", "C25", "0", "10"}}, "0", kNoBase},
        GuideCase{"MinimumsBeforeAccess", {{"01", "C47", "0", "10"}, {"01", "C01", "0", "10"}}, "2",
                  "{-14, Erro Minimo de 100 Objectos}"},
        GuideCase{"NetworkBeforeOperator", {{"01", "C01", "0", "1"}}, "2", kNetwork}),
    [](const ::testing::TestParamInfo<GuideCase>& i) { return std::string(i.param.name); });

// LoadHeader and Load run with their defaults for every field not named here.
TEST(GuideCheckState, ChangesNothingAndAnswersTheSameTwice) {
    auto f = com::MakeRef<cls_ValProdutosA>();
    vtest::LoadHeader(*f);
    vtest::Load(*f, {.product = "C21", .quantity = "5"});
    // The guide array is copied before validation so it can be compared afterwards.
    const com::Variant before = f->Arrays().arrGuia;
    // The same answer on a second call shows that the first call left no state behind that changes
    // the result.
    EXPECT_EQ(vtest::Show(f->DoValidaGuia()), "{-3, Erro Minimo de 100 Objectos}");
    EXPECT_EQ(vtest::Show(f->DoValidaGuia()), "{-3, Erro Minimo de 100 Objectos}");
    // The arrays are compared through their Show renderings.
    EXPECT_EQ(vtest::Show(f->Arrays().arrGuia), vtest::Show(before));
    // By name, as the guide form calls it.
    EXPECT_EQ(vtest::Show(com::Get(com::Variant(com::Ref<com::Object>(f)), "DoValidaGuia")),
              "{-3, Erro Minimo de 100 Objectos}");
}

}  // namespace
