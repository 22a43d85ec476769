// The line check: the shipped rule documents, and documents made to measure
// for what the shipped rules never reach.
#include <gtest/gtest.h>

#include "validation/line_check.h"
#include "validation_test_util.h"

using validation::LineInput;
using vtest::Show;

namespace {

// A line of product C01 in zone 01 that rule 1 (weights above 0 up to 50) admits.
LineInput C01(int32_t weight = 30) {
    // Positional fields, in the order the call below passes them: product, zone, weight, speed,
    // format, pre-treatment, discount, scope, sampling, services.
    return LineInput{"C01", "01", weight, "0", "03", "1", "0", "0", "0", ""};
}

// Each case runs against the shipped rule documents through the object itself.
struct ShippedCase {
    const char* name;
    LineInput line;
    std::string expected;
};

class ShippedRules : public ::testing::TestWithParam<ShippedCase> {};

// Every field is passed separately, in the same order as the LineInput members.
TEST_P(ShippedRules, GiveTheLinesResult) {
    const ShippedCase& c = GetParam();
    auto f = com::MakeRef<cls_ValProdutosA>();
    const LineInput& l = c.line;
    EXPECT_EQ(Show(f->DoValidaProduto(l.product, l.zone, l.weight, l.speed, l.format, l.preTreatment, l.discount,
                                      l.scope, l.sampling, l.services)),
              c.expected);
}

// The line is taken by value, so the edit changes only this copy. Captureless lambdas convert to
// the function pointer.
LineInput With(LineInput l, void (*edit)(LineInput&)) {
    edit(l);
    return l;
}

// Weights 50 and 60 pass, while 0 and 2500 fail the weight step. Zone "1" fails because zone codes
// compare as text. In "0, 0" the split keeps the space, so " 0" is refused. C38 has no rules and
// C25 has only inactive ones; both give -100, as does a pre-treatment that is "a" or empty.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShippedRules,
    ::testing::Values(
        ShippedCase{"Weight30", C01(30), "Empty"},
        ShippedCase{"Weight50IsTheMaximumOfRule1", C01(50), "Empty"},
        ShippedCase{"Weight60", C01(60), "Empty"},
        ShippedCase{"Weight0", C01(0), "{-3, Erro na Validação do Peso}"},
        ShippedCase{"Weight2500", C01(2500), "{-3, Erro na Validação do Peso}"},
        ShippedCase{"ZoneWithoutItsZero", With(C01(), [](LineInput& l) { l.zone = "1"; }),
                    "{-2, Erro na Zona de Taxação}"},
        ShippedCase{"ServiceNotAdmitted", With(C01(), [](LineInput& l) { l.services = "02"; }), "{-10, {02}}"},
        ShippedCase{"ServiceZero", With(C01(), [](LineInput& l) { l.services = "0"; }), "Empty"},
        ShippedCase{"SpaceAfterAComma", With(C01(), [](LineInput& l) { l.services = "0, 0"; }), "{-10, { 0}}"},
        ShippedCase{"EmptySamplingIsZero", With(C01(), [](LineInput& l) { l.sampling = ""; }), "Empty"},
        ShippedCase{"Speed", With(C01(), [](LineInput& l) { l.speed = "01"; }), "{-4, Erro na Velocidade}"},
        ShippedCase{"Format", With(C01(60), [](LineInput& l) { l.format = "01"; }), "{-5, Erro no Formato}"},
        ShippedCase{"Discount", With(C01(), [](LineInput& l) { l.discount = "01"; }), "{-7, Erro no Desconto}"},
        ShippedCase{"Scope", With(C01(), [](LineInput& l) { l.scope = "02"; }),
                    "{-8, Erro no Ambito da Distribuição}"},
        ShippedCase{"Sampling", With(C01(), [](LineInput& l) { l.sampling = "01"; }),
                    "{-21, Erro na Entrega Sampling}"},
        ShippedCase{"ProductWithoutRules", With(C01(), [](LineInput& l) { l.product = "C38"; }),
                    "{-100, Ocorreu um erro na leitura do XML}"},
        ShippedCase{"ProductWithOnlyInactiveRules", With(C01(), [](LineInput& l) { l.product = "C25"; }),
                    "{-100, Ocorreu um erro na leitura do XML}"},
        ShippedCase{"PreTreatmentNotANumber", With(C01(), [](LineInput& l) { l.preTreatment = "a"; }),
                    "{-100, Ocorreu um erro na leitura do XML}"},
        ShippedCase{"PreTreatmentEmpty", With(C01(), [](LineInput& l) { l.preTreatment = ""; }),
                    "{-100, Ocorreu um erro na leitura do XML}"},
        // C10 rule 20 has no pre-treatment row: asked for one, the line fails.
        ShippedCase{"PreTreatmentRefused",
                    LineInput{"C10", "31", 100, "0", "0", "1", "0", "0", "", "01"},
                    "{-6, Erro no Pre-tratamento}"},
        ShippedCase{"PreTreatmentNotAsked", LineInput{"C10", "31", 100, "0", "0", "0", "0", "0", "", "01"},
                    "Empty"},
        // The product rules run last: C13 in zone 01 with 07 and without 10.
        ShippedCase{"C13DeclaredValueWithoutPersonalDelivery",
                    LineInput{"C13", "01", 50, "0", "03", "1", "02", "0", "", "07"}, "{-23, {10}}"},
        ShippedCase{"C13PersonalDeliveryWithoutReceipt",
                    LineInput{"C13", "01", 50, "0", "03", "1", "02", "0", "", "07,10"}, "{-22, {02}}"},
        ShippedCase{"C13Complete", LineInput{"C13", "01", 50, "0", "03", "1", "02", "0", "", "02,07,10"}, "Empty"}),
    [](const ::testing::TestParamInfo<ShippedCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- made to measure

struct FixtureCase {
    // Unlike ShippedCase, each case brings its own rules, which vtest::Documents turns into the
    // rule documents.
    const char* name;
    std::vector<vtest::Rule> rules;
    LineInput line;
    std::string expected;
};

class FixtureRules : public ::testing::TestWithParam<FixtureCase> {};

// The COM object is bypassed: a RuleIndex is built from the generated documents and CheckLine is
// called on it directly.
TEST_P(FixtureRules, GiveTheLinesResult) {
    const FixtureCase& c = GetParam();
    const validation::RuleIndex index(vtest::Documents(c.rules));
    EXPECT_EQ(Show(validation::CheckLine(index, c.line)), c.expected);
}

// Speed, format, discount, scope and sampling default to "0" and pre-treatment to "1". The product
// defaults to "X01", which the shipped documents never name.
LineInput X(int32_t weight, std::string services = "", std::string zone = "01", std::string product = "X01") {
    return LineInput{std::move(product), std::move(zone), weight, "0", "0", "1", "0", "0", "0", std::move(services)};
}

// Bounds are kept as text so that cases can give a bound that is not a number.
vtest::Rule R(std::string id, std::string product, std::string min, std::string max) {
    vtest::Rule r;
    r.id = std::move(id);
    r.product = std::move(product);
    r.min = std::move(min);
    r.max = std::move(max);
    return r;
}

// The rule is taken by value and returned with its admitted services replaced.
vtest::Rule WithServices(vtest::Rule r, std::vector<std::string> services) {
    r.services = std::move(services);
    return r;
}

// The rule is taken by value and returned with its zones replaced.
vtest::Rule InZones(vtest::Rule r, std::vector<std::string> zones) {
    r.zones = std::move(zones);
    return r;
}

// Weight bounds exclude the minimum and include the maximum. With rules (0, 100] and (100, 200],
// weight 100 leaves only rule 1. With (0, 100] and (0, 200], weight 50 leaves two, giving -9 even
// when both admit the services. Services are checked in line order. "07,0,04" refuses 07 and 04,
// and a repeated 04 is admitted only once.
INSTANTIATE_TEST_SUITE_P(
    Lines, FixtureRules,
    ::testing::Values(
        FixtureCase{"TwoRulesLeft", {R("1", "X01", "0", "100"), R("2", "X01", "0", "200")}, X(50),
                    "{-9, Existem diversas regras de validação de serviços}"},
        FixtureCase{"TwoRulesLeftEvenWhenBothAdmitTheServices",
                    {WithServices(R("1", "X01", "0", "100"), {"0", "02"}),
                     WithServices(R("2", "X01", "0", "200"), {"0", "02"})},
                    X(50, "02"), "{-9, Existem diversas regras de validação de serviços}"},
        FixtureCase{"TheWeightLeavesOne", {R("1", "X01", "0", "100"), R("2", "X01", "100", "200")}, X(100), "Empty"},
        FixtureCase{"ADuplicateServiceAdmittedOnce", {WithServices(R("1", "X01", "0", "100"), {"0", "04"})},
                    X(50, "04,04"), "{-10, {04}}"},
        FixtureCase{"TwoServicesRefusedInTheirOrder", {R("1", "X01", "0", "100")}, X(50, "07,0,04"),
                    "{-10, {07, 04}}"},
        FixtureCase{"InactiveRulesAreNoCandidates",
                    {R("1", "X01", "0", "100"), [] {
                         // This second rule matches the first except for being inactive, so an
                         // Empty result shows it is not counted as a second candidate.
                         auto r = R("2", "X01", "0", "100");
                         r.active = false;
                         return r;
                     }()},
                    X(50), "Empty"},
        // The weight rows of C38 and C39 judge lines of those products.
        FixtureCase{"C38InZone01MustWeighNothing", {R("1", "C38", "0", "100")}, X(5, "", "01", "C38"),
                    "{-17, Escalao Tera de ser Zero - C38}"},
        FixtureCase{"C38InZone04AtItsMinimum", {InZones(R("1", "C38", "20", "100"), {"04"})}, X(20, "", "04", "C38"),
                    "{-18, Escalao de Peso Deve ser Superior a Zero - C38}"},
        FixtureCase{"C39InZone01MustWeighNothing", {R("1", "C39", "0", "100")}, X(5, "", "01", "C39"),
                    "{-19, Escalao Tera de ser Zero - C39}"},
        FixtureCase{"C38InZone04AboveItsMaximum", {InZones(R("1", "C38", "0", "100"), {"04"})},
                    X(101, "", "04", "C38"), "{-20, Escalao de Peso Errado - C38}"},
        FixtureCase{"C38InZone04WithinItsStep", {InZones(R("1", "C38", "0", "100"), {"04"})}, X(100, "", "04", "C38"),
                    "Empty"},
        FixtureCase{"C38InZone01WeighingNothing", {R("1", "C38", "0", "100")}, X(0, "", "01", "C38"), "Empty"},
        // A C39 row ends a C38 line whatever rule it belongs to.
        FixtureCase{"C38JudgedByARowOfC39", {InZones(R("1", "C38", "0", "100"), {"04"}), R("2", "C39", "50", "60")},
                    X(70, "", "04", "C38"), "{-20, Escalao de Peso Errado - C38}"},
        // A bound that is not a number fails the rows after it.
        FixtureCase{"ABoundThatIsNotANumberBeforeTheRule", {R("1", "X02", "0", "a"), R("2", "X01", "0", "100")},
                    X(50), "{-3, Erro na Validação do Peso}"},
        FixtureCase{"ABoundThatIsNotANumberAfterTheRule", {R("1", "X01", "0", "100"), R("2", "X02", "0", "a")},
                    X(50), "Empty"},
        // Order of the steps: the earlier failing step decides.
        FixtureCase{"ZoneBeforeWeight", {R("1", "X01", "0", "100")}, X(500, "", "02"),
                    "{-2, Erro na Zona de Taxação}"},
        FixtureCase{"WeightBeforeSpeed", {R("1", "X01", "0", "100")},
                    LineInput{"X01", "01", 500, "9", "0", "1", "0", "0", "0", ""}, "{-3, Erro na Validação do Peso}"},
        FixtureCase{"SpeedBeforeFormat", {R("1", "X01", "0", "100")},
                    LineInput{"X01", "01", 50, "9", "9", "1", "0", "0", "0", ""}, "{-4, Erro na Velocidade}"},
        FixtureCase{"SamplingBeforeTheRuleCount", {R("1", "X01", "0", "100"), R("2", "X01", "0", "100")},
                    LineInput{"X01", "01", 50, "0", "0", "1", "0", "0", "9", ""}, "{-21, Erro na Entrega Sampling}"},
        FixtureCase{"ServicesBeforeTheProductRules", {WithServices(R("1", "C06", "0", "100"), {"0", "02"})},
                    X(50, "02,05", "01", "C06"), "{-10, {05}}"},
        FixtureCase{"ProductRulesLast", {WithServices(R("1", "C06", "0", "100"), {"0", "02"})},
                    X(50, "02", "01", "C06"), "{-11, {06}}"},
        // A pre-treatment row of any code lets a rule pass when one is asked for.
        FixtureCase{"AnyPreTreatmentRowWillDo",
                    {[] {
                        // This pre-treatment row has code "9", yet it admits a line whose
                        // pre-treatment is "1".
                        auto r = R("1", "X01", "0", "100");
                        r.pretreatments = {"9"};
                        return r;
                    }()},
                    X(50), "Empty"}),
    [](const ::testing::TestParamInfo<FixtureCase>& i) { return std::string(i.param.name); });

// Each spoiled document fails the line at the step that reads it. A broken rules or services
// document gives -100 instead of a step error.
TEST(UnreadableDocuments, FailAtTheirOwnStep) {
    const std::vector<vtest::Rule> rules = {R("1", "X01", "0", "100")};
    // The lambda captures the rules by reference and rebuilds fresh documents on every call, so
    // each spoil starts from a clean set.
    auto check = [&](void (*spoil)(validation::RuleDocuments&)) {
        validation::RuleDocuments d = vtest::Documents(rules);
        spoil(d);
        const validation::RuleIndex index(d);
        return Show(validation::CheckLine(index, X(50, "0")));
    };
    // The unspoiled baseline passes, so every other result below comes from its spoil alone.
    EXPECT_EQ(check([](auto&) {}), "Empty");
    EXPECT_EQ(check([](auto& d) { d.rules = "<LIST><ITEM>"; }), "{-100, Ocorreu um erro na leitura do XML}");
    EXPECT_EQ(check([](auto& d) { d.zones = "not xml"; }), "{-2, Erro na Zona de Taxação}");
    // An empty weights text counts as unreadable and fails at the weight step.
    EXPECT_EQ(check([](auto& d) { d.weights = ""; }), "{-3, Erro na Validação do Peso}");
    EXPECT_EQ(check([](auto& d) { d.formats = "<A></B>"; }), "{-5, Erro no Formato}");
    EXPECT_EQ(check([](auto& d) { d.samplings = "<LIST>"; }), "{-21, Erro na Entrega Sampling}");
    // Not a refusal without codes: the line check could not be made.
    EXPECT_EQ(check([](auto& d) { d.services = "<LIST>"; }), "{-100, Ocorreu um erro na leitura do XML}");
    // A document with no rows admits nothing.
    EXPECT_EQ(check([](auto& d) { d.speeds = "<LIST></LIST>"; }), "{-4, Erro na Velocidade}");
}

TEST(LineCheck, AMissingElementReadsAsTheEmptyText) {
    validation::RuleDocuments d = vtest::Documents({R("1", "X01", "0", "100")});
    // A discount row without its code admits the empty discount.
    d.discounts = vtest::Doc({{{"CODVALIDACAO", "1"}}});
    const validation::RuleIndex index(d);
    LineInput l = X(50);
    // An empty discount matches the row's missing code.
    l.discount = "";
    EXPECT_EQ(Show(validation::CheckLine(index, l)), "Empty");
    // "0" differs from the empty text, so the same row refuses it.
    l.discount = "0";
    EXPECT_EQ(Show(validation::CheckLine(index, l)), "{-7, Erro no Desconto}");
}

// The upper-case name still reaches DoValidaProduto. Every argument is a string, including the
// weight "60".
TEST(LineCheck, ReachableByNameAsTheLineDialogAndTheGuideFormCallIt) {
    auto f = com::MakeRef<cls_ValProdutosA>();
    com::Variant obj{com::Ref<com::Object>(f)};
    const com::Variant r = com::CallByName(obj, "DOVALIDAPRODUTO", com::CallKind::Get,
                                           {"C01", "01", "60", "0", "03", "1", "0", "0", "", "02"});
    EXPECT_EQ(Show(r), "{-10, {02}}");
    // The result is an array whose first element, the code, is a Long.
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(r.array().at(0).type(), com::VarType::Long);
    // The early-bound interface answers the same.
    com::Ref<_cls_ValProdutosA> early = com::QueryRef<_cls_ValProdutosA>(com::Ref<com::Object>(f));
    EXPECT_EQ(Show(early->DoValidaProduto("C01", "01", 60, "0", "03", "1", "0", "0", "", "02")), "{-10, {02}}");
}

}  // namespace
