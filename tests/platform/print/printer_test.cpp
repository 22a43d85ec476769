// The Printer object through the recorder: units and page geometry, text
// position and advance, numbers, fill and pen state, pictures, jobs and
// pages, fonts, and the printers and default printer of the process.
#include <cmath>

#include "print/metrics.h"
#include "print/picture.h"
#include "print_fixture.h"

using namespace printtest;
using com::Variant;

namespace {

// Sheet sides in twips are millimetres times 1440/25.4, so 210 mm gives about 11905.5 and 297 mm
// about 16837.8. The integer products 302400 and 427680 are formed first and are exact.
constexpr double kA4Short = 210 * 1440 / 25.4;  // twips
constexpr double kA4Long = 297 * 1440 / 25.4;
// Margin on each side, in twips, that the tests expect between Width and ScaleWidth and between
// Height and ScaleHeight.
constexpr double kMargin = 240;

// Builds an all-white picture of w by h pixels under the given name. The recorder reports that
// name as the picture op's text, and the pixel sizes let tests check the 15-twips-per-pixel rule.
com::Ref<print::Picture> TestPicture(int w, int h, const char* name = "test") {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return print::Picture::FromImage(img, name);
}

// An object that holds a picture, as a picture box does.
class PictureBox : public com::Object {
public:
    explicit PictureBox(com::Ref<print::Picture> p) : picture_(std::move(p)) {}
    std::string_view ClassName() const override { return "PictureBox"; }
    com::Ref<print::Picture> Picture() { return picture_; }

protected:
    // Exposes Picture as a property get and nothing else, so PaintPicture, given this object,
    // reaches picture_ by name. The table is a function-local static, built once and shared by all
    // instances.
    const com::DispatchTable* Table() const override {
        static const com::DispatchTable t =
            com::DispatchBuilder<PictureBox>().propGet("Picture", &PictureBox::Picture).build();
        return &t;
    }

private:
    com::Ref<print::Picture> picture_;
};

// Has no Picture member, so PaintPicture refuses it with kErrInvalidPicture, not with the error
// for an unset object.
class NotAPicture : public com::Object {
public:
    std::string_view ClassName() const override { return "Thing"; }
};

}  // namespace

// ---------------------------------------------------------------- geometry and units

TEST_F(PrintTest, PageGeometryFollowsOrientationAndPaper) {
    // Each case sets orientation, then paper. The expected Width and Height are the sheet in
    // twips, with landscape swapping the sides, and the scale area is each side less twice
    // kMargin.
    struct Case {
        int16_t orientation, paper;
        double width, height;
    } cases[] = {
        {print::kLandscape, print::kPaperA4, kA4Long, kA4Short},
        {print::kPortrait, print::kPaperA4, kA4Short, kA4Long},
        {print::kPortrait, print::kPaperLetter, 12240, 15840},
        {print::kLandscape, 8, 420 * 1440 / 25.4, kA4Long},
    };
    for (const Case& c : cases) {
        printer_->put_Orientation(c.orientation);
        printer_->put_PaperSize(c.paper);
        // Letter expects 12240 by 15840 twips, which is 8.5 by 11 inches at 1440 twips per inch.
        EXPECT_NEAR(printer_->Width(), c.width, 0.01) << c.orientation << "/" << c.paper;
        EXPECT_NEAR(printer_->Height(), c.height, 0.01);
        EXPECT_NEAR(printer_->ScaleWidth(), c.width - 2 * kMargin, 0.01);
        EXPECT_NEAR(printer_->ScaleHeight(), c.height - 2 * kMargin, 0.01);
    }
    // The loop left the last case's landscape orientation in force, so the A4 width here is
    // kA4Long. In millimetres the scale width is 297 less 2 × 240 × 25.4/1440, about 288.53.
    printer_->put_PaperSize(print::kPaperA4);
    printer_->put_ScaleMode(6);  // millimetres
    EXPECT_NEAR(printer_->ScaleWidth(), (kA4Long - 2 * kMargin) * 25.4 / 1440, 1e-3);
}

