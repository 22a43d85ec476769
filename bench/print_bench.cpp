// Printing guide pages to the built-in PDF printer: a job of 100 pages and
// a job of one page, each page drawn as the guide page is (the fixed frame's
// boxes, rules, labels and 24 pictures, twelve detail rows, the page
// numbers and a PDF417 symbol of a full page of data). Prints medians
// against the targets.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pdf417/pdf417.h"
#include "print/printer.h"
#include "print/printers.h"
#include "printing/FormImpressao.h"
#include "bench_util.h"

namespace fs = std::filesystem;

namespace {

// 567 twips make a centimetre, so this is 56.7 twips per millimetre.
constexpr double kTwipsPerMm = 567.0 / 10;

using bench::Median;
using bench::TimeMs;

// Each Tw call floors on its own: Tw(25) = floor(1417.5) = 1417 and Tw(0.1) = 5. Summing floored
// parts can therefore differ from flooring the sum, e.g. Tw(0.1) + Tw(0.1) = 10 while Tw(0.2) =
// 11.
double Tw(double mm) { return std::floor(mm * kTwipsPerMm); }

// The constructor prepares the pictures and the symbol text once, so each Page call only draws.
// The drawer holds the printer by reference, which must outlive it.
class PageDrawer {
public:
    PageDrawer(print::Printer& p, FormImpressao& form) : p_(p) {
        for (const std::string& name : FormImpressao::PictureNames())
            if (name != "PictlogoOrvane_old") pictures_.push_back(com::Variant(form.Picture(name)));
        std::string data = "CR050315000000123456000004567000000896045001202SNNN00003450000000000000000000000077" "12";
        for (int i = 1; i <= 12; ++i) data += "01C010000200001500120000000010000000000000010000012340104" "0000150";
        // The symbol is encoded here, outside every timed job, so encoding cost is not in the page
        // times.
        symbol_ = pdf417::FontText(pdf417::Encode(data, {5, 10, 0, false, 0, false}));
    }

    // Scale mode is set again on every page. The page count printed is always 100 and the page
    // number is the argument, whatever the job's real length.
    void Page(int number) {
        p_.put_ScaleMode(1);
        Frame();
        Details();
        Text("Times New Roman", 9, true, 230, 159, "7");
        Text("Times New Roman", 9, true, 230, 167, print::Printer::PrintText(com::Variant(int32_t{100})));
        Text("Times New Roman", 9, true, 230, 175, print::Printer::PrintText(com::Variant(int32_t{number})));
        Symbol();
    }

private:
    // An outline box of thickness e: four solid bars.
    void Box(double w, double h, double e, double x, double y) {
        const double W = Tw(w), H = Tw(h), E = Tw(e), X = Tw(x), Y = Tw(y);
        // Fill colour 0 with fill style 0 makes each Box-kind line a solid filled bar.
        p_.put_FillColor(0);
        p_.put_FillStyle(0);
        p_.Line(X, Y, X + W, Y + E, com::Variant::Missing(), print::LineKind::Box);
        p_.Line(X + W - E, Y, X + W, Y + H, com::Variant::Missing(), print::LineKind::Box);
        p_.Line(X, Y + H - E, X + W, Y + H, com::Variant::Missing(), print::LineKind::Box);
        p_.Line(X, Y, X + E, Y + H, com::Variant::Missing(), print::LineKind::Box);
    }

    void Text(const char* font, float size, bool bold, double x, double y, const std::string& text) {
        p_.put_FontName(font);
        p_.put_FontSize(size);
        p_.put_FontBold(bold);
        // Unlike Tw, text positions are scaled without flooring.
        p_.put_CurrentX(static_cast<float>(x * kTwipsPerMm));
        p_.put_CurrentY(static_cast<float>(y * kTwipsPerMm));
        p_.Print(text);
    }

