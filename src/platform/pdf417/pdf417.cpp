/*
 * Encodes PDF417 symbols through libzint and turns them into bar-font text. RunZint is the one
 * place libzint is configured and run. Holds uses it silently to test whether a text fits;
 * CheckShape and WhatWouldHold build on Holds to test shapes and search for remedies. Encode runs
 * it for real and records every deviation as a note, and FontText packs the modules four to a
 * glyph. Encoder wraps Encode and FontText for callers that reach it by name, and notes reach a
 * log sink that is replaced under a mutex.
 */
#include "pdf417/pdf417.h"

#include <zint.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

#include "vb/convert.h"
#include "vb/textfile.h"

namespace pdf417 {

namespace {

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

// The sink is copied under the lock and called outside it, so a sink that calls SetLogSink cannot
// deadlock, and a slow sink does not hold the lock. An empty sink falls back to stderr.
void Log(const std::string& text) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(SinkMutex());
        sink = Sink();
    }
    if (sink) sink(text);
    else std::fprintf(stderr, "%s\n", text.c_str());
}

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// Each byte goes through unsigned char before tolower, which is undefined for negative char
// values.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// libzint run on the bytes with the settings (columns clamped to the most
// it encodes); the symbol, with the return code in `rc`.
std::unique_ptr<zint_symbol, ZintDeleter> RunZint(const std::string& bytes, const Options& options, int& rc) {
    std::unique_ptr<zint_symbol, ZintDeleter> z(ZBarcode_Create());
    if (!z) com::Raise(kErrEncode, "PDF417: memória insuficiente");
    // The truncated flag selects the compact symbology.
    z->symbology = options.truncated ? BARCODE_PDF417COMP : BARCODE_PDF417;
    // DATA_MODE hands libzint the bytes as they are, already converted to Windows-1252 by the
    // caller.
    z->input_mode = DATA_MODE;
    z->option_1 = options.errorLevel;
    z->option_2 = EncodedColumns(options.columns);
    z->option_3 = options.rows;
    // rc is handed back beside the symbol even on failure, so callers can read z->errtxt.
    rc = ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return z;
}

}  // namespace

void SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sink() = std::move(sink);
}

int RowModules(std::string_view fontName) {
    if (EqualsNoCase(fontName, "PDF417c")) return 3;
    if (EqualsNoCase(fontName, "PDF417c2")) return 2;
    if (EqualsNoCase(fontName, "PDF417c4")) return 4;
    return 0;
}

int32_t MinColumnsWithRows(int32_t errorLevel) {
    if (errorLevel < 0 || errorLevel > 8) return 1;
    // 2 << level is the 2^(level+1) correction codewords. Level 2 needs 10, so (10 + 89) / 90 = 1
    // column; level 8 needs 514, so 603 / 90 = 6.
    const int32_t needed = (2 << errorLevel) + 2;  // correction, length and one data codeword
    return (needed + kMaxRows - 1) / kMaxRows;
}

ShapeFault CheckShape(int32_t columns, int32_t rows, int32_t errorLevel) {
    // Rows are checked even when columns are 0.
    if (rows != 0 && (rows < kMinRows || rows > kMaxRows)) return ShapeFault::Rows;
    // With either side left to libzint, the area and column rules cannot apply.
    if (columns <= 0 || rows == 0) return ShapeFault::None;
    // Computed in int64 to avoid overflow: 30 columns by 31 rows is 930, above 928, so this gives
    // Area.
    if (static_cast<int64_t>(EncodedColumns(columns)) * rows > kMaxCodewords) return ShapeFault::Area;
    if (EncodedColumns(columns) < MinColumnsWithRows(errorLevel)) return ShapeFault::Columns;
    return ShapeFault::None;
}

ShapeFault CheckShape(int32_t columns, int32_t rows, int32_t errorLevel, bool truncated, std::string_view text) {
    if (const ShapeFault f = CheckShape(columns, rows, errorLevel); f != ShapeFault::None) return f;
    // The fixed rules come first, so libzint is never asked about a shape it refuses whatever the
    // text. Mode 0 and apply-tilde off do not affect what libzint encodes.
    return Holds(text, {errorLevel, columns, rows, truncated, 0, false}) ? ShapeFault::None : ShapeFault::Capacity;
}

