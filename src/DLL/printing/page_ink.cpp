/*
 * Drawing helpers shared by the guide printers. Texts go through PrintAt, which adds the copy's
 * offsets to millimetre positions and converts the sums to twips; the box and circle primitives
 * take offsets already added and floor each measure to whole twips. DrawFrame replays a table of
 * FrameSteps and reads texts and pictures by number from its FrameContext. ReadSymbolSettings,
 * EncodeSymbol and PrintSymbolLines turn the parameter texts and a page's data into PDF417 lines,
 * and RunCopy wraps one copy so that a failure abandons the whole job.
 */
#include "printing/page_ink.h"

#include <cmath>

#include "pdf417/pdf417.h"
#include "printing/cod2d.h"
#include "printing/library_version.h"
#include "vb/convert.h"
#include "vb/strings.h"

namespace oq::printing {

using com::Variant;
using print::Printer;

namespace {

// Converts without rounding: 10 mm gives 567 twips and 0.1 mm gives 5.67.
float Tw(double mm) { return static_cast<float>(mm * kTwipsPerMm); }

// Millimetres to whole twips, each measure on its own (floor).
double WholeTwips(const Variant& mm) { return std::floor(vb::CDbl(mm.deref()) * kTwipsPerMm); }

}  // namespace

Printer& Use(const com::Ref<Printer>& p) {
    if (!p) com::Raise(com::err::ObjectNotSet);
    return *p;
}

void SetFont(Printer& p, const char* name, float size, bool bold) {
    com::Ref<print::Font> f = p.Font();
    f->put_Name(name);
    f->put_Size(size);
    f->put_Bold(bold);
}

// Sets both coordinates before each Print, so no earlier position carries over; x 5 with a left
// offset of 2 goes out as 7 mm, which is 396.9 twips.
void PrintAt(Printer& p, const Offsets& o, double x, double y, const std::string& text) {
    p.put_CurrentX(Tw(o.left + x));
    p.put_CurrentY(Tw(o.top + y));
    p.Print(text);
}

// Draws the frame as four solid bars, E thick, along the top, right, bottom and left edges. Each
// measure is floored on its own, so w 10 mm and e 0.1 mm become 567 and 5 twips.
void DrawBox(Printer& p, const Variant& w, const Variant& h, const Variant& e, const Variant& X, const Variant& y) {
    const double W = WholeTwips(w), H = WholeTwips(h), E = WholeTwips(e), x0 = WholeTwips(X), y0 = WholeTwips(y);
    p.put_FillColor(0);
    p.put_FillStyle(0);
    const Variant noColor = Variant::Missing();
    p.Line(x0, y0, x0 + W, y0 + E, noColor, print::LineKind::Box);
    p.Line(x0 + W - E, y0, x0 + W, y0 + H, noColor, print::LineKind::Box);
    p.Line(x0, y0 + H - E, x0 + W, y0 + H, noColor, print::LineKind::Box);
    p.Line(x0, y0, x0 + E, y0 + H, noColor, print::LineKind::Box);
}

// Sets no fill state, so the box fills with whatever colour and style the caller left in force.
void DrawFilledBox(Printer& p, const Variant& w, const Variant& h, const Variant& X, const Variant& y) {
    const double W = WholeTwips(w), H = WholeTwips(h), x0 = WholeTwips(X), y0 = WholeTwips(y);
    p.Line(x0, y0, x0 + W, y0 + H, Variant::Missing(), print::LineKind::Box);
}

void DrawCircle(Printer& p, const Variant& X, const Variant& y, const Variant& R) {
    const double x0 = WholeTwips(X), y0 = WholeTwips(y), r = WholeTwips(R);
    p.Circle(x0, y0, r);
}

// With nTamanho 1, "1234" and position 2, Mid starts at 4 + 1 - 2 = 3 and gives "3".
std::string DigitFromRight(const std::string& sTexto, int32_t nTamanho, int32_t nPosicao) {
    if (nPosicao == 1) return vb::Right(sTexto, 1);
    return vb::Mid(sTexto, vb::Len(sTexto) + nTamanho - nPosicao, nTamanho);
}

void PrintTotalCells(Printer& p, const Offsets& o, const BoxFn& box) {
    p.Font()->put_Name("Arial");
    p.Font()->put_Size(10);
    PrintAt(p, o, 61.4, 115, "Total : ");
    struct Cell {
        double w, h, x, y;
    };
    // Seven cells 4 mm wide between 74.4 and 102.4 mm, the longer stroke
    // at 90.4 mm parting thousands from hundreds, and their base line.
    static const Cell cells[] = {{0, 4, 74.4, 115},   {0, 3, 78.4, 115.9}, {0, 3, 82.4, 115.9},
                                 {0, 3, 86.4, 115.9}, {0, 4, 90.4, 115.2}, {0, 3, 94.4, 115.9},
                                 {0, 3, 98.4, 115.9}, {0, 4, 102.4, 115},  {28.1, 0, 74.4, 119.2}};
    // Each cell is a stroke 0.1 mm thick: the zero-width cells are vertical strokes and the last
    // is a 28.1 mm base line; box adds the offsets.
    for (const Cell& c : cells) box(c.w, c.h, 0.1, c.x, c.y);
}

// Quantity 345 prints "5" at 99.5 mm, "4" at 95.5 mm and "3" at 91.5 mm.
void PrintQuantityDigits(Printer& p, const Offsets& o, int32_t quantity) {
    const std::string digits = std::to_string(quantity);
    for (int32_t k = 1; k <= static_cast<int32_t>(vb::Len(digits)); ++k)
        PrintAt(p, o, 99.5 - 4 * (k - 1), 115, DigitFromRight(digits, 1, k));
}

void PrintPageNumbers(Printer& p, const Offsets& o, double x, const std::vector<PageNumberLine>& lines,
                      bool lastPage, const BoxFn& box) {
    for (const PageNumberLine& l : lines) {
        SetFont(p, "Times New Roman", 9, true);
        PrintAt(p, o, x, l.y, l.text);
    }
    if (lastPage) PrintTotalCells(p, o, box);
}

void PrintHeaderValues(Printer& p, const Offsets& o, const HeaderValues& v, const HeaderStyle& style) {
    SetFont(p, "Times New Roman", 8, false);
    PrintAt(p, o, 5, 36.5, v.codTerceiro);
    PrintAt(p, o, 34, 36.5, v.nCliente);
    bool contract = true;
    if (style.hidePlaceholderContracts) {
        // Here the contract is read as a number, so a contract text that is not a number raises
        // the conversion's error.
        const double n = vb::CDbl(Variant(v.nContrato));
        contract = n != 888888888 && n != 777777777;
    }
    if (contract) PrintAt(p, o, 62, 36.5, v.nContrato);
    PrintAt(p, o, 92, 36.5, v.portePago);
    PrintAt(p, o, 125, 36.5, v.clienteExp);
    PrintAt(p, o, 230, 36.5, v.nFiscal);
    // The address is cut into two lines: characters 1 to 82 on the first, and characters 83 to 164
    // with the postal code on the second.
    PrintAt(p, o, 7.5, 125.1, vb::Mid(v.morada, 1, 82));
    PrintAt(p, o, 7.5, 130.1, vb::Mid(v.morada, 83, 82) + " " + v.cPostal);
    style.observations(p, v.obs);
    // An empty credential or payment (a Null in the database) marks nothing.
    if (!vb::Trim(v.jpp).empty() && vb::CBool(Variant(v.jpp))) PrintAt(p, o, style.jppX, 26.2, "X");
    if (vb::Trim(v.pagamento).empty()) return;
    if (style.creditBox) {
        switch (vb::CInt(Variant(v.pagamento))) {
            case 0: PrintAt(p, o, 46, 26.2, "X"); break;  // credit
            case 1: PrintAt(p, o, 3, 26.2, "X"); break;   // cash
            case 2: PrintAt(p, o, 23, 26.2, "X"); break;  // prepaid
            default: break;
        }
    } else {
        // Compared exactly, so a payment of 1.5 marks nothing.
        const double payment = vb::CDbl(Variant(v.pagamento));
        if (payment == 1) PrintAt(p, o, 3, 26.2, "X");       // cash
        else if (payment == 2) PrintAt(p, o, 23, 26.2, "X");  // deferred
    }
}

void PrintObservationLines(Printer& p, const Offsets& o, const std::vector<std::string>& lines) {
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k == 0) {
            PrintAt(p, o, 6.5, 157.5, lines[k]);
        } else {
            // Later lines reset only X; they rely on the printer's Print having moved CurrentY
            // down after the line before.
            p.put_CurrentX(Tw(6.5 + o.left));
            p.Print(lines[k]);
        }
    }
}