// Each mode is set and a zero-length line drawn at (x, y), and the recorded start point is always
// in twips. From the cases, the factors per unit are 1, 20, 2.4 (as TwipsPerPixelX), 120 across
// and 240 down, 1440, 1440/25.4 and 1440/2.54, so 10 mm and 1 cm both give about 566.929.
TEST_F(PrintTest, ScaleModesTurnCoordinatesIntoTwips) {
    struct Case {
        int16_t mode;
        double x, y, twipsX, twipsY;
    } cases[] = {
        {1, 567, 850.5, 567, 850.5},     {2, 10, 20, 200, 400},      {3, 10, 10, 24, 24},
        {4, 2, 2, 240, 480},             {5, 1, 0.5, 1440, 720},     {6, 10, 25.4, 566.929, 1440},
        {7, 1, 2.54, 566.929, 1440},
    };
    for (const Case& c : cases) {
        printer_->put_ScaleMode(c.mode);
        printer_->Line(c.x, c.y, c.x, c.y);
    }
    printer_->EndDoc();
    // Lines are taken in the order drawn, so lines[i] pairs with cases[i].
    const auto lines = OnlyPage().Of(Kind::Line);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i]->x1, cases[i].twipsX, 1e-3) << "scale mode " << cases[i].mode;
        EXPECT_NEAR(lines[i]->y1, cases[i].twipsY, 1e-3) << "scale mode " << cases[i].mode;
    }
}

// Every setter gets a value outside its range and must raise kErrInvalidValue. The checks that
// follow show the defaults left in place and that no failed setter started a print job.
TEST_F(PrintTest, InvalidValuesRaise380AndChangeNothing) {
    struct Case {
        const char* what;
        std::function<void()> set;
    } cases[] = {
        {"Orientation 3", [&] { printer_->put_Orientation(3); }},
        {"PaperSize 99", [&] { printer_->put_PaperSize(99); }},
        {"ScaleMode 0", [&] { printer_->put_ScaleMode(0); }},
        {"FillStyle 8", [&] { printer_->put_FillStyle(8); }},
        {"DrawMode 0", [&] { printer_->put_DrawMode(0); }},
        {"DrawWidth 0", [&] { printer_->put_DrawWidth(0); }},
        {"DrawStyle 7", [&] { printer_->put_DrawStyle(7); }},
        {"FontSize 0", [&] { printer_->put_FontSize(0); }},
        {"FontTransparent False", [&] { printer_->put_FontTransparent(false); }},
        {"Copies 0", [&] { printer_->put_Copies(0); }},
    };
    for (const Case& c : cases) EXPECT_EQ(Raised(c.set).number(), print::kErrInvalidValue) << c.what;
    EXPECT_EQ(printer_->Orientation(), print::kPortrait);
    EXPECT_EQ(printer_->PaperSize(), print::kPaperA4);
    EXPECT_EQ(printer_->FillStyle(), 1);
    EXPECT_EQ(printer_->DrawMode(), 13);
    EXPECT_EQ(printer_->DrawWidth(), 1);
    EXPECT_FLOAT_EQ(printer_->FontSize(), 10);
    EXPECT_TRUE(rec_->Jobs().empty());
}

// ---------------------------------------------------------------- text

TEST_F(PrintTest, TextStartsAtTheCurrentPositionAndAdvancesOneLine) {
    printer_->put_FontName("Times New Roman");
    printer_->put_FontSize(8);
    printer_->put_FontBold(true);
    // Positions in twips from millimetres at 56.7 twips each: 22 × 56.7 = 1247.4 and 52.5 × 56.7 =
    // 2976.75. They are held as float so the text op's coordinates can be compared exactly.
    const float x = static_cast<float>((10 + 12) * 56.7), y = static_cast<float>((10 + 42 + 0.5) * 56.7);
    printer_->put_CurrentX(x);
    printer_->put_CurrentY(y);
    printer_->Print("C01");
    // TextHeight of one line is the advance Print makes, so CurrentY afterwards is y plus this.
    const float lineHeight = printer_->TextHeight("C01");
    // Printing with the default line advance sends CurrentX to the left edge, 0, not back to the x
    // where the text began.
    EXPECT_EQ(printer_->CurrentX(), 0);
    EXPECT_FLOAT_EQ(printer_->CurrentY(), y + lineHeight);
    printer_->Print("1500");  // the next line, at the left edge
    printer_->EndDoc();

    const auto texts = OnlyPage().Of(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "C01");
    EXPECT_EQ(texts[0]->x1, x);  // kept as the single-precision value set
    EXPECT_EQ(texts[0]->y1, y);
    EXPECT_EQ(texts[0]->font.name, "Times New Roman");
    EXPECT_FLOAT_EQ(texts[0]->font.size, 8);
    EXPECT_TRUE(texts[0]->font.bold);
    // The recorded text box spans exactly TextWidth across and one line height down from its
    // start.
    EXPECT_NEAR(texts[0]->x2 - texts[0]->x1, printer_->TextWidth("C01"), 1e-3);
    EXPECT_NEAR(texts[0]->y2 - texts[0]->y1, lineHeight, 1e-3);
    EXPECT_EQ(texts[1]->x1, 0);
    EXPECT_NEAR(texts[1]->y1, y + lineHeight, 1e-2);
}

