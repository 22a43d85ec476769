// The page pictures the library ships: every picture box of the print form
// at its exact pixel size, the point and the comma pixel for pixel, the
// colours and layout the pictures are described with, and the pictures
// being exactly what the generator draws, every time.
#include <QColor>
#include <QImage>

#include <cctype>
#include <cmath>
#include <numbers>
#include <filesystem>

#include "../print/pdf_tools.h"
#include "print_fixture.h"
#include "printing/FormImpressao.h"
#include "printing/pictures/pictures_data.h"

using namespace printtest;
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const fs::path kPictureDir = fs::path(OQ_SOURCE_DIR) / "src/DLL/printing/pictures";

QImage Image(const char* name) { return FormImpressao::New()->Picture(name)->Image(); }

bool Is(const QImage& img, int x, int y, int r, int g, int b) {
    const QColor c = img.pixelColor(x, y);
    return c.red() == r && c.green() == g && c.blue() == b;
}

// Share of the picture's pixels with this colour.
double Share(const QImage& img, int r, int g, int b) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += Is(img, x, y, r, g, b);
    return static_cast<double>(n) / (img.width() * img.height());
}

}  // namespace

TEST(PagePictures, EveryPictureBoxHasItsPictureAtItsPixelSize) {
    struct Case {
        const char* name;
        int w, h;
    } cases[] = {
        {"pic_barraM1", 21, 273},       {"pic_barraP1", 17, 273},
        {"pic_barraO1", 19, 273},       {"pic_barraN1", 19, 273},
        {"pic_barraD1", 19, 272},       {"PictlogoOrvane_old", 90, 69},
        {"pic_circuloAceiteConferido", 75, 76}, {"Pic_barraB1", 18, 272},
        {"pic_barraL1", 18, 272},       {"pic_barraK1", 17, 272},
        {"pic_barraJ1", 18, 273},       {"pic_barraI1", 18, 272},
        {"pic_barraH1", 19, 274},       {"pic_barraG1", 20, 273},
        {"pic_barraF1", 19, 273},       {"pic_barraC1", 18, 272},
        {"Pic_Barra_A1", 38, 272},      {"PictlogoOrvane", 121, 64},
        {"pic_barraE1", 20, 273},       {"pic_euro", 14, 19},
        {"pict_cobrado", 49, 13},       {"pict_ec_aceitante", 257, 18},
        {"pict_ponto", 6, 23},          {"pict_virgula", 6, 23},
        {"Pic_barra_ProcessadoComp", 15, 177},
    };
    auto form = FormImpressao::New();
    ASSERT_EQ(FormImpressao::PictureNames().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(FormImpressao::PictureNames()[i], c.name);  // in the form's order
        auto pic = form->Picture(c.name);
        EXPECT_EQ(pic->PixelWidth(), c.w) << c.name;
        EXPECT_EQ(pic->PixelHeight(), c.h) << c.name;
        EXPECT_EQ(pic->Name(), c.name);
        // By name too, without regard to case.
        com::Variant byName = com::Get(com::Variant(com::Ref<com::Object>(form)), c.name);
        EXPECT_EQ(byName.object().get(), pic.get()) << c.name;
    }
    EXPECT_EQ(form->Picture("PICT_PONTO").get(), form->Picture("pict_ponto").get());
    EXPECT_EQ(Raised([&] { form->Picture("pict_missing"); }).number(), print::kErrInvalidPicture);
    // The pictures are shared: a second form hands out the same ones.
    EXPECT_EQ(FormImpressao::New()->Picture("PictlogoOrvane").get(), form->Picture("PictlogoOrvane").get());
}

TEST(PagePictures, PointAndCommaArePixelForPixel) {
    // '#' black, '.' the frame's light grey; rows 17 to 22 (above them all grey).
    const char* point[] = {"......", "......", "..##..", "..##..", "......", "......"};
    const char* comma[] = {"......", "......", "..##..", "..##..", "...#..", "..#..."};
    for (auto [name, rows] : {std::pair{"pict_ponto", point}, std::pair{"pict_virgula", comma}}) {
        const QImage img = Image(name);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool black = y >= 17 && rows[y - 17][x] == '#';
                EXPECT_TRUE(black ? Is(img, x, y, 0, 0, 0) : Is(img, x, y, 213, 213, 213))
                    << name << " pixel " << x << "," << y;
            }
    }
}

