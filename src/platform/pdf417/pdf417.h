// PDF417 symbols: the font encoder the printing code calls, over libzint.
//
// The encoder takes the text and the symbol settings (error level, data
// columns, rows, truncated flag, mode, apply-tilde flag) and gives the
// symbol as lines of bar-font characters separated by CR LF, one line per
// row of modules, quiet zone included. The printer draws those lines in one
// of the three bar fonts "PDF417c", "PDF417c2" and "PDF417c4" (print/), so
// printing the lines one under the other rebuilds the symbol.
//
// The bar font. Every character stands for 4 modules, left to right, as a
// 4-bit pattern (the first module is the highest bit, 1 is dark): 'A' is
// 0000 (four light modules) up to 'P', 1111. A line begins with one light
// character (the left quiet zone) and ends with 2 to 5 light modules (the
// right quiet zone); the first and the last line are all light (the quiet
// zone above and below). The module width follows the font size, 1.5 twips
// per point (10 points give 15 twips, 1/96 inch); a line is 2 ("PDF417c2"),
// 3 ("PDF417c") or 4 ("PDF417c4") modules high.
//
// The text is encoded as its Windows-1252 bytes. libzint chooses the
// compaction itself (text, numeric or byte), whatever mode is asked for,
// and a decoder gives back exactly those bytes. The apply-tilde flag is
// accepted; a "~" is encoded as it stands. Columns above 30 are encoded
// with 30. Whatever the encoder cannot do as asked (columns clamped,
// libzint raising the rows or dropping an option, characters outside
// Windows-1252, a "~" with apply-tilde on) goes to the log sink below; a
// request it cannot encode at all raises kErrEncode with libzint's reason.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "com/object.h"

