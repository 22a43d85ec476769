// ImprimeGuia: the validation report (byte for byte against golden files),
// the result document, and the hand-off of a valid guide to printing.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "com/hooks.h"
#include "ruletables/GlobalFrameWork.h"
#include "test_support.h"
#include "printing/FormImpressao.h"
#include "validation/report.h"
#include "validation_test_util.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;

namespace {

// The name the fixed clock and random source give: 2024-03-05 14:07:09,37
// and the random number 5.
const char* const kName = "ErrosGuia_20240305140709375.txt";

class Report : public ::testing::Test {
protected:
    void SetUp() override {
        const com::Date at = vb::MakeDate(vb::DateParts{2024, 3, 5, 14, 7, 9});
        // The clock adds 0.37 seconds to 14:07:09, written as a fraction of a day of 86400
        // seconds; this gives the hundredths "37" in kName.
        com::hooks::SetClock([at] { return com::Date{at.value + 0.37 / 86400.0}; });
        // The first draw of 0.05 gives the last digit 5 of kName. Tests that need a different name
        // install a new sequence.
        SetRandom({0.05f});
        // Reports are written to the library folder. Pointing that folder at folder_ keeps them
        // inside the test and lets files() count them.
        GlobalFrameWork::SetLibraryFolder(folder_.path().string());
    }
    void TearDown() override {
        // An empty folder restores the default library folder, as the ReportFolder test checks.
        GlobalFrameWork::SetLibraryFolder("");
        com::hooks::ResetAll();
    }
    void SetRandom(std::vector<float> values) {
        // The state is shared, so every copy of the lambda advances one counter. Once the list
        // runs out the last value repeats, so {0.05f} answers 0.05 on every draw.
        auto state = std::make_shared<std::pair<std::vector<float>, size_t>>(std::move(values), 0);
        com::hooks::SetRandom([state] {
            auto& [v, i] = *state;
            return v[std::min(i++, v.size() - 1)];
        });
    }

    std::string reportPath(const char* name = kName) const { return folder_.file(name); }
    // Builds the expected result document. ERRO_ID is -1 when the report lists an error and 0
    // otherwise, and LOG_FILE carries the path exactly as given.
    std::string resultFor(const std::string& path, bool error) const {
        return std::string("<LIST><ITEM><ERRO_ID>") + (error ? "-1" : "0") + "</ERRO_ID><LOG_FILE>" + path +
               "</LOG_FILE></ITEM></LIST>";
    }
    static std::string Golden(const char* name) {
        // Golden files are read from the source tree, not the build tree, which is why
        // OQ_SOURCE_DIR is used.
        return ReadFile(fs::path(OQ_SOURCE_DIR) / "tests/DLL/validation/golden" / name);
    }
    // The flag goes in as a Variant because ImprimeGuia takes one; true asks for printing only,
    // which skips validation and the report, as PrintOnlyValidatesNothingAndWritesNoReport shows.
    std::string imprime(bool onlyPrinter) {
        com::Variant flag(onlyPrinter);
        return f_->ImprimeGuia(flag);
    }
    // The print parameters with no copies: a guide handed to printing prints
    // no page, and the façade is emptied as after any print.
    void noCopies() { f_->PreencheParametros("8", "3", "10", "0", "1", "0", "0", "0", "0", "0", "0", ""); }
    // True when the guide went to printing: the façade holds no guide afterwards.
    bool handedToPrinting() const {
        return f_->Arrays().arrGuia.isEmpty() && f_->Arrays().arrCabecalho.isEmpty() &&
               f_->Arrays().arrParametros.isEmpty();
    }
    // Counts every entry in folder_. A validating call leaves one report; a call that fails early
    // or only prints leaves none.
    size_t files() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
    }

    testsupport::TempDir folder_;
    testsupport::TempDir home_;
    // home_ is declared before env_, and members are built in declaration order, so home_'s path
    // exists when env_ reads it.
    testsupport::ScopedEnv env_{"QUILLAROS_HOME", home_.path().string()};
    // Whatever reaches a printer stays in the test's folders.
    testsupport::ScopedEnv printer_{"QUILLAROS_PRINTER", "PDF"};
    testsupport::ScopedEnv pdf_{"QUILLAROS_PDF_DIR", home_.path().string()};
    // Declared after the environment members, so the façade is created once those variables are
    // set.
    com::Ref<cls_ValProdutosA> f_ = com::MakeRef<cls_ValProdutosA>();
};