TEST_F(PrintTest, LineBreaksInTheTextStartNewLinesAtTheLeftEdge) {
    printer_->put_FontName("Arial");
    const float h = printer_->TextHeight("x");
    // CRLF and a lone LF both break the line, so three lines measure 3h. Width is that of the
    // widest line, so "W\r\nWWW" measures as "WWW".
    EXPECT_FLOAT_EQ(printer_->TextHeight("a\r\nb\nc"), 3 * h);
    EXPECT_FLOAT_EQ(printer_->TextWidth("W\r\nWWW"), printer_->TextWidth("WWW"));
    printer_->put_CurrentX(500);
    printer_->put_CurrentY(1000);
    // Only the first piece starts at CurrentX 500. Each later piece starts at x 0, one line lower,
    // and each text op holds its piece without the break characters.
    printer_->Print("Obs 1\r\nObs 2\nObs 3");
    EXPECT_NEAR(printer_->CurrentY(), 1000 + 3 * h, 1e-2);
    printer_->EndDoc();
    const auto texts = OnlyPage().Of(Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->x1, 500);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(texts[i]->text, "Obs " + std::to_string(i + 1));
        EXPECT_EQ(texts[i]->x1, 0);
        EXPECT_NEAR(texts[i]->y1, 1000 + i * h, 1e-2);
    }
}

TEST_F(PrintTest, PrintWithoutLineAdvanceContinuesOnTheSameLine) {
    printer_->put_CurrentX(100);
    printer_->put_CurrentY(200);
    // Passing false suppresses the line advance, so CurrentX moves right by the text's width and
    // CurrentY stays at 200.
    printer_->Print("Total : ", false);
    EXPECT_NEAR(printer_->CurrentX(), 100 + printer_->TextWidth("Total : "), 1e-2);
    EXPECT_EQ(printer_->CurrentY(), 200);
    printer_->Print("7");
    printer_->EndDoc();
    const auto texts = OnlyPage().Of(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // The second text starts where the first one's box ended.
    EXPECT_NEAR(texts[1]->x1, texts[0]->x2, 1e-2);
    EXPECT_EQ(texts[1]->y1, 200);
}

// PrintText formats one value. Positive numbers get a leading space where a sign would go, and
// every number gets a trailing space. The decimal comma follows the Portuguese settings. Currency
// 123400, scaled by 10000, prints as 12,34. Texts pass unchanged, Empty prints nothing and Null
// prints the word Null.
TEST(PrinterPrintText, ValuesPrintAsTheRunTimePrintsThem) {
    struct Case {
        Variant value;
        const char* printed;
    } cases[] = {
        {Variant(int32_t{12}), " 12 "},          {Variant(int16_t{0}), " 0 "},
        {Variant(int32_t{-5}), "-5 "},           {Variant(1.5), " 1,5 "},
        {Variant(com::Currency{123400}), " 12,34 "}, {Variant("texto"), "texto"},
        {Variant("  "), "  "},                   {Variant(), ""},
        {Variant::Null(), "Null"},
    };
    for (const Case& c : cases) EXPECT_EQ(print::Printer::PrintText(c.value), c.printed) << c.printed;
}

TEST_F(PrintTest, PrintByNameJoinsItsValues) {
    com::Ref<com::Object> obj(printer_);
    // Called by name, Print joins its arguments into one text op: "Página", then 3 formatted as "
    // 3 ". A call with no arguments still records a text op, with empty text.
    com::CallByName(Variant(obj), "Print", com::CallKind::Get, {Variant("Página"), Variant(int32_t{3})});
    com::CallByName(Variant(obj), "Print", com::CallKind::Get, {});
    printer_->EndDoc();
    const auto texts = OnlyPage().Of(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "Página 3 ");
    EXPECT_EQ(texts[1]->text, "");
}

// ---------------------------------------------------------------- graphics state

TEST_F(PrintTest, BoxesTakeTheFillInForceAndFilledBoxesTheLineColour) {
    const int32_t grey = 14013909;
    printer_->Line(0, 0, 100, 100, Variant::Missing(), print::LineKind::Box);  // default: transparent
    printer_->put_FillColor(grey);
    // Fill style 0 with FillColor makes later Box calls fill with grey, while the outline keeps
    // ForeColor, which is 0 here.
    printer_->put_FillStyle(0);
    printer_->Line(0, 0, 100, 100, Variant::Missing(), print::LineKind::Box);
    // FilledBox paints fill and outline in the colour passed, 255, without changing FillColor, so
    // the next plain box is still filled grey.
    printer_->Line(0, 0, 100, 100, Variant(int32_t{255}), print::LineKind::FilledBox);
    printer_->put_ForeColor(0xFF0000);
    printer_->Line(0, 0, 100, 100, Variant::Missing(), print::LineKind::Box);
    printer_->EndDoc();
    const auto boxes = OnlyPage().Of(Kind::Box);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0]->fill.style, 1);
    EXPECT_EQ(boxes[1]->fill.style, 0);
    EXPECT_EQ(boxes[1]->fill.color, grey);
    EXPECT_EQ(boxes[1]->color, 0);
    EXPECT_EQ(boxes[2]->fill.style, 0);  // BF: filled with the line's colour
    EXPECT_EQ(boxes[2]->fill.color, 255);
    EXPECT_EQ(boxes[2]->color, 255);
    EXPECT_EQ(boxes[3]->color, 0xFF0000);  // the outline takes ForeColor
    EXPECT_EQ(boxes[3]->fill.color, grey);
}

