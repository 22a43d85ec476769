// The built-in PDF printer: one file per job, named after the job and the
// time, A4 landscape pages with their text and fonts, and drawing that lands
// where its twips say.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "failing_device.h"
#include "pdf_tools.h"
#include "print/picture.h"
#include "print_fixture.h"

using namespace printtest;
using com::Variant;
namespace fs = std::filesystem;

namespace {

class PdfTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        print::SetDefaultPrinter(print::kPdfPrinterName);
    }

    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

constexpr double kMargin = 240;

}  // namespace

TEST_F(PdfTest, EveryJobGoesToAFileNamedAfterTheJobAndTheTime) {
    printer_->put_JobName("Guia 12/2026");
    for (int copy = 0; copy < 2; ++copy) {
        printer_->Print("via " + std::to_string(copy));
        printer_->EndDoc();
        const std::string expected = copy == 0 ? "Guia 12_2026_20260214-093005.pdf" : "Guia 12_2026_20260214-093005_2.pdf";
        EXPECT_EQ(printer_->OutputFile(), (dir_.path() / expected).string());
    }
    EXPECT_EQ(FilesInFolder(),
              (std::vector<std::string>{"Guia 12_2026_20260214-093005.pdf", "Guia 12_2026_20260214-093005_2.pdf"}));
    EXPECT_NE(pdftools::Text(printer_->OutputFile()).find("via 1"), std::string::npos);
}

TEST_F(PdfTest, FolderComesFromTheSettingTheEnvironmentOrTheDocuments) {
    EXPECT_EQ(print::PdfFolder(), dir_.path().string());
    print::SetPdfFolder("");
    {
        testsupport::ScopedEnv env("QUILLAROS_PDF_DIR", (dir_.path() / "env").string());
        EXPECT_EQ(print::PdfFolder(), (dir_.path() / "env").string());
        printer_->Print("x");
        printer_->EndDoc();  // the folder is made when missing
        EXPECT_EQ(fs::path(printer_->OutputFile()).parent_path(), dir_.path() / "env");
    }
    {
        testsupport::ScopedEnv env("QUILLAROS_PDF_DIR", "");
        testsupport::ScopedEnv home("HOME", dir_.path().string());
        EXPECT_EQ(fs::path(print::PdfFolder()).filename(), "Quillaros");
    }
}

TEST_F(PdfTest, PagesAreA4LandscapeWithTheirTextInTheLiberationFonts) {
    printer_->put_Orientation(print::kLandscape);
    printer_->put_PaperSize(print::kPaperA4);
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) printer_->NewPage();
        printer_->put_FontName("Times New Roman");
        printer_->put_FontSize(8);
        printer_->put_CurrentX(5 * 56.7f);
        printer_->put_CurrentY(36.5f * 56.7f);
        printer_->Print("Página " + std::to_string(page) + " Código de Terceiro");
        printer_->put_FontName("Arial");
        printer_->put_FontBold(true);
        printer_->put_CurrentX(40 * 56.7f);
        printer_->Print("OBJETOS POSTAIS");
        printer_->put_FontBold(false);
    }
    printer_->EndDoc();
    const std::string pdf = printer_->OutputFile();

    auto info = pdftools::Info(pdf);
    EXPECT_EQ(info["Pages"], "3");
    std::smatch m;
    const std::string size = info["Page size"];
    ASSERT_TRUE(std::regex_search(size, m, std::regex(R"(([\d.]+) x ([\d.]+) pts \(A4\))"))) << size;
    EXPECT_NEAR(std::stod(m[1]), 841.89, 0.6);
    EXPECT_NEAR(std::stod(m[2]), 595.28, 0.6);

    const std::string page2 = pdftools::Text(pdf, 2);
    EXPECT_NE(page2.find("Página 2 Código de Terceiro"), std::string::npos) << page2;
    EXPECT_EQ(page2.find("Página 1"), std::string::npos);
    EXPECT_NE(page2.find("OBJETOS POSTAIS"), std::string::npos);
    const std::string fonts = pdftools::Fonts(pdf);
    EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
}

TEST_F(PdfTest, KillDocLeavesNoFile) {
    printer_->Print("abandoned");
    printer_->KillDoc();
    EXPECT_TRUE(FilesInFolder().empty());
    EXPECT_EQ(printer_->OutputFile(), "");
}

TEST_F(PdfTest, AFolderThatCannotBeWrittenRaises482AndLeavesNoJobOpen) {
    testsupport::WriteFile(dir_.path() / "afile", "x");
    print::SetPdfFolder((dir_.path() / "afile" / "sub").string());
    EXPECT_EQ(Raised([&] { printer_->Print("x"); }).number(), print::kErrPrinter);
    EXPECT_NO_THROW(printer_->EndDoc());
    print::SetPdfFolder(dir_.path().string());
    printer_->Print("y");
    printer_->EndDoc();
    EXPECT_EQ(pdftools::Info(printer_->OutputFile())["Pages"], "1");
}