bool Holds(std::string_view text, const Options& options) {
    int rc = 0;
    std::unique_ptr<zint_symbol, ZintDeleter> z = RunZint(vb::ToCp1252(text), options, rc);
    // Warnings, which are codes below ZINT_ERROR, still count as holding; the symbol must also be
    // non-empty.
    return rc < ZINT_ERROR && z->rows > 0 && z->width > 0;
}

Remedy WhatWouldHold(std::string_view text, const Options& options) {
    const int32_t level = options.errorLevel, columns = EncodedColumns(options.columns), rows = options.rows;
    // Every candidate passes CheckShape before libzint is tried, so no remedy names a shape the
    // fixed rules refuse.
    auto holds = [&](int32_t c, int32_t r, int32_t l) {
        return CheckShape(c, r, l) == ShapeFault::None && Holds(text, {l, c, r, options.truncated, 0, false});
    };
    // More columns, with the rows given.
    auto moreColumns = [&](int32_t r) {
        // With columns 0 this starts at 1 column.
        for (int32_t c = columns + 1; c <= kMaxColumns; ++c)
            if (holds(c, r, level)) return true;
        return false;
    };
    // With columns given, libzint takes the rows asked as the fewest and adds
    // the rows the text needs, up to 90: asking for more only pads the
    // symbol, so of the row counts above those given the smallest is the one
    // that may hold the text. With columns 0 it shapes the columns by the
    // rows, so every row count above them is tried.
    const int32_t nextRows = std::max(rows + 1, kMinRows);
    bool moreRows = false;
    if (columns > 0)
        moreRows = nextRows <= kMaxRows && holds(columns, nextRows, level);
    else
        for (int32_t r = nextRows; r <= kMaxRows && !moreRows; ++r) moreRows = holds(0, r, level);

    Remedy remedy;
    const bool wider = moreColumns(rows);
    if (wider || moreRows) {
        remedy.change = wider && moreRows ? Change::MoreColumnsOrRows : wider ? Change::MoreColumns : Change::MoreRows;
    } else if (nextRows <= kMaxRows && moreColumns(nextRows)) {
        remedy.change = Change::MoreColumnsAndRows;
    } else if ((columns != 0 || rows != 0) && holds(0, 0, level)) {
        remedy.change = Change::EncoderChooses;
    }
    // Levels above 8 are not levels of the settings: from 8 down.
    const int32_t below = std::min(level - 1, int32_t{8});
    for (int32_t l = below; l >= 1 && remedy.lowerLevel == 0; --l)
        if (holds(options.columns, rows, l)) remedy.lowerLevel = l;
    // The encoder's own shape at a lower level is sought only when nothing else helps.
    if (remedy.change == Change::None && remedy.lowerLevel == 0)
        for (int32_t l = below; l >= 1 && remedy.lowerLevelEncoderChooses == 0; --l)
            if (holds(0, 0, l)) remedy.lowerLevelEncoderChooses = l;
    return remedy;
}

Symbol Encode(std::string_view text, const Options& options) {
    Symbol out;
    auto note = [&](std::string s) {
        s = "PDF417: " + s;
        Log(s);
        out.notes.push_back(std::move(s));
    };

    const std::string bytes = vb::ToCp1252(text);
    // A round trip that differs means some character was replaced in the conversion.
    if (vb::FromCp1252(bytes) != text)
        note("caracteres fora do Windows-1252 foram codificados como '?'");
    if (options.applyTilde && text.find('~') != std::string_view::npos)
        note("o til não é interpretado: '~' foi codificado tal como está");

    const int columns = EncodedColumns(options.columns);
    if (columns != options.columns) {
        note("pedidas " + std::to_string(options.columns) + " colunas; o símbolo usa " + std::to_string(kMaxColumns) +
             ", o máximo do codificador");
    }

    int rc = 0;
    std::unique_ptr<zint_symbol, ZintDeleter> z = RunZint(bytes, options, rc);
    // Codes at ZINT_ERROR or above raise; a lower non-zero code is a warning and is kept as a
    // note.
    if (rc >= ZINT_ERROR) com::Raise(kErrEncode, std::string("PDF417: ") + z->errtxt);
    if (rc != 0) note(z->errtxt);

    out.rows = z->rows;
    out.width = z->width;
    out.modules.assign(out.rows, std::vector<bool>(out.width));
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.width; ++c) out.modules[r][c] = (z->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    // Checked after the copy, whose loops do nothing for an empty symbol.
    if (out.rows == 0 || out.width == 0) com::Raise(kErrEncode, "PDF417: o codificador não produziu símbolo");
    return out;
}