void PaintLogo(Printer& p, const Variant& logo, const Offsets& o) {
    p.PaintPicture(logo, (o.left + 1) * kTwipsPerMm, (o.top + 1) * kTwipsPerMm);
}

void PrintBlanks(Printer& p, const Offsets& o, double y, std::span<const BlankCell> cells) {
    p.put_FillColor(0);
    SetFont(p, "Times New Roman", 8, true);
    p.put_FillColor(0);
    for (const BlankCell& c : cells) {
        p.put_CurrentX(Tw(c.x + o.left));
        p.put_CurrentY(Tw(y + o.top));
        p.Print(c.text);
    }
}

void DrawFrame(FrameContext& c, std::span<const FrameStep> steps) {
    Printer& p = c.printer;
    using Op = FrameStep::Op;
    // Steps run in table order, and font or fill steps change the printer for every later step, so
    // moving a step moves its effect. Slot and Picture look up their number with at(), which
    // throws std::out_of_range for a number past the texts or pictures given.
    for (const FrameStep& s : steps) {
        switch (s.op) {
            case Op::Scale: p.put_ScaleMode(static_cast<int16_t>(s.a)); break;
            case Op::FillColor: p.put_FillColor(static_cast<int32_t>(s.a)); break;
            case Op::FillStyle: p.put_FillStyle(static_cast<int16_t>(s.a)); break;
            case Op::ForeColor: p.put_ForeColor(static_cast<int32_t>(s.a)); break;
            case Op::DrawMode: p.put_DrawMode(static_cast<int16_t>(s.a)); break;
            case Op::Font: SetFont(p, s.text, static_cast<float>(s.a), s.b != 0); break;
            case Op::Size: p.Font()->put_Size(static_cast<float>(s.a)); break;
            case Op::Bold: p.Font()->put_Bold(s.a != 0); break;
            case Op::Label: PrintAt(p, c.offsets, s.a, s.b, s.text); break;
            case Op::Slot: PrintAt(p, c.offsets, s.b, s.c, c.texts.at(static_cast<size_t>(s.a))); break;
            // Box and Grey go through the context's callbacks, which add the offsets themselves;
            // Label and Slot get the offsets from PrintAt.
            case Op::Box: c.box(s.a, s.b, s.c, s.d, s.e); break;
            case Op::Grey: c.grey(s.a, s.b, s.c, s.d); break;
            case Op::Picture:
                p.PaintPicture(c.pictures.at(static_cast<size_t>(s.a)), (c.offsets.left + s.b) * kTwipsPerMm,
                               (c.offsets.top + s.c) * kTwipsPerMm);
                break;
        }
    }
}