using L = vtest::Line;

// name is both the golden file's stem and the instance's test name. error is the expected ERRO_ID
// state, and it also decides whether the guide should reach printing.
struct GoldenCase {
    const char* name;
    std::vector<L> lines;
    bool error;
};

class GoldenReport : public Report, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenReport, IsWrittenByteForByte) {
    const GoldenCase& c = GetParam();
    vtest::LoadHeader(*f_);
    noCopies();
    // Every line must be accepted when it is loaded, so any error in the report comes from the
    // validation run by ImprimeGuia.
    for (const L& l : c.lines) ASSERT_TRUE(vtest::Load(*f_, l).isEmpty());
    EXPECT_EQ(imprime(false), resultFor(reportPath(), c.error));
    EXPECT_EQ(ReadFile(reportPath()), Golden((std::string(c.name) + ".txt").c_str()));
    // Exactly one file: the report, and nothing written beside it.
    EXPECT_EQ(files(), 1u);
    // Only a guide without errors goes to printing.
    EXPECT_EQ(handedToPrinting(), !c.error);
}

// The last argument names each instance after its case, for example
// Guides/GoldenReport.IsWrittenByteForByte/line_zone.
INSTANTIATE_TEST_SUITE_P(
    Guides, GoldenReport,
    ::testing::Values(
        GoldenCase{"valid_guide", {L{.number = "1", .weight = "30"}, L{.number = "2", .weight = "60"}}, false},
        // The third line's zone lacks its leading zero.
        GoldenCase{"line_zone",
                   {L{.number = "1"}, L{.number = "2", .weight = "60"}, L{.zone = "1", .number = "3"}},
                   true},
        GoldenCase{"line_services", {L{.services = "04,07"}}, true},
        // C10 with the cash on delivery 05 and without the bag registration 01.
        GoldenCase{"line_hint",
                   {L{.zone = "31", .product = "C10", .services = "05", .weight = "100", .format = "0",
                      .preTreatment = "0"}},
                   true},
        // Every line valid; C03 in zone 01 below its minimum of 250.
        GoldenCase{"guide_minimum",
                   {L{.product = "C03", .quantity = "100", .weight = "100", .format = "0"}},
                   true}),
    [](const ::testing::TestParamInfo<GoldenCase>& i) { return std::string(i.param.name); });

TEST_F(Report, AFailingLineWithoutPossibleValuesEndsWithItsDescription) {
    vtest::LoadHeader(*f_);
    vtest::Load(*f_, {.product = "C38"});  // no active rule: -100
    EXPECT_EQ(imprime(false), resultFor(reportPath(), true));
    const std::string r = ReadFile(reportPath());
    // C38's entry closes with its description and the dashed separator.
    EXPECT_NE(r.find("Erro ID = -100\r\nDescricao = Ocorreu um erro na leitura do XML\r\n------\r\n"),
              std::string::npos)
        << r;
    EXPECT_EQ(r.find("Validacao da Doro"), std::string::npos);
}

TEST_F(Report, ALineWithoutPreTreatmentIsCheckedAsOneWithout) {
    vtest::LoadHeader(*f_);
    // Loaded with "0", the line holds no pre-treatment and passes its check.
    vtest::Load(*f_, {.preTreatment = "0"});
    // Field 7 of row 0 is the pre-treatment slot and is empty here, yet the report still matches
    // the valid guide's golden file.
    ASSERT_TRUE(f_->Arrays().arrGuia.array().at(7, 0).isEmpty());
    EXPECT_EQ(imprime(false), resultFor(reportPath(), false));
    EXPECT_EQ(ReadFile(reportPath()), Golden("valid_guide.txt"));
}

TEST_F(Report, PrintOnlyValidatesNothingAndWritesNoReport) {
    vtest::LoadHeader(*f_);
    vtest::Load(*f_, {.zone = "1"});  // would fail its check
    // A special service is loaded as well, to show that printing empties that array too.
    f_->PreencheServico("1", "02", "150");
    noCopies();
    // With print-only, LOG_FILE is empty and ERRO_ID is 0, even though the line's zone would fail
    // its check.
    EXPECT_EQ(imprime(true), resultFor("", false));
    EXPECT_EQ(files(), 0u);
    EXPECT_TRUE(handedToPrinting());
    EXPECT_TRUE(f_->Arrays().arrServEsp.isEmpty());
}

