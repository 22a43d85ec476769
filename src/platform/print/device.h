// What the Printer object draws through: a device (a real printer, the
// built-in PDF printer, a recorder) starts print jobs, and a job takes the
// drawing operations page by page.
//
// Everything a job receives is in twips, measured from the top-left corner
// of the printable area of the page, with the drawing state that applies to
// it (font, colours, fill, pen). Colours are the run time's RGB values:
// red + 256 * green + 65536 * blue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "com/object.h"

namespace print {

// Error numbers of the printer object, with the run time's texts.
inline constexpr int32_t kErrInvalidValue = 380;   // "Valor de propriedade inválido"
inline constexpr int32_t kErrInvalidPicture = 481;  // "Imagem inválida"
inline constexpr int32_t kErrPrinter = 482;         // "Erro de impressora"
inline constexpr int32_t kErrPrinterInfo = 484;     // the printer is not known to the system

[[noreturn]] void RaisePrinter(int32_t number, const std::string& detail = {});

// Orientation and paper size codes of the printer object.
inline constexpr int16_t kPortrait = 1;
inline constexpr int16_t kLandscape = 2;
inline constexpr int16_t kPaperLetter = 1;
inline constexpr int16_t kPaperA4 = 9;

// Twips per pixel of a picture painted at its own size (96 pixels per inch).
inline constexpr double kPictureTwipsPerPixel = 15.0;

struct FontSpec {
    std::string name = "Arial";
    float size = 10.0f;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct PageSetup {
    int16_t orientation = kPortrait;
    int16_t paperSize = kPaperA4;
    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

// A page in twips: the paper, and the printable area within it.
struct PageGeometry {
    double paperWidth = 0;
    double paperHeight = 0;
    double left = 0;  // printable area, from the paper's top-left corner
    double top = 0;
    double width = 0;
    double height = 0;
};

// The paper size of a code, in twips, portrait; false for an unknown code.
bool PaperTwips(int16_t paperSize, double& width, double& height);

// How lines and outlines are drawn.
struct Pen {
    int32_t color = 0;
    int16_t drawWidth = 1;   // device pixels
    int16_t drawStyle = 0;   // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside solid
    int16_t drawMode = 13;   // 13 copy pen, 9 mask pen, 11 no operation, 1 black, 16 white, ...
    double widthTwips = 0;   // drawWidth on the device, in twips
};

// How boxes and circles are filled.
struct Fill {
    int16_t style = 1;  // 0 solid, 1 transparent, 2 horizontal lines, 3 vertical, 4 up diagonal,
                        // 5 down diagonal, 6 cross, 7 diagonal cross
    int32_t color = 0;
};

class Picture;

struct JobSettings {
    std::string name;  // the job's name: the PDF file's name, the spooler's title
    int16_t copies = 1;
};

// One print job. The Printer object calls BeginPage before the first
// operation of every page and EndPage after its last one, then Finish (or
// Abort). Operations raise com::Error (kErrPrinter) when the device fails.
class JobSink {
public:
    virtual ~JobSink() = default;
    virtual void BeginPage(const PageSetup& setup) = 0;
    virtual void EndPage() = 0;
    // One line of text with its top-left corner at (x, y); width and height
    // are the text's measures (TextWidth, TextHeight) in twips.
    virtual void Text(double x, double y, std::string_view text, const FontSpec& font, int32_t color, double width,
                      double height) = 0;
    virtual void Line(double x1, double y1, double x2, double y2, const Pen& pen) = 0;
    // A box from one corner to the other: outline with the pen (a box of no
    // width or no height is a hairline), inside with the fill.
    virtual void Box(double x1, double y1, double x2, double y2, const Pen& pen, const Fill& fill) = 0;
    // An ellipse around (cx, cy) with radii rx, ry; an arc from `start` to
    // `end` (radians, counter-clockwise from three o'clock) when `arc` is set,
    // each end joined to the centre when its flag is set (a pie).
    virtual void Ellipse(double cx, double cy, double rx, double ry, bool arc, double start, double end,
                         bool startToCentre, bool endToCentre, const Pen& pen, const Fill& fill) = 0;
    // The picture's pixels sx, sy, sw, sh painted into the box x, y, w, h.
    virtual void PaintPicture(double x, double y, double w, double h, const Picture& picture, double sx, double sy,
                              double sw, double sh) = 0;
    // Ends the job; returns the file written (the PDF printer) or "".
    virtual std::string Finish() = 0;
    virtual void Abort() = 0;
};

class Device {
public:
    virtual ~Device() = default;
    virtual std::string Name() const = 0;
    virtual std::string Driver() const = 0;
    virtual std::string Port() const = 0;
    virtual PageGeometry Geometry(const PageSetup& setup) const = 0;
    virtual double TwipsPerPixel() const = 0;
    virtual std::unique_ptr<JobSink> StartJob(const JobSettings& settings) = 0;
};

// The device colour of a run-time colour value (system colours, with the
// high bit set, count as black).
inline void SplitColor(int32_t color, int& r, int& g, int& b) {
    if (color < 0) color = 0;
    r = color & 0xFF;
    g = (color >> 8) & 0xFF;
    b = (color >> 16) & 0xFF;
}

}  // namespace print