// The order follows FrameText: copy 0 gives "Original" and copy 2 gives "Duplicado 2".
std::vector<std::string> FrameTexts(const std::string& date, int32_t copy) {
    const LibraryVersion v = kLibraryVersion;
    return {date, copy == 0 ? std::string("Original") : "Duplicado " + std::to_string(copy),
            "Versão " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision)};
}

void PageParts::Draw(PageOrder order) const {
    if (order == PageOrder::FrameFirst) {
        frame();
        header();
    } else {
        header();
        frame();
    }
    logo();
}

Variant SlotList(const std::vector<std::string>& items) {
    const int32_t n = static_cast<int32_t>(items.size());
    // Two items go to slots 1 and 2; slot 0 is left as the array made it.
    com::Array a({{0, n + 1}});
    for (int32_t k = 0; k < n; ++k) a.at(k + 1) = Variant(items[static_cast<size_t>(k)]);
    return Variant(std::move(a));
}

SymbolSettings ReadSymbolSettings(const std::string& fontSize, const std::string& ratio, const std::string& columns,
                                  const std::string& rows, const std::string& errorLevel, const std::string& mode,
                                  const std::string& truncated, const std::string& applyTilde, FlagRule rule) {
    // A value that cannot be read names its parameter.
    auto named = [](const char* name, const std::function<int32_t()>& read) {
        int32_t v = 0;
        // The reader runs inside NamedField with the section title and the parameter's name; the
        // empty text it returns is discarded and only v is kept.
        NamedField("Parâmetros do código de barras", name, [&] {
            v = read();
            return std::string();
        });
        return v;
    };
    auto whole = [&](const char* name, const std::string& s) {
        return named(name, [&] { return vb::CLng(Variant(s)); });
    };
    auto flag = [&](const char* name, const std::string& s) -> int32_t {
        // Under ExactlyOne nothing can raise: "1" gives 1 and any other text, "2" and "True"
        // included, gives 0. Under TrueText, "2" gives 1.
        if (rule == FlagRule::ExactlyOne) return s == "1" ? 1 : 0;
        return named(name, [&] { return vb::CBool(Variant(s)) ? 1 : 0; });
    };
    SymbolSettings s;
    // Fields are read in this order, so when several values are bad, the error level's error comes
    // before the columns' error, and so on.
    s.errorLevel = whole("nível de erro", errorLevel);
    s.columns = whole("colunas", columns);
    s.rows = whole("linhas", rows);
    s.truncated = flag("truncado", truncated);
    s.mode = whole("modo", mode);
    s.applyTilde = flag("aplicar til", applyTilde);
    s.fontSize = fontSize;
    s.ratio = ratio;
    return s;
}