TEST_F(PrintTest, PenStateIsRecordedAndZeroSizeBoxesKeepAHairline) {
    printer_->put_DrawMode(9);
    printer_->put_DrawWidth(3);
    printer_->put_DrawStyle(2);
    // x1 equals x2: a box with no width is still recorded, not dropped.
    printer_->Line(5000, 1000, 5000, 2000, Variant::Missing(), print::LineKind::Box);  // no width
    printer_->EndDoc();
    const auto boxes = OnlyPage().Of(Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->x1, boxes[0]->x2);
    EXPECT_EQ(boxes[0]->pen.drawMode, 9);
    EXPECT_EQ(boxes[0]->pen.drawWidth, 3);
    EXPECT_EQ(boxes[0]->pen.drawStyle, 2);
    // The pen width in twips is DrawWidth pixels times TwipsPerPixelX: 3 × 2.4 = 7.2.
    EXPECT_NEAR(boxes[0]->pen.widthTwips, 3 * 2.4, 1e-9);
    EXPECT_FLOAT_EQ(printer_->TwipsPerPixelX(), 2.4f);
}

TEST_F(PrintTest, LineAndCircleMoveTheCurrentPositionAndByNameOptionsWork) {
    com::Ref<com::Object> obj(printer_);
    Variant p(obj);
    // The sixth argument "bf", in lower case, is read as a filled box. This call records a Box
    // with fill style 0 and moves CurrentX and CurrentY to its end point (30, 40).
    com::CallByName(p, "Line", com::CallKind::Get,
                    {Variant(10.0), Variant(20.0), Variant(30.0), Variant(40.0), Variant::Missing(), Variant("bf")});
    EXPECT_EQ(printer_->CurrentX(), 30);
    EXPECT_EQ(printer_->CurrentY(), 40);
    com::CallByName(p, "Line", com::CallKind::Get, {Variant(1.0), Variant(2.0), Variant(3.0), Variant(4.0)});
    // Circle moves the current position to its centre.
    com::CallByName(p, "Circle", com::CallKind::Get, {Variant(500.0), Variant(600.0), Variant(100.0)});
    EXPECT_EQ(printer_->CurrentX(), 500);
    EXPECT_EQ(printer_->CurrentY(), 600);
    // Aspect 0.5 keeps 100 as the horizontal radius and halves the vertical one to 50. The ellipse
    // op's x2 and y2 hold the two radii, as circles[0], centred at (500, 600), shows with 100 and
    // 100.
    printer_->Circle(0, 0, 100, Variant::Missing(), Variant::Missing(), Variant::Missing(), Variant(0.5));
    // A negative start draws a radius from the start point to the centre and is recorded as its
    // absolute value, 1.0. The positive end draws none.
    printer_->Circle(0, 0, 100, Variant::Missing(), Variant(-1.0), Variant(2.0));
    // An option text other than the box ones, and a start of 7.0, raise InvalidCall and record
    // nothing: the page below counts one box, one line and three ellipses.
    EXPECT_EQ(Raised([&] {
                  com::CallByName(p, "Line", com::CallKind::Get,
                                  {Variant(1.0), Variant(2.0), Variant(3.0), Variant(4.0), Variant::Missing(),
                                   Variant("X")});
              }).number(),
              com::err::InvalidCall);
    EXPECT_EQ(Raised([&] { printer_->Circle(0, 0, 10, Variant::Missing(), Variant(7.0)); }).number(),
              com::err::InvalidCall);
    printer_->EndDoc();

    const auto& page = OnlyPage();
    ASSERT_EQ(page.Count(Kind::Box), 1u);
    EXPECT_EQ(page.Of(Kind::Box)[0]->fill.style, 0);
    ASSERT_EQ(page.Count(Kind::Line), 1u);
    const auto circles = page.Of(Kind::Ellipse);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_FALSE(circles[0]->arc);
    EXPECT_EQ(circles[0]->x2, 100);
    EXPECT_EQ(circles[0]->y2, 100);
    EXPECT_EQ(circles[1]->x2, 100);  // aspect 0.5: the radius is the horizontal one
    EXPECT_EQ(circles[1]->y2, 50);
    EXPECT_TRUE(circles[2]->arc);
    EXPECT_TRUE(circles[2]->startToCentre);
    EXPECT_FALSE(circles[2]->endToCentre);
    EXPECT_EQ(circles[2]->start, 1.0);
}