// A job that cannot be printed whole leaves nothing in the folder, neither
// the pages printed before the failure nor a temporary file, and EndDoc says
// so: the caller below draws on after each failure, as a drawing member that
// traps its own errors does.
TEST_F(PdfTest, AJobThatFailsPartWayLeavesNoFile) {
    struct Case {
        const char* name;
        // Sets the failure up; returns what undoes it.
        std::function<std::function<void()>()> fail;
    };
    const std::vector<Case> cases = {
        {"the device fails from page 3 on",
         [] {
             print::AddDevice(std::make_shared<FailingDevice>("PDF-falha", print::FindDevice(print::kPdfPrinterName),
                                                              3, 0));
             print::SetDefaultPrinter("PDF-falha");
             return std::function<void()>([] {
                 print::SetDefaultPrinter(print::kPdfPrinterName);
                 print::RemoveDevice("PDF-falha");
             });
         }},
        {"the disk takes no more than 2 KB",
         [] {
             rlimit old{};
             ::getrlimit(RLIMIT_FSIZE, &old);
             rlimit small = old;
             small.rlim_cur = 2048;
             ::signal(SIGXFSZ, SIG_IGN);
             ::setrlimit(RLIMIT_FSIZE, &small);
             return std::function<void()>([old] {
                 ::setrlimit(RLIMIT_FSIZE, &old);
                 ::signal(SIGXFSZ, SIG_DFL);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<void()> undo = c.fail();
        printer_->put_JobName("Guia_19");
        for (int page = 1; page <= 4; ++page) {
            for (int line = 0; line < 40; ++line) {
                try {
                    if (page > 1 && line == 0) printer_->NewPage();
                    printer_->Print("Página " + std::to_string(page) + ", linha " + std::to_string(line));
                    printer_->Line(0, line * 200, 8000, line * 200 + 100, Variant::Missing(), print::LineKind::Box);
                } catch (const com::Error&) {
                    // Trapped: the drawing goes on.
                }
            }
        }
        const com::Error e = Raised([&] { printer_->EndDoc(); });
        undo();
        EXPECT_EQ(e.number(), print::kErrPrinter) << e.description();
        EXPECT_TRUE(FilesInFolder().empty()) << FilesInFolder().front();
        EXPECT_EQ(printer_->OutputFile(), "");
        // The printer takes the next job as usual.
        printer_->Print("a seguinte");
        printer_->EndDoc();
        EXPECT_EQ(pdftools::Info(printer_->OutputFile())["Pages"], "1");
        fs::remove(printer_->OutputFile());
    }
}

TEST_F(PdfTest, DrawingLandsWhereItsTwipsSay) {
    printer_->put_Orientation(print::kLandscape);
    // A solid black box of one inch by half an inch at the printable area's corner.
    printer_->put_FillColor(0);
    printer_->put_FillStyle(0);
    printer_->Line(0, 0, 1440, 720, Variant::Missing(), print::LineKind::Box);
    // A grey box, as the frame's shaded fields.
    printer_->put_FillColor(14013909);
    printer_->Line(0, 2000, 1440, 2720, Variant::Missing(), print::LineKind::Box);
    // A box of no width: still a hairline.
    printer_->put_FillStyle(1);
    printer_->Line(4320, 0, 4320, 1440, Variant::Missing(), print::LineKind::Box);
    // A picture of 10 x 10 black pixels: 150 x 150 twips.
    QImage black(10, 10, QImage::Format_RGB32);
    black.fill(Qt::black);
    printer_->PaintPicture(Variant(print::Picture::FromImage(black, "black")), 2880, 2880);
    printer_->EndDoc();
    const std::string pdf = printer_->OutputFile();

    // At 144 dots per inch a pixel is 10 twips.
    const auto page = pdftools::Render(pdf, 1, 144, 0, 0, 8000, 5000);
    ASSERT_GT(page.width, 0);
    auto at = [&](double x, double y) { return page.at(static_cast<int>(x / 10), static_cast<int>(y / 10)); };
    EXPECT_LT(at(kMargin + 720, kMargin + 360), 20);         // inside the black box
    EXPECT_GT(at(kMargin - 100, kMargin + 360), 235);        // left of the printable area
    EXPECT_GT(at(kMargin + 1440 + 100, kMargin + 360), 235);  // right of the box
    EXPECT_NEAR(at(kMargin + 720, kMargin + 2360), 213, 4);  // the grey fill
    EXPECT_LT(at(kMargin + 2880 + 75, kMargin + 2880 + 75), 20);
    EXPECT_GT(at(kMargin + 2880 + 200, kMargin + 2880 + 75), 235);  // the picture is 150 twips wide

    // The hairline, at 600 dots per inch (2.4 twips a pixel).
    const auto strip = pdftools::Render(pdf, 1, 600, kMargin + 4320 - 48, kMargin + 480, 96, 480);
    ASSERT_GT(strip.width, 0);
    int darkest = 255;
    for (int x = 0; x < strip.width; ++x) darkest = std::min<int>(darkest, strip.at(x, strip.height / 2));
    EXPECT_LT(darkest, 128);
}

TEST(PdfFileStem, KeepsOneFileNameAndNoPath) {
    struct Case {
        const char* job;
        const char* stem;
    } cases[] = {
        {"Guia 12", "Guia 12"},        {"Guia 12/2026", "Guia 12_2026"},     {"../../etc/passwd", "_.._etc_passwd"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"}, {"  .hidden ", "hidden"}, {"", "Quillaros"},
        {"...", "Quillaros"},           {"Guia\n7\t", "Guia_7_"},            {"Requisição Nº 5", "Requisição Nº 5"},
    };
    for (const Case& c : cases) EXPECT_EQ(print::PdfFileStem(c.job), c.stem) << c.job;
    EXPECT_EQ(print::PdfFileStem(std::string(300, 'x')).size(), 100u);
}
