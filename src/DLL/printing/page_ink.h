// What both guide printers (cls_ImpressaoA and the database-reading printer
// of cls_Impressao) draw the same way: texts placed in millimetres, fonts,
// the box and circle primitives, the cells of a quantity total and its
// digits, the logo, blanks over a row, the fixed frame as a table of drawing
// steps (the two frames' tables are in frame_steps.h), the rows of special
// services and the PDF417 symbol.
//
// Positions are millimetres from the top-left corner of the printable area;
// the page offsets of the copy (left and top margin) are added and the sum
// goes to the printer in twips, 56.7 twips a millimetre.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "com/object.h"
#include "print/printer.h"

namespace oq::printing {

inline constexpr double kTwipsPerMm = 567.0 / 10;
inline constexpr int32_t kGrey = 14013909;  // RGB 213, 213, 213

// The page offsets of the copy being printed, in millimetres.
struct Offsets {
    double left = 0;
    double top = 0;
};

// The printer of a call; raises 91 when none is set.
print::Printer& Use(const com::Ref<print::Printer>& p);
void SetFont(print::Printer& p, const char* name, float size, bool bold);
// Prints `text` with its top-left corner at (x, y) millimetres, offsets added.
void PrintAt(print::Printer& p, const Offsets& o, double x, double y, const std::string& text);

// The primitives; measures in millimetres (offsets already added), each
// turned into whole twips on its own (floor).
void DrawBox(print::Printer& p, const com::Variant& w, const com::Variant& h, const com::Variant& e,
             const com::Variant& X, const com::Variant& y);
void DrawFilledBox(print::Printer& p, const com::Variant& w, const com::Variant& h, const com::Variant& X,
                   const com::Variant& y);
void DrawCircle(print::Printer& p, const com::Variant& X, const com::Variant& y, const com::Variant& R);

// The nTamanho characters of sTexto that end nPosicao - 1 characters before
// its end (with nTamanho 1, the nPosicao-th character from the right).
std::string DigitFromRight(const std::string& sTexto, int32_t nTamanho, int32_t nPosicao);

// A box in millimetres, offsets not yet added: width, height, edge, left, top.
using BoxFn = std::function<void(double w, double h, double e, double x, double y)>;

// "Total : " at (61.4, 115) in Arial 10 (bold as it stands) and the seven
// cells of the quantity total below it, each stroke through `box`.
void PrintTotalCells(print::Printer& p, const Offsets& o, const BoxFn& box);
// The quantity's digits in those cells, one per cell from the right (the
// last at 99.5 mm), 115 mm down, in the font in force.
void PrintQuantityDigits(print::Printer& p, const Offsets& o, int32_t quantity);

// The page-number block: each value in Times New Roman 9 bold at x
// millimetres on its own line; on the last page also the quantity total's
// label and cells (PrintTotalCells).
struct PageNumberLine {
    double y;
    std::string text;
};
void PrintPageNumbers(print::Printer& p, const Offsets& o, double x, const std::vector<PageNumberLine>& lines,
                      bool lastPage, const BoxFn& box);

// The guide header's values in the frame's fields, in Times New Roman 8.
// An empty JPP credential or payment marks no box.
struct HeaderValues {
    std::string codTerceiro, nCliente, nContrato, portePago, clienteExp, nFiscal, morada, cPostal, obs, jpp,
        pagamento;
};
// Where the two page layouts differ.
struct HeaderStyle {
    // The placeholder contracts (888888888, 777777777) are left out.
    bool hidePlaceholderContracts = true;
    double jppX = 81.1;
    // Payment 0 (credit) has a box of its own at 46 mm; without it only
    // cash (1, at 3 mm) and deferred (2, at 23 mm) are marked.
    bool creditBox = true;
    // Prints the observations block (five lines from (6.5, 157.5)).
    std::function<void(print::Printer&, const std::string&)> observations;
};
void PrintHeaderValues(print::Printer& p, const Offsets& o, const HeaderValues& v, const HeaderStyle& style);

// The observations block: the first line at (6.5, 157.5), each further
// one at x 6.5 one text line lower.
void PrintObservationLines(print::Printer& p, const Offsets& o, const std::vector<std::string>& lines);

// The logo with its top-left corner 1 mm right of and below the corner of
// the printable area, offsets added.
void PaintLogo(print::Printer& p, const com::Variant& logo, const Offsets& o);

// Blanks printed in Times New Roman 8 bold over the cells of the row at
// `y` millimetres: leaves every mark as it was.
struct BlankCell {
    double x;
    const char* text;
};
void PrintBlanks(print::Printer& p, const Offsets& o, double y, std::span<const BlankCell> cells);

// ---------------------------------------------------------------- the fixed frame as a table

// One drawing step of a frame. Positions are millimetres before offsets.
struct FrameStep {
    enum class Op : uint8_t {
        Scale,      // ScaleMode = a
        FillColor,  // FillColor = a
        FillStyle,  // FillStyle = a
        ForeColor,  // ForeColor = a
        DrawMode,   // DrawMode = a
        Font,       // Font.Name = text, Size = a, Bold = b != 0
        Size,       // Font.Size = a
        Bold,       // Font.Bold = a != 0
        Label,      // text at (a, b)
        Slot,       // the page's text number a at (b, c)
        Box,        // box a x b, edge c, at (d, e)
        Grey,       // filled box a x b at (c, d)
        Picture,    // the page's picture number a at (b, c)
    };
    Op op;
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    const char* text = nullptr;
};

namespace frame {
constexpr FrameStep Scale(double v) { return {FrameStep::Op::Scale, v}; }
constexpr FrameStep Fill(double color) { return {FrameStep::Op::FillColor, color}; }
constexpr FrameStep Style(double style) { return {FrameStep::Op::FillStyle, style}; }
constexpr FrameStep Fore(double color) { return {FrameStep::Op::ForeColor, color}; }
constexpr FrameStep Mode(double mode) { return {FrameStep::Op::DrawMode, mode}; }
constexpr FrameStep Font(const char* name, double size, bool bold) {
    return {FrameStep::Op::Font, size, bold ? 1.0 : 0.0, 0, 0, 0, name};
}
constexpr FrameStep Size(double size) { return {FrameStep::Op::Size, size}; }
constexpr FrameStep Bold(bool bold) { return {FrameStep::Op::Bold, bold ? 1.0 : 0.0}; }
constexpr FrameStep Label(double x, double y, const char* text) { return {FrameStep::Op::Label, x, y, 0, 0, 0, text}; }
constexpr FrameStep Slot(int n, double x, double y) { return {FrameStep::Op::Slot, double(n), x, y}; }
constexpr FrameStep Box(double w, double h, double e, double x, double y) { return {FrameStep::Op::Box, w, h, e, x, y}; }
constexpr FrameStep Grey(double w, double h, double x, double y) { return {FrameStep::Op::Grey, w, h, x, y}; }
constexpr FrameStep Picture(int n, double x, double y) { return {FrameStep::Op::Picture, double(n), x, y}; }
}  // namespace frame

// What a frame's steps draw with: the printer, the offsets, the page's
// texts and pictures (by number), and the object's own box primitives
// (each traps and logs its own errors).
struct FrameContext {
    print::Printer& printer;
    Offsets offsets;
    std::vector<std::string> texts;
    std::vector<com::Variant> pictures;
    BoxFn box;
    std::function<void(double w, double h, double x, double y)> grey;
};

void DrawFrame(FrameContext& c, std::span<const FrameStep> steps);

// The page's texts and pictures of both frames, by number.
enum FrameText : int { kFrameDate, kFrameCopyLabel, kFrameVersionLabel };
enum FramePicture : int {
    kFrameColumnA = 0,  // the column strips A to P: 0 to 15
    kFrameCircle = 16,
    kFrameEuro,
    kFrameCobrado,
    kFrameEcAceitante,
    kFramePonto,
    kFrameVirgula,
    kFrameProcComp,
    kFramePictures
};

// The page's texts of both frames, by number: 0 the requisition date, 1 the
// copy label ("Original" for copy 0, else "Duplicado " and the copy's
// number), 2 the version label ("Versão " and the library's version).
std::vector<std::string> FrameTexts(const std::string& date, int32_t copy);

// ---------------------------------------------------------------- page steps of a print driver

// Which of a page's fixed parts comes first. A page that the driver's page
// loop starts gets its frame first, then the guide's header values; a page
// opened in the middle of a line (a line moved off the last row, or a
// line's services running over the page's end) gets the header values
// first. Both orders end with the logo.
enum class PageOrder { FrameFirst, HeaderFirst };

struct PageParts {
    std::function<void()> frame;
    std::function<void()> header;
    std::function<void()> logo;
    // Draws the page's fixed parts in the given order.
    void Draw(PageOrder order) const;
};

// The codes or amounts of one row of special services as the detail
// members take them: an array whose slots 1 to n hold the texts (slot 0
// stays empty).
com::Variant SlotList(const std::vector<std::string>& items);

// ---------------------------------------------------------------- the symbol

// The PDF417 settings of a page's symbol, from the print parameters' texts.
struct SymbolSettings {
    int32_t errorLevel = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t truncated = 0;
    int32_t mode = 0;
    int32_t applyTilde = 0;
    std::string fontSize;  // VCod2DFonteSize as given
    std::string ratio;     // vCod2DRatio as given
};

// How a flag text (truncated, apply tilde) reads: exactly "1", or any text
// that reads as True (any number but 0, or the word True).
enum class FlagRule { ExactlyOne, TrueText };

// The settings from the twelve parameter texts (the parameter record's
// order); raises 13 for a number field that is not a number.
SymbolSettings ReadSymbolSettings(const std::string& fontSize, const std::string& ratio, const std::string& columns,
                                  const std::string& rows, const std::string& errorLevel, const std::string& mode,
                                  const std::string& truncated, const std::string& applyTilde, FlagRule rule);

// The symbol's bar-font lines for `data`; raises the encoder's error.
std::string EncodeSymbol(const std::string& data, const SymbolSettings& s);

// Prints encoded bar-font lines at the top right: right edge 261 mm from
// the left of the printable area, top 2 mm below `topMm`; then leaves the
// font at Arial 8.
void PrintSymbolLines(print::Printer& p, const std::string& symbol, const SymbolSettings& s, double topMm);

// ---------------------------------------------------------------- the print job

// Runs one copy's print job: `body` prints it. An error ends the job (the
// job is abandoned: a copy that cannot be printed whole prints nothing) and
// is logged as "Imprime_Parte_Variavel-Erro:" and its description;
// `rethrow` then hands it on to the caller.
void RunCopy(const com::Ref<print::Printer>& printer, const std::function<void()>& body,
             const std::function<void(const std::string&)>& log, bool rethrow);

}  // namespace oq::printing