// ---------------------------------------------------------------- pictures

TEST_F(PrintTest, PicturesPaintAtFifteenTwipsPerPixelUnlessSized) {
    // With no size given, a picture is painted at 15 twips per pixel, so 121 × 64 pixels become
    // 1815 × 960 twips.
    auto pic = TestPicture(121, 64, "logo");
    printer_->PaintPicture(Variant(pic), 56.7, 56.7);
    printer_->put_ScaleMode(6);  // millimetres: the size given is in millimetres too
    // In millimetres, x 10 becomes about 566.93 twips and width 32 about 1814.17 twips.
    printer_->PaintPicture(Variant(pic), 10, 20, Variant(32.0), Variant(16.0));
    printer_->put_ScaleMode(1);
    // An object that exposes Picture by name is accepted, and the name of its picture, "A", is
    // what gets recorded.
    printer_->PaintPicture(Variant(com::MakeRef<PictureBox>(TestPicture(38, 272, "A"))), 0, 0);
    // The source rectangle is given in twips of the picture and converted at 15 twips per pixel:
    // 150 gives x 10, and the sizes 300 and 150 give 20 and 10 pixels.
    printer_->PaintPicture(Variant(pic), 0, 0, Variant::Missing(), Variant::Missing(), Variant(150.0), Variant(0.0),
                           Variant(300.0), Variant(150.0));
    // Page is read before EndDoc, which sets it back to 1, so the check shows that all four
    // pictures stayed on the first page.
    const int16_t page = printer_->Page();
    printer_->EndDoc();
    EXPECT_EQ(page, 1);

    const auto pics = OnlyPage().Of(Kind::Picture);
    ASSERT_EQ(pics.size(), 4u);
    EXPECT_EQ(pics[0]->text, "logo");
    EXPECT_NEAR(pics[0]->x1, 56.7, 1e-9);
    EXPECT_NEAR(pics[0]->x2 - pics[0]->x1, 121 * 15, 1e-9);
    EXPECT_NEAR(pics[0]->y2 - pics[0]->y1, 64 * 15, 1e-9);
    EXPECT_NEAR(pics[1]->x1, 10 * 1440 / 25.4, 1e-6);
    EXPECT_NEAR(pics[1]->x2 - pics[1]->x1, 32 * 1440 / 25.4, 1e-6);
    EXPECT_EQ(pics[2]->text, "A");
    EXPECT_NEAR(pics[2]->y2 - pics[2]->y1, 272 * 15, 1e-9);
    EXPECT_EQ(pics[3]->srcX, 10);  // 150 twips of the picture are 10 pixels
    EXPECT_EQ(pics[3]->srcWidth, 20);
    EXPECT_EQ(pics[3]->srcHeight, 10);
}

// Nothing and Empty raise ObjectNotSet, while a text and an object lacking a Picture member raise
// kErrInvalidPicture. Each call raises before any job begins.
TEST_F(PrintTest, PaintPictureRefusesWhatIsNoPicture) {
    struct Case {
        const char* what;
        Variant value;
        int32_t number;
    } cases[] = {
        {"Nothing", Variant(com::Ref<com::Object>()), com::err::ObjectNotSet},
        {"Empty", Variant(), com::err::ObjectNotSet},
        {"a text", Variant("logo"), print::kErrInvalidPicture},
        {"an object without a picture", Variant(com::MakeRef<NotAPicture>()), print::kErrInvalidPicture},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raised([&] { printer_->PaintPicture(c.value, 0, 0); }).number(), c.number) << c.what;
    EXPECT_TRUE(rec_->Jobs().empty());  // a refused picture starts no job
}