std::string FontText(const Symbol& symbol) {
    // One light character on the left; on the right at least two light
    // modules, rounded up to whole characters.
    const int modules = kGlyphModules + symbol.width + 2;
    // For width 69, 4 + 69 + 2 = 75 modules round up to 19 characters (76 modules), which leaves 3
    // light modules on the right.
    const int chars = (modules + kGlyphModules - 1) / kGlyphModules;
    const std::string quiet(static_cast<size_t>(chars), GlyphFor(0));

    std::string text;
    // Each line holds chars characters plus CR LF, and there are rows + 2 lines counting the two
    // quiet lines.
    text.reserve(static_cast<size_t>((chars + 2) * (symbol.rows + 2)));
    text += quiet;
    for (const auto& row : symbol.modules) {
        text += "\r\n";
        for (int ch = 0; ch < chars; ++ch) {
            int bits = 0;
            for (int k = 0; k < kGlyphModules; ++k) {
                // Shifted by one glyph, so the first character sees only negative indices and
                // stays light. Shifting left puts the first module in bit 3.
                const int m = ch * kGlyphModules + k - kGlyphModules;  // module index in the row
                bits <<= 1;
                if (m >= 0 && m < symbol.width && row[static_cast<size_t>(m)]) bits |= 1;
            }
            text += GlyphFor(bits);
        }
    }
    text += "\r\n";
    text += quiet;
    return text;
}

// ---------------------------------------------------------------- Encoder

int32_t Encoder::Encode(const std::string& text, int32_t errorLevel, int32_t columns, int32_t rows, int32_t truncated,
                        int32_t mode, int32_t applyTilde, std::string& result) {
    // Both are emptied before encoding, so a call that raises leaves no stale result or notes.
    result.clear();
    notes_.clear();
    Options o;
    o.errorLevel = errorLevel;
    o.columns = columns;
    o.rows = rows;
    o.truncated = truncated != 0;
    o.mode = mode;
    o.applyTilde = applyTilde != 0;
    Symbol s = pdf417::Encode(text, o);
    notes_ = s.notes;
    result = FontText(s);
    // Always 0: every failure raises instead.
    return 0;
}

std::string Encoder::Notes() const {
    std::string all;
    for (const std::string& n : notes_) {
        if (!all.empty()) all += "\r\n";
        all += n;
    }
    return all;
}

const com::DispatchTable* Encoder::Table() const {
    // Built once and shared by every Encoder.
    static const com::DispatchTable t = com::DispatchBuilder<Encoder>()
                                            .raw("Encode",
                                                 [](com::Object& o, com::Args& a) -> com::Variant {
                                                     com::FitArgs(a, 8, "");
                                                     // A missing numeric argument raises ArgNotOptional;
                                                     // anything else goes through CLng.
                                                     auto num = [&](size_t i) {
                                                         if (a[i].deref().isMissing())
                                                             com::Raise(com::err::ArgNotOptional);
                                                         return vb::CLng(a[i].deref());
                                                     };
                                                     if (a[0].deref().isMissing())
                                                         com::Raise(com::err::ArgNotOptional);
                                                     // The result is emptied at once, so a failing
                                                     // call leaves it empty.
                                                     if (a[7].isByRef()) a[7].assign(com::Variant(std::string()));
                                                     std::string result;
                                                     const int32_t rc = static_cast<Encoder&>(o).Encode(
                                                         vb::CStr(a[0].deref()), num(1), num(2), num(3), num(4),
                                                         num(5), num(6), result);
                                                     // Only a by-reference result receives the text; a
                                                     // result passed by value is left as it was.
                                                     if (a[7].isByRef()) a[7].assign(com::Variant(result));
                                                     return com::Variant(rc);
                                                 })
                                            .raw("Notes",
                                                 [](com::Object& o, com::Args& a) -> com::Variant {
                                                     com::FitArgs(a, 0, "");
                                                     return com::Variant(static_cast<Encoder&>(o).Notes());
                                                 })
                                            .build();
    return &t;
}

}  // namespace pdf417