TEST_F(Report, WithoutLinesNothingIsCheckedOrPrinted) {
    vtest::LoadHeader(*f_);
    // With no lines, print-only still answers the empty-log document.
    EXPECT_EQ(imprime(true), resultFor("", false));
    EXPECT_EQ(imprime(false), resultFor(reportPath(), false));
    // The validating call still writes a report, and it holds only a CRLF.
    EXPECT_EQ(ReadFile(reportPath()), "\r\n");
    EXPECT_TRUE(f_->Arrays().arrCabecalho.isArray());  // nothing went to printing
}

TEST_F(Report, AfterAPrintTheFacadeHoldsNoGuide) {
    vtest::LoadHeader(*f_);
    noCopies();
    vtest::Load(*f_, {});
    // This call validates and prints, which empties the façade, so the next call finds no lines.
    EXPECT_EQ(imprime(false), resultFor(reportPath(), false));
    // A draw of 0.065 gives the digit 6, so the second report gets its own name ending in 376.
    SetRandom({0.065f});
    EXPECT_EQ(imprime(false), resultFor(reportPath("ErrosGuia_20240305140709376.txt"), false));
    EXPECT_EQ(ReadFile(reportPath("ErrosGuia_20240305140709376.txt")), "\r\n");
}

TEST_F(Report, LinesWithoutAHeader) {
    vtest::Load(*f_, {});
    // Validation needs a header. Without one the answer is kUnavailableDocument and no report is
    // written.
    EXPECT_EQ(imprime(false), validation::kUnavailableDocument);
    EXPECT_EQ(files(), 0u);
    // Print-only still answers the empty-log document, but the guide array stays filled.
    EXPECT_EQ(imprime(true), resultFor("", false));
    EXPECT_TRUE(f_->Arrays().arrGuia.isArray());  // nothing went to printing
}

TEST_F(Report, AWeightThatIsNotANumberGivesTheFixedErrorDocument) {
    vtest::LoadHeader(*f_);
    vtest::Load(*f_, {.weight = "trinta"});
    // A weight that is not a number gives this fixed document, with ERRO_ID -1 and no report file.
    EXPECT_EQ(imprime(false), "<LIST><ITEM><ERRO_ID>-1</ERRO_ID><LOG_FILE>Nao Disponivel</LOG_FILE></ITEM></LIST>");
    EXPECT_EQ(files(), 0u);
}

TEST_F(Report, AGuideNumberThatIsNotANumberFailsThePrint) {
    // The first header argument, "N77", is the guide number, and it is not numeric.
    f_->PreencheCabecalho("N77", "", "1001", "55", "", "", "", "", "", "", "", "", "", "", "", "", "D1", "", "", "0");
    vtest::Load(*f_, {});
    EXPECT_EQ(imprime(true), validation::kUnavailableDocument);
    EXPECT_TRUE(f_->Arrays().arrGuia.isArray());  // nothing went to printing
}

TEST_F(Report, TwoReportsOfTheSameInstantLieSideBySide) {
    vtest::LoadHeader(*f_);
    vtest::Load(*f_, {.zone = "1"});
    // Both calls fall in the same instant. The first draw, 0.05, names the first report ...375.
    // The second draw repeats 0.05 and so that name, and the expected name ...377 matches the
    // third draw, 0.07.
    SetRandom({0.05f, 0.05f, 0.07f});
    EXPECT_EQ(imprime(false), resultFor(reportPath(), true));
    EXPECT_EQ(imprime(false), resultFor(reportPath("ErrosGuia_20240305140709377.txt"), true));
    EXPECT_EQ(ReadFile(reportPath()), ReadFile(reportPath("ErrosGuia_20240305140709377.txt")));
}

TEST_F(Report, TheReportPathIsEscapedInTheResult) {
    // A folder whose name holds the XML special characters &, < and >.
    const fs::path odd = folder_.path() / "a&b<c>";
    fs::create_directories(odd);
    GlobalFrameWork::SetLibraryFolder(odd.string());
    vtest::LoadHeader(*f_);
    noCopies();
    vtest::Load(*f_, {});
    // In the result these characters appear as &amp;, &lt; and &gt;, while the file on disk keeps
    // the raw name.
    const std::string expected = folder_.path().string() + "/a&amp;b&lt;c&gt;/" + kName;
    EXPECT_EQ(imprime(false), resultFor(expected, false));
    EXPECT_TRUE(fs::exists(odd / kName));
}