namespace pdf417 {

// The error number of a text that cannot be encoded with the settings given.
inline constexpr int32_t kErrEncode = com::vbObjectError + 4170;

struct Options {
    int32_t errorLevel = 2;   // 0 to 8; -1 lets libzint choose by the data's size
    int32_t columns = 0;      // data columns 1 to 30; 0 lets libzint choose
    int32_t rows = 0;         // rows 3 to 90; 0 lets libzint choose
    bool truncated = false;   // compact (truncated) PDF417: right side cut to one bar
    int32_t mode = 0;         // 0 binary, 1 text: accepted (libzint chooses its compaction)
    bool applyTilde = false;  // accepted ("~" is encoded as it stands)
};

// An encoded symbol: modules row by row, true for dark, without quiet zone.
struct Symbol {
    int rows = 0;
    int width = 0;  // modules per row
    std::vector<std::vector<bool>> modules;
    std::vector<std::string> notes;  // what was not done as asked (also sent to the log sink)
};

// ---------------------------------------------------------------- the shapes libzint refuses

// The limits of a symbol's shape, stated once: the encoder below clamps the
// columns with them, and the settings dialog refuses to store a shape that
// breaks them, or that cannot hold a full page of a guide. libzint refuses,
// whatever the text, rows outside 3 to 90, more than 928 codewords of
// columns times rows, and, when both the columns and the rows are given, a
// symbol whose columns cannot hold the error correction even at 90 rows
// (it adds rows up to 90, never columns then). Columns 0 or rows 0 let
// libzint choose; above 30 columns the symbol has 30.
inline constexpr int32_t kMaxColumns = 30;
inline constexpr int32_t kMinRows = 3;
inline constexpr int32_t kMaxRows = 90;
inline constexpr int32_t kMaxCodewords = 928;

// The columns a symbol is encoded with when `columns` are asked for.
inline int32_t EncodedColumns(int32_t columns) { return columns > kMaxColumns ? kMaxColumns : columns; }

// The fewest columns a symbol of given rows needs at an error level 0 to 8:
// room at 90 rows for the level's 2^(level+1) correction codewords, the
// length codeword and one of data. 1 for any other level (libzint chooses
// the level by the text's size, or takes a level above 8 as that).
int32_t MinColumnsWithRows(int32_t errorLevel);

// The rule a shape breaks: the first three whatever the text it encodes,
// the last for the text given.
enum class ShapeFault {
    None,
    Rows,      // rows neither 0 nor kMinRows to kMaxRows
    Area,      // encoded columns times rows above kMaxCodewords
    Columns,   // columns and rows given, fewer columns than MinColumnsWithRows
    Capacity,  // the symbol cannot hold the text (see Holds)
};
ShapeFault CheckShape(int32_t columns, int32_t rows, int32_t errorLevel);
// As above, and then whether a symbol of that shape, error level and
// truncated flag holds `text` (a full page of a guide, for the settings).
ShapeFault CheckShape(int32_t columns, int32_t rows, int32_t errorLevel, bool truncated, std::string_view text);

// Whether libzint encodes the text with these settings, choosing what they
// leave to it (columns or rows 0; it may add rows or columns) without
// refusing it. Nothing is logged.
bool Holds(std::string_view text, const Options& options);

// What would let a symbol hold a text that the settings given cannot hold
// (their shape breaking none of CheckShape's rules), as libzint answers:
// every shape and level named breaks none of those rules and was encoded
// with the text. Columns above 30 count as 30, beyond which they cannot
// grow; columns or rows 0 (the encoder choosing) grow to any number given.
enum class Change {
    None,                // no change of the columns or rows helps at the error level given
    MoreColumns,         // more columns, the rows as set
    MoreRows,            // more rows, the columns as set (never while columns are given: libzint adds the
                         // rows it needs, up to 90, itself)
    MoreColumnsOrRows,   // either of the two
    MoreColumnsAndRows,  // more of both together, where neither alone helps
    EncoderChooses,      // 0 in both, where no more columns or rows help
};
struct Remedy {
    Change change = Change::None;  // at the error level given
    // The highest error level below the one given (down to 1) at which the
    // shape as set holds the text; 0 when none does.
    int32_t lowerLevel = 0;
    // Where neither a change at the level given nor a lower level alone
    // helps: the highest lower level at which the encoder's own shape
    // (columns and rows 0) holds the text, so both together; 0 when none
    // does, and then nothing helps.
    int32_t lowerLevelEncoderChooses = 0;
    bool operator==(const Remedy&) const = default;
};
Remedy WhatWouldHold(std::string_view text, const Options& options);

// Encodes the text (UTF-8 in memory, encoded as Windows-1252 bytes).
// Raises kErrEncode when libzint refuses the text or the settings.
Symbol Encode(std::string_view text, const Options& options);

// The symbol as bar-font lines separated by CR LF (no CR LF after the last).
std::string FontText(const Symbol& symbol);

// ---------------------------------------------------------------- the bar font

inline constexpr int kGlyphModules = 4;
// Module width in twips per point of font size.
inline constexpr double kModuleTwipsPerPoint = 1.5;

// Row height in modules of a bar font: 3 for "PDF417c", 2 for "PDF417c2",
// 4 for "PDF417c4" (names compared without regard to case); 0 for any other font.
int RowModules(std::string_view fontName);
inline bool IsBarFont(std::string_view fontName) { return RowModules(fontName) != 0; }
inline double ModuleTwips(double fontSizePoints) { return fontSizePoints * kModuleTwipsPerPoint; }
// The 4-module pattern of a character (bit 3 is the leftmost module), or -1
// for a character that is not a bar-font character (drawn light).
inline int GlyphBits(char c) { return (c >= 'A' && c <= 'P') ? c - 'A' : -1; }
inline char GlyphFor(int bits) { return static_cast<char>('A' + (bits & 15)); }

// ---------------------------------------------------------------- log

// Where the encoder's notes go. Default: standard error. The library sends
// them to its printing log.
using LogSink = std::function<void(const std::string& text)>;
void SetLogSink(LogSink sink);

// ---------------------------------------------------------------- the encoder object

// The encoder as the printing code creates it, once per symbol. Reachable by
// name: Encode(text, errorLevel, columns, rows, truncated, mode, applyTilde,
// result) with result by reference; Notes (the last call's notes, one a line).
class Encoder : public com::Object {
public:
    static com::Ref<Encoder> New() { return com::MakeRef<Encoder>(); }
    std::string_view ClassName() const override { return "PDF417Lib"; }

    // Puts the symbol's bar-font lines into `result`; returns 0. truncated
    // and applyTilde are 0 or 1 (any other number counts as 1). Raises
    // kErrEncode as Encode does; `result` is then left empty.
    int32_t Encode(const std::string& text, int32_t errorLevel, int32_t columns, int32_t rows, int32_t truncated,
                   int32_t mode, int32_t applyTilde, std::string& result);
    std::string Notes() const;

protected:
    const com::DispatchTable* Table() const override;

private:
    std::vector<std::string> notes_;
};

}  // namespace pdf417
