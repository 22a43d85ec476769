// The Printer object, through which the library's printing code draws its pages:
// a current position, a font, colours and fill, text output, boxes, lines,
// circles and pictures, page and document ends.
//
// Units. Coordinates are in the scale mode's units (ScaleMode 1, twips, is
// the default and what the pages use), measured from the top-left corner of
// the printable area. CurrentX and CurrentY are single-precision numbers,
// kept as they are set.
//
// Text. Print writes its text with the top-left corner at (CurrentX,
// CurrentY), in the current font and ForeColor, with a transparent
// background, then moves to the start of the next line: CurrentX 0 and
// CurrentY one line (TextHeight) lower. A line break inside the text starts
// a new line at the left edge. A number prints as the run time prints it:
// a blank or a minus sign, the digits with the machine's decimal separator,
// and a blank (12 prints " 12 "). Fonts: Font (Name, Size, Bold, Italic,
// Underline, Strikethrough) and the shortcuts FontName, FontSize, FontBold...
// The names "PDF417c", "PDF417c2" and "PDF417c4" select the PDF417 bar fonts
// (pdf417/pdf417.h): their lines print as rows of bars, light modules white,
// and TextWidth and TextHeight measure those rows.
//
// Graphics. Line draws a line, or with the box option a rectangle whose
// outline takes the colour given (else ForeColor) and whose inside takes
// FillColor in FillStyle (1, transparent, by default); the filled-box option
// paints the whole box in the line's colour. A box of no width or no height
// is still drawn, as a hairline. Outlines are DrawWidth device pixels wide
// in DrawStyle; DrawMode 9 (mask pen) and 13 (copy pen, the default) are the
// ones the pages use. Circle draws a circle, an ellipse (aspect), an arc or
// a pie, filled like a box. PaintPicture paints a picture with its top-left
// corner at (x, y), at its own size (15 twips per pixel) unless a width and
// height are given. Line and Circle leave the current position at the end
// point and the centre.
//
// Pages and jobs. The first output starts a print job on the printer the
// object is bound to; NewPage ends the page (an untouched page prints
// blank); EndDoc ends the job (a job with no output prints nothing); KillDoc
// abandons it. Orientation and PaperSize apply from the next page begun.
// A job prints whole or not at all: once the device has failed in it (an
// operation raised, or a page after the first could not begin), whatever is
// drawn afterwards raises that error again, and EndDoc abandons the job and
// raises it, so none of its pages come out.
//
// The printer. With TrackDefault True (the default) the object prints on the
// process's default printer (printers.h) as it is when a job starts; with
// False it stays on the printer it was on. A job always ends on the printer
// it began on.
//
// Every member is also reachable by name: Print takes any number of values;
// Line takes x1, y1, x2, y2, an optional colour and an optional "B" (box) or
// "BF" (filled box); Circle takes x, y, radius and optional colour, start,
// end and aspect; PaintPicture takes the picture, x, y and optional width,
// height, source x, y, width, height and operation code.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/object.h"
#include "print/device.h"

namespace print {

using com::Ref;
using com::Variant;

class Picture;
class Printer;

// The font object of a printer: changing it changes the printer's font.
class Font : public com::Object {
public:
    static Ref<Font> New() { return com::MakeRef<Font>(); }
    std::string_view ClassName() const override { return "Font"; }
    std::string_view DefaultMember() const override { return "Name"; }

    std::string Name() { return spec.name; }
    void put_Name(std::string name);
    float Size() { return spec.size; }
    void put_Size(float size);  // raises 380 unless above 0 and at most 2160 points
    bool Bold() { return spec.bold; }
    void put_Bold(bool v) { spec.bold = v; }
    bool Italic() { return spec.italic; }
    void put_Italic(bool v) { spec.italic = v; }
    bool Underline() { return spec.underline; }
    void put_Underline(bool v) { spec.underline = v; }
    bool Strikethrough() { return spec.strikethrough; }
    void put_Strikethrough(bool v) { spec.strikethrough = v; }

    FontSpec spec;

protected:
    const com::DispatchTable* Table() const override;
};

enum class LineKind { Line, Box, FilledBox };

class Printer : public com::Object {
public:
    // A printer object that prints on the default printer while TrackDefault
    // is True (ThePrinter in printers.h is the process's own).
    static Ref<Printer> New();
    // A printer object bound to one device (TrackDefault False); raises 484
    // when no device has that name.
    static Ref<Printer> ForDevice(std::string_view deviceName);
    Printer();
    ~Printer() override;

    std::string_view ClassName() const override { return "Printer"; }

    // ---- the device
    std::string DeviceName();
    std::string DriverName();
    std::string Port();
    bool TrackDefault() { return trackDefault_; }
    void put_TrackDefault(bool v);
    int16_t Orientation() { return setup_.orientation; }
    void put_Orientation(int16_t v);  // 1 portrait, 2 landscape; raises 380 otherwise
    int16_t PaperSize() { return setup_.paperSize; }
    void put_PaperSize(int16_t v);  // 1 letter, 5 legal, 7 executive, 8 A3, 9 A4, 11 A5, ...
    int16_t Copies() { return copies_; }
    void put_Copies(int16_t v);
    // The job's name: the PDF printer names its file after it, a real
    // printer's queue shows it. Default "Quillaros".
    std::string JobName() { return jobName_; }
    void put_JobName(std::string v) { jobName_ = std::move(v); }
    // The file the last job on the PDF printer was written to ("" otherwise).
    std::string OutputFile() { return lastFile_; }

