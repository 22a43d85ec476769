// Loading a guide into the guide service: the four arrays, their fields and
// rows, trimmed texts, Empty versus "", and the pre-treatment rewrite.
#include <gtest/gtest.h>

#include <cctype>

#include "com/hooks.h"
#include "printing/print_log.h"
#include "ruletables/GlobalFrameWork.h"
#include "test_support.h"
#include "validation/library_log.h"
#include "validation/report.h"
#include "ruletables/GlobalXML.h"
#include "validation_test_util.h"

using vtest::At;
using vtest::Rows;

namespace {

// Each test gets a new temporary home folder, set both as the library folder and as
// QUILLAROS_HOME, plus a fresh facade. Logs and arrays therefore never carry over between tests,
// and the destructor sets the library folder back to empty.
class FacadeArrays : public ::testing::Test {
protected:
    FacadeArrays() { GlobalFrameWork::SetLibraryFolder(home_.path().string()); }
    ~FacadeArrays() override { GlobalFrameWork::SetLibraryFolder(""); }
    testsupport::TempDir home_;
    // Declared after home_ because members are built in declaration order, so home_ already exists
    // when this initializer reads its path.
    testsupport::ScopedEnv env_{"QUILLAROS_HOME", home_.path().string()};
    com::Ref<cls_ValProdutosA> f_ = com::MakeRef<cls_ValProdutosA>();
    // The guide array is indexed as (field, line).
    const com::Variant& guia() { return f_->Arrays().arrGuia; }
};

TEST_F(FacadeArrays, ANewFacadeHoldsNothing) {
    EXPECT_TRUE(f_->Arrays().arrCabecalho.isEmpty());
    EXPECT_TRUE(f_->Arrays().arrGuia.isEmpty());
    EXPECT_TRUE(f_->Arrays().arrServEsp.isEmpty());
    EXPECT_TRUE(f_->Arrays().arrParametros.isEmpty());
}

TEST_F(FacadeArrays, ProductArgumentsGoToTheirFieldsInTheirOwnOrder) {
    // Every argument a distinct text, so each field shows which argument it holds.
    const com::Variant r = f_->PreencheProduto("a0", "b1", "e2", "d3", "n4", "l10", "s9", "5", "f6", "7", "d8",
                                               "q15", "w14", "x13", "t12", "r18", "c17", "n16", "k19", "z20");
    // An accepted line returns Empty.
    EXPECT_TRUE(r.isEmpty());
    // Twenty arguments fill twenty-one fields. Field 5 gets no argument and stays Empty, and the
    // tenth argument, the pre-treatment, lands in field 7.
    const std::vector<std::string> expected = {"a0",  "b1",  "e2",  "d3",  "n4",  "<Empty>", "f6",
                                               "7",   "d8",  "s9",  "l10", "5",   "t12",     "x13",
                                               "w14", "q15", "n16", "c17", "r18", "k19",     "z20"};
    ASSERT_EQ(guia().array().UBound(1), 20);
    for (int32_t field = 0; field <= 20; ++field) EXPECT_EQ(At(guia(), field, 0), expected[field]) << field;
}

TEST_F(FacadeArrays, RowsAreAddedInCallOrderAndKeepTheEarlierOnes) {
    vtest::Load(*f_, {.product = "C01", .number = "1"});
    vtest::Load(*f_, {.product = "C02", .number = "2"});
    vtest::Load(*f_, {.product = "C01", .number = "1"});  // the same line again: a row of its own
    ASSERT_EQ(Rows(guia()), 3);
    EXPECT_EQ(At(guia(), 1, 0), "C01");
    EXPECT_EQ(At(guia(), 1, 1), "C02");
    // Field 4 holds the number argument.
    EXPECT_EQ(At(guia(), 4, 2), "1");
}

TEST_F(FacadeArrays, TextsAreTrimmedAndAnEmptyArgumentLeavesTheFieldEmpty) {
    // Field 0 is the zone, field 1 the product and field 2 the speed.
    vtest::Load(*f_, {.zone = "  ", .product = " C01 ", .speed = ""});
    EXPECT_EQ(At(guia(), 0, 0), "");         // spaces store the empty text
    EXPECT_EQ(At(guia(), 1, 0), "C01");
    EXPECT_EQ(At(guia(), 2, 0), "<Empty>");  // "" stores nothing
}

struct PreTreatmentCase {
    std::string zone, product, preTreatment, field7;
};

class PreTreatment : public FacadeArrays, public ::testing::WithParamInterface<PreTreatmentCase> {};

TEST_P(PreTreatment, IsRewrittenBeforeTheLineIsStored) {
    const PreTreatmentCase& c = GetParam();
    EXPECT_TRUE(vtest::Load(*f_, {.zone = c.zone, .product = c.product, .preTreatment = c.preTreatment}).isEmpty());
    EXPECT_EQ(At(guia(), 7, 0), c.field7);
}

// Only zone exactly "01" with product exactly "P01" stores 0, whatever the pre-treatment, even
// when none is given. Every other line stores the trimmed number, except that "0" or no value is
// stored as Empty. This is why "1", "p01" and " 01" keep their values.
INSTANTIATE_TEST_SUITE_P(
    Lines, PreTreatment,
    ::testing::Values(PreTreatmentCase{"01", "C01", "0", "<Empty>"}, PreTreatmentCase{"01", "C01", "2", "2"},
                      PreTreatmentCase{"01", "C01", " 8 ", "8"}, PreTreatmentCase{"01", "P01", "0", "0"},
                      PreTreatmentCase{"01", "P01", "2", "0"}, PreTreatmentCase{"1", "P01", "0", "<Empty>"},
                      PreTreatmentCase{"01", "p01", "0", "<Empty>"}, PreTreatmentCase{" 01", "P01", "9", "9"},
                      // No pre-treatment given: the line is loaded as one without.
                      PreTreatmentCase{"01", "C01", "", "<Empty>"}, PreTreatmentCase{"01", "P01", "", "0"}),
    [](const ::testing::TestParamInfo<PreTreatmentCase>& i) {
        // Builds a readable test name from product, zone and pre-treatment, plus the index to keep
        // names unique. Any character that is not alphanumeric, spaces included, becomes an
        // underscore.
        std::string name = i.param.product + "_" + i.param.zone + "_" + i.param.preTreatment + "_" + std::to_string(i.index);
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(FacadeArrays, APreTreatmentThatIsNotANumberRefusesTheLineAndLogsIt) {
    vtest::Load(*f_, {.number = "1"});
    const com::Variant r = vtest::Load(*f_, {.number = "2", .preTreatment = "x"});
    // A refused line returns the Integer -1 instead of Empty, and the earlier line stays the only
    // row.
    ASSERT_EQ(r.type(), com::VarType::Integer);
    EXPECT_EQ(r.integer(), -1);
    EXPECT_EQ(Rows(guia()), 1);
    // The log file lies in the home folder that the fixture sets.
    ASSERT_EQ(oq::printing::LogPath(), home_.file("Orvane_Quillar.log"));
    const std::string log = testsupport::ReadFile(oq::printing::LogPath());
    EXPECT_NE(log.find("PreencheProduto-Erro"), std::string::npos) << log;
    EXPECT_NE(log.find("pr\xE9-tratamento \"x\""), std::string::npos) << log;  // Windows-1252
}

// The header is 22 fields by 2 rows, and both calls write row 0. Empty arguments leave the first
// call's values in place, while " 2 " is trimmed and overwrites field 19. Row 1 and fields 20 and
// 21 are never written.
TEST_F(FacadeArrays, TheHeaderHasTwoRowsAndASecondCallKeepsWhatItLeavesEmpty) {
    EXPECT_EQ(f_->PreencheCabecalho("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Primeira", "12", "13", "14",
                                    "15", "16", "17", "18", "19", "20"),
              0);
    EXPECT_EQ(f_->PreencheCabecalho("", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", " 2 "),
              0);
    const com::Variant& h = f_->Arrays().arrCabecalho;
    ASSERT_EQ(h.array().UBound(1), 21);
    ASSERT_EQ(h.array().UBound(2), 1);
    EXPECT_EQ(At(h, 0, 0), "1");
    EXPECT_EQ(At(h, 10, 0), "Primeira");
    EXPECT_EQ(At(h, 19, 0), "2");
    for (int32_t field = 0; field <= 21; ++field) EXPECT_EQ(At(h, field, 1), "<Empty>");
    EXPECT_EQ(At(h, 20, 0), "<Empty>");
    EXPECT_EQ(At(h, 21, 0), "<Empty>");
}

// Each call adds a row. The services array has three fields and the parameters array twelve; an
// empty argument stores Empty, and " 07" is stored trimmed.
TEST_F(FacadeArrays, ServicesAndParametersAppendOneRowPerCall) {
    EXPECT_TRUE(f_->PreencheServico("3", "04", "150").isEmpty());
    EXPECT_TRUE(f_->PreencheServico("3", " 07", "").isEmpty());
    const com::Variant& s = f_->Arrays().arrServEsp;
    ASSERT_EQ(s.array().UBound(1), 2);
    ASSERT_EQ(Rows(s), 2);
    EXPECT_EQ(At(s, 0, 0) + "|" + At(s, 1, 0) + "|" + At(s, 2, 0), "3|04|150");
    EXPECT_EQ(At(s, 1, 1) + "|" + At(s, 2, 1), "07|<Empty>");

    EXPECT_TRUE(f_->PreencheParametros("8", "3", "10", "0", "1", "0", "0", "0", "2", "567", "1134", "X").isEmpty());
    EXPECT_TRUE(f_->PreencheParametros("", "", "", "", "", "", "", "", "", "", "", "").isEmpty());
    const com::Variant& p = f_->Arrays().arrParametros;
    ASSERT_EQ(p.array().UBound(1), 11);
    ASSERT_EQ(Rows(p), 2);
    EXPECT_EQ(At(p, 8, 0), "2");
    EXPECT_EQ(At(p, 11, 0), "X");
    EXPECT_EQ(At(p, 8, 1), "<Empty>");
}

TEST_F(FacadeArrays, LoadingIsReachableByNameWithTheSameResults) {
    // Wraps the facade as a generic object so PreencheProduto can be called by name. The two
    // spellings used below give the expected results, so the name lookup ignores case.
    com::Variant obj{com::Ref<com::Object>(f_)};
    com::Args args(20, com::Variant(std::string("")));
    args[0] = "01";
    args[1] = "C01";
    args[9] = "x";  // pre-treatment
    // The pre-treatment "x" is refused with -1; with "1" the same call succeeds and stores the
    // line.
    EXPECT_EQ(vtest::Show(com::CallByName(obj, "preencheproduto", com::CallKind::Get, args)), "-1");
    args[9] = "1";
    EXPECT_EQ(vtest::Show(com::CallByName(obj, "PreencheProduto", com::CallKind::Get, args)), "Empty");
    EXPECT_EQ(At(guia(), 1, 0), "C01");
}

TEST_F(FacadeArrays, TheCodeListsAreTheLibrarysDocumentsUnchanged) {
    // Each getter returns exactly the library's document text.
    EXPECT_EQ(f_->getProdutoLOV(), GlobalXML::getXML_ProdutoLOV());
    EXPECT_EQ(f_->getVelocidadeLOV(), GlobalXML::getXML_VelocidadeLOV());
    EXPECT_EQ(f_->getFormatoLOV(), GlobalXML::getXML_FormatoLOV());
    EXPECT_EQ(f_->getDescontosLOV(), GlobalXML::getXML_DescontosLOV());
    EXPECT_EQ(f_->getSEspeciaisLOV(), GlobalXML::getXML_SEspeciaisLOV());
    EXPECT_EQ(f_->getEntregaSamplingLOV(), GlobalXML::getXML_EntregaSamplingLOV());
    EXPECT_EQ(f_->getAmbitoDistribuicaoLOV(), GlobalXML::getXML_AmbitoDistribuicaoLOV());
    EXPECT_EQ(f_->getZonaTaxacaoLOV(), GlobalXML::getXML_ZonaTaxacaoLOV());
    EXPECT_NE(f_->getProdutoLOV().find("<CODIGO>C01</CODIGO>"), std::string::npos);
}

}  // namespace