TEST(PagePictures, ColumnStripsAreGreyWithAWhiteLetterOnTopAndAWhiteHeading) {
    for (const std::string& name : FormImpressao::PictureNames()) {
        if (Lower(name).rfind("pic_barra", 0) != 0 || name == "Pic_barra_ProcessadoComp") continue;
        const QImage img = Image(name.c_str());
        const int left = name == "Pic_Barra_A1" ? 16 : 0;  // strip A: the row numbers first
        int letter = 0, heading = 0, other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = left; x < img.width(); ++x) {
                if (Is(img, x, y, 255, 255, 255)) (y < 17 ? letter : heading)++;
                else if (!Is(img, x, y, 128, 128, 128)) ++other;
            }
        EXPECT_GT(letter, 10) << name;
        EXPECT_GT(heading, 60) << name;
        EXPECT_EQ(other, 0) << name;  // nothing but grey and white
    }
}

TEST(PagePictures, StripAHasTwelveNumberedCellsSixMillimetresApart) {
    const QImage img = Image("Pic_Barra_A1");
    // The white lines between the cells, every 272 / 12 pixels (6 mm).
    for (int i = 1; i < 12; ++i) {
        const int y = i * 272 / 12;
        for (int x = 0; x < 15; ++x) EXPECT_TRUE(Is(img, x, y, 255, 255, 255)) << "line " << i << " x " << x;
    }
    // Every cell is black with white figures.
    for (int i = 0; i < 12; ++i) {
        int white = 0, black = 0;
        for (int y = i * 272 / 12 + 1; y < (i + 1) * 272 / 12; ++y)
            for (int x = 0; x < 15; ++x) (Is(img, x, y, 255, 255, 255) ? white : black) += 1;
        EXPECT_GT(white, 5) << "cell " << i + 1;
        EXPECT_GT(black, white) << "cell " << i + 1;
    }
    // Printed at 15 twips a pixel the twelve cells span 72 mm.
    EXPECT_NEAR(272 * 15 / 56.7, 72, 0.1);
}

TEST(PagePictures, StampsSignsAndLogoHaveTheirColours) {
    // Black on the frame's light grey.
    for (const char* name : {"pic_euro", "pict_cobrado", "pict_ec_aceitante"}) {
        const QImage img = Image(name);
        EXPECT_GT(Share(img, 213, 213, 213), 0.5) << name;
        EXPECT_GT(Share(img, 0, 0, 0), 0.03) << name;
        EXPECT_NEAR(Share(img, 213, 213, 213) + Share(img, 0, 0, 0), 1.0, 1e-9) << name;
    }
    // The labels of the acceptance box begin at their pixels.
    const QImage labels = Image("pict_ec_aceitante");
    for (int start : {3, 108, 151, 190}) {
        bool ink = false;
        for (int x = start; x < start + 4; ++x)
            for (int y = 0; y < 18; ++y) ink |= Is(labels, x, y, 0, 0, 0);
        EXPECT_TRUE(ink) << "label at " << start;
        for (int y = 0; y < 18; ++y) EXPECT_FALSE(Is(labels, start - 1, y, 0, 0, 0)) << "label at " << start;
    }
    // The vertical bar: black on white.
    const QImage bar = Image("Pic_barra_ProcessadoComp");
    EXPECT_NEAR(Share(bar, 255, 255, 255) + Share(bar, 0, 0, 0), 1.0, 1e-9);
    EXPECT_GT(Share(bar, 0, 0, 0), 0.05);
    // The logo: a dark-red word mark on white.
    for (const char* name : {"PictlogoOrvane", "PictlogoOrvane_old"}) {
        const QImage logo = Image(name);
        EXPECT_GT(Share(logo, 255, 255, 255), 0.5) << name;
        int red = 0;
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x) {
                const QColor c = logo.pixelColor(x, y);
                red += c.red() > 100 && c.green() < 60 && c.blue() < 60;
            }
        EXPECT_GT(red, 200) << name;
    }
}