TEST_F(Report, ByNameTheFlagIsOptional) {
    vtest::LoadHeader(*f_);
    vtest::Load(*f_, {.zone = "1"});
    const com::Variant obj{com::Ref<com::Object>(f_)};
    // Called by name with no arguments, ImprimeGuia validates just as with false and writes the
    // report.
    EXPECT_EQ(vb::CStr(com::Get(obj, "ImprimeGuia")), resultFor(reportPath(), true));
    // The flag is passed by reference and left as it was.
    com::Variant flag(false);
    com::Args args{com::Variant::ByRef(&flag)};
    // A new first draw, so this second report is named ...378 rather than repeating kName.
    SetRandom({0.085f});
    EXPECT_EQ(vb::CStr(com::CallByName(obj, "imprimeguia", com::CallKind::Get, args)),
              resultFor(reportPath("ErrosGuia_20240305140709378.txt"), true));
    EXPECT_EQ(flag.type(), com::VarType::Boolean);
}

TEST_F(Report, ImprimeGuiasIsReachableByNameWithItsThirtyTwoArguments) {
    vtest::LoadHeader(*f_);
    vtest::Load(*f_, {});
    noCopies();
    // There are 26 object slots: 20 before the three plain values and 6 after them. Only the first
    // holds a print form; the rest are Nothing.
    std::vector<com::Variant> objects(26, com::Nothing());
    objects[0] = com::Variant(com::Ref<com::Object>(FormImpressao::New()));
    com::Variant duplOrig(int32_t{0});
    com::Args args;
    for (int i = 0; i < 20; ++i) args.push_back(com::Variant::ByRef(&objects[i]));
    args.push_back(com::Variant(""));
    args.push_back(com::Variant(int32_t{77}));
    args.push_back(com::Variant(int16_t{0}));
    for (int i = 20; i < 26; ++i) args.push_back(com::Variant::ByRef(&objects[i]));
    args.push_back(com::Variant::ByRef(&duplOrig));
    args.push_back(com::Variant("2024-03-05"));
    args.push_back(com::Variant("D1"));
    // The count is 20 objects + 3 plain values + 6 objects + duplOrig + date + document = 32.
    ASSERT_EQ(args.size(), 32u);
    com::CallByName(com::Variant(com::Ref<com::Object>(f_)), "Imprime_Guias", com::CallKind::Get, args);
    EXPECT_TRUE(handedToPrinting());
    // No copy printed: the copy counter is where it was.
    EXPECT_EQ(vtest::Show(duplOrig), "0");
}

// Without the form that keeps the print settings nothing prints: the copy
// counter stays where it was, and the log says why.
TEST_F(Report, ImprimeGuiasWithoutAPrintFormPrintsNothingAndLogsWhy) {
    vtest::LoadHeader(*f_);
    vtest::Load(*f_, {});
    noCopies();
    com::Ref<com::Object> none, impr, picture;
    std::array<com::Ref<com::Object>, 16> columns;
    int32_t duplOrig = 0;
    // The print form is the null reference none, and one null reference fills every picture slot,
    // so the call has nothing to print with.
    f_->Imprime_Guias(none, impr, picture, columns[0], columns[1], columns[2], columns[3], columns[4], columns[5],
                      columns[6], columns[7], columns[8], columns[9], columns[10], columns[11], columns[12],
                      columns[13], columns[14], columns[15], picture, "", 77, 0, picture, picture, picture, picture,
                      picture, picture, duplOrig, "2024-03-05", "D1");
    // The guide is emptied even though no page printed.
    EXPECT_TRUE(handedToPrinting());
    EXPECT_EQ(duplOrig, 0);
    // The log is written to the library folder, which here is folder_.
    const std::string log = ReadFile(folder_.path() / "Orvane_Quillar.log");
    EXPECT_NE(log.find("\tImprime_Guias-Erro:"), std::string::npos) << log;
}

TEST(ReportFolder, IsTheLibrarysFolderUnlessSetOtherwise) {
    testsupport::TempDir other;
    GlobalFrameWork::SetLibraryFolder(other.path().string());
    EXPECT_EQ(GlobalFrameWork::LibraryFolder(), other.path().string());
    GlobalFrameWork::SetLibraryFolder("");
    // fs::equivalent compares the folders themselves, so different spellings of the same path
    // still match.
    EXPECT_TRUE(fs::equivalent(GlobalFrameWork::LibraryFolder(), OQ_LIB_DIR));
}

}  // namespace
