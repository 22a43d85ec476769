// The product special-service rules, the last step of the line check.
#include <gtest/gtest.h>

#include <cctype>

#include "ruletables/GlobalFrameWork.h"
#include "validation/line_check.h"
#include "validation_test_util.h"

namespace {

struct ProductRuleCase {
    std::string product, zone, services;
    int32_t rule;          // 0 passes, -1 to -9 the failing rule, -100 not applicable
    std::string codes;     // the codes returned, "Empty" when none
};

class ProductRules : public ::testing::TestWithParam<ProductRuleCase> {};

TEST_P(ProductRules, AnswerTheRuleAndItsCodes) {
    const ProductRuleCase& c = GetParam();
    com::Variant services = GlobalFrameWork::String2Array(c.services);
    com::Variant codes;
    EXPECT_EQ(validation::ValServEspPorProduto(c.product, c.zone, services, codes), c.rule);
    EXPECT_EQ(vtest::Show(codes), c.codes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProductRules,
    ::testing::Values(
        // 1: C06, C6, C20 need 06 with 02, 04 or 05.
        ProductRuleCase{"C06", "03", "02", -1, "{06}"}, ProductRuleCase{"C06", "03", "02,06", 0, "Empty"},
        ProductRuleCase{"C06", "03", "03", 0, "Empty"}, ProductRuleCase{"C6", "03", "05", -1, "{06}"},
        ProductRuleCase{"C20", "01", "04", -1, "{06}"},
        // Rule 1 fails first; rule 9 is not asked.
        ProductRuleCase{"C06", "03", "04,05", -1, "{06}"},
        // Lower case matches no product rule, only rule 9.
        ProductRuleCase{"c06", "03", "02", 0, "Empty"}, ProductRuleCase{"c06", "03", "04,05", -9, "{04, 05}"},
        // 2: C10 needs 01.
        ProductRuleCase{"C10", "31", "05", -2, "{01}"}, ProductRuleCase{"C10", "31", "05,01", 0, "Empty"},
        ProductRuleCase{"C10", "31", "05,01,04", -9, "{04, 05}"},
        // 3: E02 does not take 03 and 11 together.
        ProductRuleCase{"E02", "16", "03,11", -3, "{03, 11}"}, ProductRuleCase{"E2", "16", "11,03", -3, "{03, 11}"},
        ProductRuleCase{"E02", "16", "03", 0, "Empty"},
        // 4 and 5: E01 by zone, when its first service is not 0.
        ProductRuleCase{"E01", "20", "02", -4, "{03, 13}"}, ProductRuleCase{"E01", "17", "02", -4, "{03, 13}"},
        ProductRuleCase{"E01", "26", "02", -4, "{03, 13}"}, ProductRuleCase{"E01", "20", "03", 0, "Empty"},
        ProductRuleCase{"E01", "28", "03", -5, "{02, 04, 13}"}, ProductRuleCase{"E1", "33", "03", -5, "{02, 04, 13}"},
        ProductRuleCase{"E01", "28", "13", 0, "Empty"}, ProductRuleCase{"E01", "37", "03", 0, "Empty"},
        ProductRuleCase{"E01", "16", "02", 0, "Empty"}, ProductRuleCase{"E01", "20", "0", 0, "Empty"},
        ProductRuleCase{"E01", "20", "0,02", 0, "Empty"},
        // Without services, or with a first service or zone that is not a number: not applicable.
        ProductRuleCase{"E01", "20", "", -100, "Empty"}, ProductRuleCase{"E01", "20", "x", -100, "Empty"},
        ProductRuleCase{"E01", "zz", "02", -100, "Empty"},
        // 6: C24 needs 06 with 02.
        ProductRuleCase{"C24", "33", "02", -6, "{06}"}, ProductRuleCase{"C24", "33", "02,06", 0, "Empty"},
        // 7 and 8: C13.
        ProductRuleCase{"C13", "01", "07,10", -7, "{02}"}, ProductRuleCase{"C13", "01", "07", -8, "{10}"},
        ProductRuleCase{"C13", "1", "07", -8, "{10}"}, ProductRuleCase{"C13", "02", "07", 0, "Empty"},
        ProductRuleCase{"C13", "01", "02,07,10", 0, "Empty"}, ProductRuleCase{"C13", "01", "0,07", 0, "Empty"},
        ProductRuleCase{"C13", "", "", -100, "Empty"},
        // A failing rule is discarded when the procedure cannot finish.
        ProductRuleCase{"C13", "zz", "07,10", -100, "{02}"},
        // 9: every other product.
        ProductRuleCase{"C01", "01", "04,05", -9, "{04, 05}"}, ProductRuleCase{"C01", "01", "04", 0, "Empty"},
        ProductRuleCase{"C01", "01", "", 0, "Empty"}),
    [](const ::testing::TestParamInfo<ProductRuleCase>& i) {
        std::string name = i.param.product + "_" + i.param.zone + "_" + i.param.services + "_" + std::to_string(i.index);
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