// ---------------------------------------------------------------- jobs and pages

TEST_F(PrintTest, NewPageAndEndDocMakePagesAndJobs) {
    printer_->EndDoc();  // nothing printed: no job
    EXPECT_TRUE(rec_->Jobs().empty());

    printer_->put_Orientation(print::kLandscape);
    // The first output starts the job and takes the landscape orientation set just before.
    printer_->Print("page 1");
    printer_->put_CurrentX(700);
    // NewPage increments Page and sends CurrentX back to 0, whatever it was.
    printer_->NewPage();
    EXPECT_EQ(printer_->Page(), 2);
    EXPECT_EQ(printer_->CurrentX(), 0);
    printer_->NewPage();  // page 2 stays blank
    printer_->put_Orientation(print::kPortrait);
    printer_->Print("page 3");
    // A break with no output after it adds no page. The blank page 2, which another break follows,
    // is kept.
    printer_->NewPage();  // nothing follows: no fourth page
    printer_->EndDoc();
    // EndDoc resets Page to 1 for the next job.
    EXPECT_EQ(printer_->Page(), 1);

    ASSERT_EQ(rec_->Jobs().size(), 1u);
    const auto& job = rec_->Jobs()[0];
    EXPECT_TRUE(job.finished);
    ASSERT_EQ(job.pages.size(), 3u);
    EXPECT_EQ(job.pages[0].TextsEqual("page 1").size(), 1u);
    EXPECT_TRUE(job.pages[1].ops.empty());
    EXPECT_EQ(job.pages[2].TextsEqual("page 3").size(), 1u);
    // Each page keeps the orientation in force when it was printed, so one job mixes landscape and
    // portrait.
    EXPECT_EQ(job.pages[0].setup.orientation, print::kLandscape);
    EXPECT_EQ(job.pages[2].setup.orientation, print::kPortrait);
}

TEST_F(PrintTest, EveryEndDocEndsAJobOfItsOwnAndKillDocAbandonsOne) {
    // Each EndDoc closes the open job and the next Print opens a new one, each carrying the
    // JobName set in its own pass.
    for (int copy = 0; copy < 3; ++copy) {
        printer_->put_JobName("Guia 7 - via " + std::to_string(copy));
        printer_->Print(copy == 0 ? "Original" : "Duplicado " + std::to_string(copy));
        printer_->EndDoc();
    }
    printer_->Print("lost");
    // KillDoc ends the open job as aborted and not finished, and the recorder still lists it as
    // the fourth job.
    printer_->KillDoc();
    ASSERT_EQ(rec_->Jobs().size(), 4u);
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_TRUE(rec_->Jobs()[copy].finished);
        EXPECT_EQ(rec_->Jobs()[copy].settings.name, "Guia 7 - via " + std::to_string(copy));
        EXPECT_EQ(rec_->Jobs()[copy].pages.size(), 1u);
    }
    EXPECT_EQ(rec_->Jobs()[1].pages[0].TextsEqual("Duplicado 1").size(), 1u);
    EXPECT_TRUE(rec_->Jobs()[3].aborted);
    EXPECT_FALSE(rec_->Jobs()[3].finished);
}

// ---------------------------------------------------------------- fonts

TEST_F(PrintTest, FontObjectAndShortcutsShareOneFont) {
    com::Ref<com::Object> obj(printer_);
    Variant p(obj);
    // Let on Font with no member name goes to the font's default member, which sets its name.
    com::CallByName(p, "Font", com::CallKind::Let, {Variant("PDF417c4")});  // the font's default member
    EXPECT_EQ(printer_->FontName(), "PDF417c4");
    // The Font object fetched here shares its state with the FontBold, FontSize and FontName
    // shortcuts, both ways.
    Variant font = com::Get(p, "Font");
    com::CallByName(font, "Bold", com::CallKind::Let, {Variant(true)});
    com::CallByName(font, "Size", com::CallKind::Let, {Variant(9.0)});
    EXPECT_TRUE(printer_->FontBold());
    EXPECT_FLOAT_EQ(printer_->FontSize(), 9);
    com::CallByName(p, "FontName", com::CallKind::Let, {Variant("Arial")});
    EXPECT_EQ(vb::CStr(com::Get(font, "Name")), "Arial");

    auto other = print::Font::New();
    other->put_Name("Times New Roman");
    other->put_Size(7);
    // Set takes all of the other font's properties, Bold included, so Bold goes back to false.
    // Later changes to other do not reach the printer.
    com::CallByName(p, "Font", com::CallKind::Set, {Variant(other)});
    EXPECT_EQ(printer_->FontName(), "Times New Roman");
    EXPECT_FLOAT_EQ(printer_->FontSize(), 7);
    EXPECT_FALSE(printer_->FontBold());
    other->put_Size(20);  // a copy was taken
    EXPECT_FLOAT_EQ(printer_->FontSize(), 7);
}