    void Frame() {
        const char* labels[] = {"Código de Terceiro", "Nº Cliente", "Nº Contrato", "Credencial Porte Pago",
                                "Nome do Cliente Expedidor", "Nº Fiscal"};
        const double xs[] = {1, 31, 60, 89, 124, 228};
        for (int i = 0; i < 6; ++i) {
            Text("Times New Roman", 7, false, xs[i], 32.5, labels[i]);
            Box(25, 5, 0.1, xs[i], 36);
        }
        Text("Arial", 8, true, 5, 152, "Observações");
        Box(165, 26, 0.35, 5, 156);
        Box(262, 32.1, 0.35, 0, 0);
        Text("Arial", 11, true, 40, 6.5, "OBJETOS POSTAIS");
        Text("Arial", 10, true, 40, 11.5, "Doro Quillaros ");
        for (double x : {2, 22, 45, 80}) Box(4, 4, 0.1, x, 26);
        // All five labels are drawn at the same point, (8, 26) mm.
        for (const char* t : {"a Pronto", "Pré-Ativo", "Crédito", "JPP Credenciado", "Data da Requisição"})
            Text("Arial", 8, true, 8, 26, t);
        // The grey box takes the fill colour set just before it, and the next Box call resets the
        // colour to 0.
        p_.put_FillColor(14013909);
        p_.put_FillStyle(0);
        p_.Line(Tw(190.1), Tw(118.1), Tw(190.1) + Tw(70.8), Tw(118.1) + Tw(27.8), com::Variant::Missing(),
                print::LineKind::Box);
        for (double y : {128.5, 133.5, 142.0}) Box(100, 0, 0, 7, y);
        for (int i = 0; i < 7; ++i) Box(5, 6.5, 0.1, 216.5 + 6 * i, 138);
        for (int i = 0; i < 4; ++i) Box(28, 5, 0.1, 228, 158 + 8 * i);
        for (const char* t : {"Doc. Nº", "Nº de  Páginas", "Página Nº", "Pedido / Compromisso"})
            Text("Arial", 9, false, 190, 159, t);
        // Twenty bars are spaced 3.6 mm apart from 186.5 mm, so the last one sits at 186.5 + 19 ×
        // 3.6 = 254.9 mm.
        for (int i = 0; i < 20; ++i) Box(0, 5, 0.1, 186.5 + 3.6 * i, 24.7);
        for (int i = 1; i <= 12; ++i) Box(255, 0, 0.1, 10, 41 + 6 * i);
        const double xs2[] = {0, 15.6, 26, 49.5, 71.7, 83.9, 96.1, 108.3, 120.5, 148.7, 170.2, 183.2, 195.5, 218.5};
        // The pictures cycle through the 14 x positions: picture index 14 goes back to xs2[0], and
        // all share the 41.5 mm line.
        for (size_t i = 0; i < pictures_.size(); ++i)
            p_.PaintPicture(pictures_[i], xs2[i % std::size(xs2)] * kTwipsPerMm, 41.5 * kTwipsPerMm);
    }

    void Details() {
        const double xs[] = {12, 21, 31.5, 55, 77.5, 90, 102, 114, 176.5, 188.5, 224, 236.6, 248.2};
        const char* cells[] = {"01", "C01", "20", "1500", "1", "2", "0", "0", "", "", "", "1", "000001234"};
        // Twelve rows of 13 cells make 156 Print calls per page, at y = 42.5 + 6 × row mm.
        for (int row = 0; row < 12; ++row)
            for (size_t c = 0; c < std::size(xs); ++c)
                Text("Times New Roman", 8, true, xs[c], 42 + 6 * row + 0.5, cells[c]);
    }

    void Symbol() {
        p_.put_FontSize(8);
        p_.put_FontName("PDF417c");
        p_.put_CurrentY(static_cast<float>(2 * kTwipsPerMm));
        const std::string first = symbol_.substr(0, symbol_.find("\r\n"));
        // x is taken from the width of the first row alone, so every row starts at the same left
        // edge and the first ends at 261 mm.
        const float x = static_cast<float>(261 * kTwipsPerMm - p_.TextWidth(first));
        size_t start = 0;
        for (;;) {
            const size_t end = symbol_.find("\r\n", start);
            p_.put_CurrentX(x);
            // The last piece, which has no CR LF after it, is still printed before the loop stops.
            p_.Print(std::string_view(symbol_).substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            // Adding 2 skips the CR and the LF.
            start = end + 2;
        }
        // Arial is restored so text drawn afterwards does not come out in the symbol font.
        p_.put_FontSize(8);
        p_.put_FontName("Arial");
    }

    print::Printer& p_;
    std::vector<com::Variant> pictures_;
    std::string symbol_;
};

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_print",
                                         "usage: bench_print\n"
                                         "Prints guide pages to the built-in PDF printer (100 pages, and one page) and\nprints the medians against the targets.\n"))
        return *status;
    // The process id in the folder name keeps concurrent runs from sharing files.
    const fs::path dir = fs::temp_directory_path() / ("quillar-print-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    print::SetPdfFolder(dir.string());
    auto printer = print::Printer::ForDevice(print::kPdfPrinterName);
    auto form = FormImpressao::New();
    PageDrawer drawer(*printer, *form);

    // Orientation and paper size are set again at the start of every job, after the previous job's
    // EndDoc. NewPage comes only between pages, and each output file is deleted after its job.
    auto job = [&](int pages) {
        printer->put_Orientation(print::kLandscape);
        printer->put_PaperSize(print::kPaperA4);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) printer->NewPage();
            drawer.Page(page);
        }
        printer->EndDoc();
        fs::remove(printer->OutputFile());
    };
    // This untimed one-page job loads fonts and pictures, so they do not weigh on the first timed
    // run.
    job(1);  // warm up: fonts, pictures

    std::vector<double> hundred, one;
    for (int run = 0; run < 5; ++run) hundred.push_back(TimeMs([&] { job(100); }));
    for (int run = 0; run < 21; ++run) one.push_back(TimeMs([&] { job(1); }));

    std::printf("print to the PDF printer (medians)\n");
    std::printf("  100 pages: %8.1f ms   target < 3000 ms  %s\n", Median(hundred), Median(hundred) < 3000 ? "ok" : "SLOW");
    std::printf("  one page:  %8.1f ms   target <  100 ms  %s\n", Median(one), Median(one) < 100 ? "ok" : "SLOW");
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing at exit.
    fs::remove_all(dir, ec);
    return 0;
}