    // ---- page and scale (in scale units unless said)
    int16_t ScaleMode() { return scaleMode_; }
    void put_ScaleMode(int16_t v);  // 1 twips, 2 points, 3 pixels, 4 characters, 5 inches, 6 mm, 7 cm
    float ScaleWidth();             // the printable area
    float ScaleHeight();
    float Width();  // the paper, in twips
    float Height();
    float TwipsPerPixelX();
    float TwipsPerPixelY();
    int16_t Page() { return page_; }

    float CurrentX() { return curX_; }
    void put_CurrentX(float v) { curX_ = v; }
    float CurrentY() { return curY_; }
    void put_CurrentY(float v) { curY_ = v; }

    // ---- font
    Ref<print::Font> Font() { return font_; }
    void putref_Font(const Ref<print::Font>& font);  // takes the font's settings
    std::string FontName() { return font_->spec.name; }
    void put_FontName(std::string v) { font_->put_Name(std::move(v)); }
    float FontSize() { return font_->spec.size; }
    void put_FontSize(float v) { font_->put_Size(v); }
    bool FontBold() { return font_->spec.bold; }
    void put_FontBold(bool v) { font_->spec.bold = v; }
    bool FontItalic() { return font_->spec.italic; }
    void put_FontItalic(bool v) { font_->spec.italic = v; }
    bool FontUnderline() { return font_->spec.underline; }
    void put_FontUnderline(bool v) { font_->spec.underline = v; }
    bool FontStrikethru() { return font_->spec.strikethrough; }
    void put_FontStrikethru(bool v) { font_->spec.strikethrough = v; }
    bool FontTransparent() { return true; }
    void put_FontTransparent(bool v);  // only True: text never blanks what lies under it

    // ---- colours and drawing state
    int32_t ForeColor() { return foreColor_; }
    void put_ForeColor(int32_t v) { foreColor_ = v; }
    int32_t FillColor() { return fillColor_; }
    void put_FillColor(int32_t v) { fillColor_ = v; }
    int16_t FillStyle() { return fillStyle_; }
    void put_FillStyle(int16_t v);  // 0 to 7
    int16_t DrawMode() { return drawMode_; }
    void put_DrawMode(int16_t v);  // 1 to 16
    int16_t DrawWidth() { return drawWidth_; }
    void put_DrawWidth(int16_t v);  // 1 to 32767
    int16_t DrawStyle() { return drawStyle_; }
    void put_DrawStyle(int16_t v);  // 0 to 6

    // ---- output
    // Prints a text, then moves to the next line (newline) or to the end of
    // the text on the same line (as Print with a trailing semicolon).
    void Print(std::string_view text, bool newline = true);
    // Prints values one after the other (numbers as the run time prints them).
    void PrintValues(const std::vector<Variant>& values, bool newline = true);
    // The text of a value as Print writes it.
    static std::string PrintText(const Variant& value);
    float TextWidth(const std::string& text);
    float TextHeight(const std::string& text);

    // `color` Missing takes ForeColor.
    void Line(double x1, double y1, double x2, double y2, const Variant& color = Variant::Missing(),
              LineKind kind = LineKind::Line);
    // Start, end and aspect Missing: a full circle.
    void Circle(double x, double y, double radius, const Variant& color = Variant::Missing(),
                const Variant& start = Variant::Missing(), const Variant& end = Variant::Missing(),
                const Variant& aspect = Variant::Missing());
    // `picture` is a Picture or an object whose Picture member gives one (a
    // picture box); Nothing raises 91, anything else 481.
    void PaintPicture(const Variant& picture, double x, double y, const Variant& width = Variant::Missing(),
                      const Variant& height = Variant::Missing(), const Variant& srcX = Variant::Missing(),
                      const Variant& srcY = Variant::Missing(), const Variant& srcWidth = Variant::Missing(),
                      const Variant& srcHeight = Variant::Missing(), const Variant& opcode = Variant::Missing());

    void NewPage();
    void EndDoc();
    void KillDoc();

    // The device a job would start on now (the job's device while one is open).
    std::shared_ptr<Device> CurrentDevice();

protected:
    const com::DispatchTable* Table() const override;

private:
    double Tx(double v) const;  // scale units to twips, horizontal
    double Ty(double v) const;
    JobSink& Output();          // the job and page, begun when needed
    // Runs one operation of the job's device; an error it raises breaks the job.
    template <class Op>
    void OnDevice(Op&& op);
    Pen CurrentPen(int32_t color) const;
    void Reset();
    // Keeps the first failure of the device in the job (a failure without a
    // number is printer error kErrPrinter).
    void RecordFailure(const com::Error& e);
    // Abandons the job, whatever the device says, and forgets it and its file.
    void AbandonJob();

    bool trackDefault_ = true;
    std::string boundDevice_;  // used while TrackDefault is False
    PageSetup setup_;
    int16_t copies_ = 1;
    std::string jobName_ = "Quillaros";
    std::string lastFile_;

    int16_t scaleMode_ = 1;
    float curX_ = 0;
    float curY_ = 0;
    Ref<print::Font> font_;
    int32_t foreColor_ = 0;
    int32_t fillColor_ = 0;
    int16_t fillStyle_ = 1;
    int16_t drawMode_ = 13;
    int16_t drawWidth_ = 1;
    int16_t drawStyle_ = 0;

    std::shared_ptr<Device> jobDevice_;
    std::unique_ptr<JobSink> job_;
    bool pageOpen_ = false;
    int16_t page_ = 1;
    // The device's error that broke the job (number 0: none).
    int32_t failNumber_ = 0;
    std::string failText_;
};

}  // namespace print