TEST_F(PrintTest, TextMeasuresComeFromTheMetricCompatibleFonts) {
    struct Case {
        const char* asked;
        const char* family;
    } cases[] = {{"Times New Roman", "Liberation Serif"},
                 {"times new roman", "Liberation Serif"},
                 {"Arial", "Liberation Sans"},
                 {"Courier New", "Liberation Mono"},
                 {"Liberation Sans", "Liberation Sans"}};
    // FamilyFor maps a face to the family used for measuring, ignoring case, and keeps a family
    // name it already holds.
    for (const Case& c : cases) EXPECT_EQ(print::FamilyFor(c.asked), c.family) << c.asked;

    const std::string text = "Nome do Cliente Expedidor";
    printer_->put_FontSize(8);
    printer_->put_FontName("Times New Roman");
    const float times = printer_->TextWidth(text);
    printer_->put_FontName("Liberation Serif");
    // Times New Roman and Liberation Serif measure alike because both resolve to one family.
    EXPECT_EQ(printer_->TextWidth(text), times);
    printer_->put_FontName("Arial");
    const float arial = printer_->TextWidth(text);
    EXPECT_NE(arial, times);
    printer_->put_FontBold(true);
    EXPECT_GT(printer_->TextWidth(text), arial);
    // Empty text measures 0, whatever the font.
    EXPECT_EQ(printer_->TextWidth(""), 0);
}

TEST_F(PrintTest, BarFontsMeasureTheirModules) {
    struct Case {
        const char* font;
        float size;
        int rowModules;
    } cases[] = {{"PDF417c2", 4, 2}, {"PDF417c", 8, 3}, {"pdf417c4", 10, 4}, {"PDF417C", 6, 3}};
    for (const Case& c : cases) {
        printer_->put_FontName(c.font);
        printer_->put_FontSize(c.size);
        // Bar fonts measure in modules of 1.5 × FontSize twips. "APAP" is 16 modules wide and
        // rowModules high; PDF417c2 at size 4 has module 6, width 96 and height 12. Font names
        // match regardless of case.
        const double module = 1.5 * c.size;
        EXPECT_FLOAT_EQ(printer_->TextWidth("APAP"), static_cast<float>(16 * module)) << c.font;
        EXPECT_FLOAT_EQ(printer_->TextHeight("APAP"), static_cast<float>(c.rowModules * module)) << c.font;
        printer_->put_CurrentY(0);
        printer_->Print("APAP");
        // A line of bar text advances CurrentY by its own module height, not by a normal text
        // line.
        EXPECT_FLOAT_EQ(printer_->CurrentY(), static_cast<float>(c.rowModules * module)) << c.font;
    }
    printer_->EndDoc();
    for (const auto* op : OnlyPage().Of(Kind::Text)) EXPECT_TRUE(op->IsBarText());
}

// ---------------------------------------------------------------- printers and the default printer

TEST_F(PrintTest, PrintersListTheSystemPrintersThePdfPrinterAndAddedOnes) {
    // Collects device names in collection order, to check that the PDF printer appears exactly
    // once and before the recorder the fixture installed.
    auto printers = print::Printers();
    std::vector<std::string> names;
    for (const auto& p : *printers) names.push_back(p->DeviceName());
    auto pdf = std::find(names.begin(), names.end(), "PDF");
    auto rec = std::find(names.begin(), names.end(), rec_->Name());
    ASSERT_NE(pdf, names.end());
    ASSERT_NE(rec, names.end());
    EXPECT_LT(pdf, rec);
    EXPECT_EQ(std::count(names.begin(), names.end(), "PDF"), 1);

    auto pdfPrinter = printers->Item(static_cast<int32_t>(pdf - names.begin()));
    // The PDF printer stays on its own device, and its Port reports the fixture's temporary
    // folder.
    EXPECT_FALSE(pdfPrinter->TrackDefault());
    EXPECT_EQ(pdfPrinter->DriverName(), "Quillaros PDF");
    EXPECT_EQ(pdfPrinter->Port(), dir_.path().string());
    // Item counts from 0, so Count itself is one past the end and raises SubscriptOutOfRange.
    EXPECT_EQ(Raised([&] { printers->Item(printers->Count()); }).number(), com::err::SubscriptOutOfRange);
    // By name: the collection's default member is Item, from 0.
    Variant byName = com::Get(Variant(com::Ref<com::Object>(printers)), "Item",
                              {Variant(static_cast<int32_t>(rec - names.begin()))});
    EXPECT_EQ(vb::CStr(com::Get(byName, "DeviceName")), rec_->Name());
    EXPECT_EQ(vb::CStr(com::Get(byName, "DriverName")), "Recorder");
}