std::string EncodeSymbol(const std::string& data, const SymbolSettings& s) {
    com::Ref<pdf417::Encoder> encoder = pdf417::Encoder::New();
    std::string symbol;
    encoder->Encode(data, s.errorLevel, s.columns, s.rows, s.truncated, s.mode, s.applyTilde, symbol);
    return symbol;
}

void PrintSymbolLines(Printer& p, const std::string& symbol, const SymbolSettings& s, double topMm) {
    // The font size is 2 × floor(fontSize) + 4, so "3.7" gives 10 points.
    const double sizeIndex = std::floor(vb::CDbl(Variant(s.fontSize)));
    p.put_FontSize(static_cast<float>(2 * sizeIndex + 4));
    p.put_FontName("PDF417c4");
    // Ratio 0 picks PDF417c2 and 1 picks PDF417c; any other number keeps PDF417c4. A ratio that is
    // not a number raises the conversion's error.
    if (vb::CDbl(Variant(s.ratio)) == 0) p.put_FontName("PDF417c2");
    if (vb::CDbl(Variant(s.ratio)) == 1) p.put_FontName("PDF417c");
    p.put_CurrentY(static_cast<float>((2 + topMm) * kTwipsPerMm));
    const std::vector<std::string> lines = vb::Split(symbol, "\r\n");
    // An encoding with no lines raises subscript out of range before anything is printed.
    if (lines.empty()) com::Raise(com::err::SubscriptOutOfRange);
    // X comes from the first line's width alone, and every line starts there; CurrentY is set
    // once, and each Print moves down a line.
    const float x = static_cast<float>(261 * kTwipsPerMm - p.TextWidth(lines.front()));
    for (const std::string& line : lines) {
        p.put_CurrentX(x);
        p.Print(line);
    }
    p.put_FontSize(8);
    p.put_FontName("Arial");
}

void RunCopy(const com::Ref<Printer>& printer, const std::function<void()>& body,
             const std::function<void(const std::string&)>& log, bool rethrow) {
    auto abandonJob = [&] {
        try {
            // A failure to kill the job is swallowed, so it cannot replace the error being
            // handled.
            if (printer) printer->KillDoc();
        } catch (...) {
            // The job is gone either way.
        }
    };
    try {
        body();
    } catch (const com::Error& e) {
        // A com::Error numbered 0 is not logged, but the job is still abandoned.
        if (e.number() != 0) log("Imprime_Parte_Variavel-Erro:" + e.description());
        abandonJob();
        // With rethrow false, the error stops here after logging; exceptions of any other type are
        // not caught and leave without the job being abandoned.
        if (rethrow) throw;
    } catch (const std::exception& e) {
        log(std::string("Imprime_Parte_Variavel-Erro:") + e.what());
        abandonJob();
        if (rethrow) throw;
    }
}

}  // namespace oq::printing