TEST(PagePictures, TheCircleIsDashedAndAbout65PixelsAcross) {
    const QImage img = Image("pic_circuloAceiteConferido");
    const double cx = 37, cy = 38;
    int onRing = 0, off = 0, gaps = 0;
    bool was = true;
    for (int a = 0; a < 360; ++a) {
        bool ink = false;
        for (double r = 30; r <= 35; r += 0.5) {
            const int x = static_cast<int>(std::lround(cx + r * std::cos(a * std::numbers::pi / 180)));
            const int y = static_cast<int>(std::lround(cy - r * std::sin(a * std::numbers::pi / 180)));
            ink |= Is(img, x, y, 0, 0, 0);
        }
        ink ? ++onRing : ++off;
        if (was && !ink) ++gaps;
        was = ink;
    }
    EXPECT_GT(onRing, 180);
    EXPECT_GT(off, 60);
    EXPECT_GE(gaps, 12);  // dashes, not a full line
    EXPECT_TRUE(Is(img, 37, 38, 255, 255, 255));
    EXPECT_GT(Share(img, 255, 255, 255), 0.8);
}

TEST(PagePictures, TheShippedPicturesAreWhatTheGeneratorDrawsEveryTime) {
    testsupport::TempDir a, b;
    const std::string tool = std::string(OQ_BIN_DIR) + "/quillar-mkpictures";
    ASSERT_EQ(pdftools::Run({tool, a.path().string()}).status, 0);
    ASSERT_EQ(pdftools::Run({tool, b.path().string()}).status, 0);
    for (unsigned long i = 0; i < oq::printing::pictures::kCount; ++i) {
        const auto& e = oq::printing::pictures::kEntries[i];
        const std::string file = std::string(e.name) + ".png";
        const std::string shipped = testsupport::ReadFile(kPictureDir / file);
        // The library's bytes are the committed file's.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.png), e.size), shipped) << file;
        // Drawing twice gives the same file.
        EXPECT_EQ(testsupport::ReadFile(a.path() / file), testsupport::ReadFile(b.path() / file)) << file;
        // And the same pixels as the committed picture.
        QImage drawn(QString::fromStdString((a.path() / file).string()));
        QImage committed(QString::fromStdString((kPictureDir / file).string()));
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), committed.convertToFormat(QImage::Format_RGB32)) << file;
    }
    EXPECT_EQ(testsupport::ReadFile(a.path() / "pictures_data.cpp"),
              testsupport::ReadFile(kPictureDir / "pictures_data.cpp"));
}

TEST_F(PrintTest, FormPicturesPaintAtTheirOwnSize) {
    auto form = FormImpressao::New();
    // As the page driver paints the logo: 1 mm right and below the offsets.
    printer_->PaintPicture(com::Variant(form->Picture("PictlogoOrvane")), 56.7, 56.7);
    // By name, as a picture box handed down.
    com::Variant strip = com::Get(com::Variant(com::Ref<com::Object>(form)), "pic_barraK1");
    printer_->PaintPicture(strip, 170.2 * 56.7, 41.5 * 56.7);
    printer_->EndDoc();
    const auto pics = OnlyPage().Of(Kind::Picture);
    ASSERT_EQ(pics.size(), 2u);
    EXPECT_EQ(pics[0]->text, "PictlogoOrvane");
    EXPECT_NEAR((pics[0]->x2 - pics[0]->x1) / 56.7, 32.0, 0.05);  // 121 pixels: 32 mm
    EXPECT_NEAR((pics[1]->y2 - pics[1]->y1) / 56.7, 72.0, 0.05);  // 272 pixels: 72 mm
}

TEST(PrintForm, ThePrintDialogKeepsItsSettings) {
    auto form = FormImpressao::New();
    com::Variant dlg = com::Get(com::Variant(com::Ref<com::Object>(form)), "CdgPrint1");
    com::CallByName(dlg, "CancelError", com::CallKind::Let, {com::Variant(true)});
    com::CallByName(dlg, "PrinterDefault", com::CallKind::Let, {com::Variant(true)});
    com::CallByName(dlg, "Flags", com::CallKind::Let, {com::Variant(int32_t{64})});
    EXPECT_TRUE(form->CdgPrint1()->CancelError());
    EXPECT_EQ(form->CdgPrint1()->Flags(), 64);
}