TEST_F(PrintTest, ThePrinterFollowsTheDefaultUntilTrackDefaultIsOff) {
    // A second recorder under a derived name, uninstalled at the end of the test.
    auto other = print::Recorder::Install(rec_->Name() + "-2");
    EXPECT_EQ(printer_->DeviceName(), rec_->Name());
    print::SetDefaultPrinter(other->Name());
    // With TrackDefault on, DeviceName follows SetDefaultPrinter at once.
    EXPECT_EQ(printer_->DeviceName(), other->Name());

    // A job stays on the printer it began on.
    printer_->Print("one");
    // Changing the default in the middle of a job does not move the job: both texts land in
    // other's single job, and rec_ gets none.
    print::SetDefaultPrinter(rec_->Name());
    printer_->Print("two");
    printer_->EndDoc();
    ASSERT_EQ(other->Jobs().size(), 1u);
    EXPECT_EQ(other->Jobs()[0].pages[0].Count(Kind::Text), 2u);
    EXPECT_TRUE(rec_->Jobs().empty());

    // TrackDefault False keeps the printer the object is on.
    printer_->put_TrackDefault(false);
    print::SetDefaultPrinter(other->Name());
    EXPECT_EQ(printer_->DeviceName(), rec_->Name());
    printer_->Print("three");
    printer_->EndDoc();
    EXPECT_EQ(rec_->Jobs().size(), 1u);
    // Turning TrackDefault back on moves the object to the current default, other.
    printer_->put_TrackDefault(true);
    EXPECT_EQ(printer_->DeviceName(), other->Name());

    // SetDefaultPrinter takes a Printer object as well as a name.
    print::SetDefaultPrinter(print::Printer::ForDevice(rec_->Name()));
    EXPECT_EQ(print::DefaultPrinterName(), rec_->Name());
    // An unknown name raises InvalidCall from SetDefaultPrinter and kErrPrinterInfo from
    // ForDevice, and neither call changes the default.
    EXPECT_EQ(Raised([] { print::SetDefaultPrinter("No such printer"); }).number(), com::err::InvalidCall);
    EXPECT_EQ(Raised([] { print::Printer::ForDevice("No such printer"); }).number(), print::kErrPrinterInfo);
    EXPECT_EQ(print::DefaultPrinterName(), rec_->Name());
    other->Uninstall();
}

TEST_F(PrintTest, TheProcessPrinterIsOneObjectThatTracksTheDefault) {
    auto p = print::ThePrinter();
    // ThePrinter returns the same object on each call.
    EXPECT_EQ(p.get(), print::ThePrinter().get());
    EXPECT_TRUE(p->TrackDefault());
    EXPECT_EQ(p->DeviceName(), rec_->Name());
    print::SetDefaultPrinter(print::kPdfPrinterName);
    EXPECT_EQ(p->DeviceName(), "PDF");
}

TEST_F(PrintTest, ADefaultPrinterThatGoesAwayIsChosenAgainFromTheEnvironment) {
    auto other = print::Recorder::Install(rec_->Name() + "-env");
    testsupport::ScopedEnv env("QUILLAROS_PRINTER", other->Name());
    // Uninstalling the default printer makes DefaultPrinterName choose again, taking the printer
    // named by the variable set just above.
    rec_->Uninstall();
    EXPECT_EQ(print::DefaultPrinterName(), other->Name());
    other->Uninstall();
    // Reinstalls a recorder under the fixture's name so that TearDown finds it.
    rec_ = print::Recorder::Install(rec_->Name());  // for TearDown
}

TEST_F(PrintTest, AJobOnAPrinterThatIsGoneRaises484) {
    auto gone = print::Recorder::Install(rec_->Name() + "-gone");
    auto p = print::Printer::ForDevice(gone->Name());
    gone->Uninstall();
    // A Printer made for a device that has since been uninstalled raises kErrPrinterInfo on its
    // first output.
    EXPECT_EQ(Raised([&] { p->Print("x"); }).number(), print::kErrPrinterInfo);
}
