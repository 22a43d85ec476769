// The guide service's checks: DoValidaProduto per line (median) and
// ImprimeGuia(False) on a guide of 1,000 lines loaded through
// PreencheProduto, each beside the time of its first call in the process
// (cold: the rule documents are parsed then). Prints figures against the
// targets.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "ruletables/GlobalFrameWork.h"
#include "validation/cls_ValProdutosA.h"
#include "validation/report.h"
#include "validation/rule_index.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGuideLines = 1000;
constexpr int kGuideRuns = 15;
constexpr int kLineBatches = 31;
constexpr int kLinesPerBatch = 2000;

using bench::Median;
using bench::TimeMs;

struct Line {
    const char *zone, *product, *weight, *format, *preTreatment, *discount, *services;
};

// Lines the shipped rules admit, and a few they refuse at different steps.
const Line kValid[] = {
    {"01", "C01", "30", "03", "1", "0", ""},        {"01", "C01", "60", "03", "1", "0", ""},
    {"01", "C13", "50", "03", "1", "02", "02,07,10"}, {"01", "C03", "100", "0", "1", "0", ""},
    {"31", "C10", "100", "0", "0", "0", "01,05"},
};
const Line kMixed[] = {
    {"01", "C01", "30", "03", "1", "0", ""},   {"1", "C01", "30", "03", "1", "0", ""},
    {"01", "C01", "2500", "03", "1", "0", ""}, {"01", "C01", "30", "03", "1", "0", "02"},
    {"01", "C13", "50", "03", "1", "02", "07"}, {"31", "C10", "100", "0", "0", "0", "05"},
    {"01", "C38", "0", "0", "0", "0", ""},     {"05", "C06", "100", "0", "1", "0", "02,06"},
};

com::Variant Check(cls_ValProdutosA& f, const Line& l) {
    return f.DoValidaProduto(l.product, l.zone, std::stoi(l.weight), "0", l.format, l.preTreatment, l.discount, "0",
                             "", l.services);
}

com::Ref<cls_ValProdutosA> LoadedGuide() {
    auto f = com::MakeRef<cls_ValProdutosA>();
    f->PreencheCabecalho("1", "", "1001", "55", "", "Cliente", "", "", "", "", "", "0", "0", "", "", "2024-03-05",
                         "2024/000001", "1", "", "0");
    // No copies: the guide is handed to printing, which prints no page here
    // (bench_print measures the pages).
    f->PreencheParametros("8", "3", "10", "0", "1", "0", "0", "0", "0", "0", "0", "");
    for (int i = 0; i < kGuideLines; ++i) {
        const Line& l = kValid[i % std::size(kValid)];
        f->PreencheProduto(l.zone, l.product, "0", "300", std::to_string(i + 1), l.services, "0", l.weight,
                           l.format, l.preTreatment, l.discount, "", "", "0", "", "0", "", "1", "", "");
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_validation",
                                         "usage: bench_validation\n"
                                         "Times the guide service's checks per line and on a guide of 1,000 lines, cold and\nwarm, and prints the figures against the targets.\n"))
        return *status;
    const fs::path dir = fs::temp_directory_path() / ("bench-validation-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    setenv("QUILLAROS_HOME", dir.c_str(), 1);
    setenv("QUILLAROS_PRINTER", "PDF", 1);
    setenv("QUILLAROS_PDF_DIR", dir.c_str(), 1);
    GlobalFrameWork::SetLibraryFolder(dir.string());

    // Lines: the first call parses the rule documents.
    auto f = com::MakeRef<cls_ValProdutosA>();
    const double coldLine = TimeMs([&] { Check(*f, kMixed[0]); }) * 1000.0;
    std::vector<double> perLine;
    for (int b = 0; b < kLineBatches; ++b) {
        perLine.push_back(TimeMs([&] {
                              for (int i = 0; i < kLinesPerBatch; ++i) Check(*f, kMixed[i % std::size(kMixed)]);
                          }) *
                          1000.0 / kLinesPerBatch);
    }
    const double line = Median(perLine);

    // The guide: loading is not timed; the first run also meets the
    // possible-values documents only when a line fails, so none here.
    std::string result;
    double coldGuide = 0;
    std::vector<double> guide;
    for (int run = 0; run <= kGuideRuns; ++run) {
        auto g = LoadedGuide();
        com::Variant flag(false);
        const double ms = TimeMs([&] { result = g->ImprimeGuia(flag); });
        if (run == 0) coldGuide = ms;
        else guide.push_back(ms);
    }
    const double guideMs = Median(guide);
    // A report with failing lines also reads the possible-values documents, once.
    const double coldValues = TimeMs([] { validation::PossibleValuesIndex::Shipped(); });
    const bool valid = result.find("<ERRO_ID>0</ERRO_ID>") != std::string::npos;

    std::printf("Guide service checks (rule documents parsed once per process)\n");
    std::printf("  %-42s %8.2f us   target < 50 us     %s   (first call, cold: %.2f ms)\n",
                "DoValidaProduto per line, median", line, line < 50 ? "ok" : "MISSED", coldLine / 1000.0);
    std::printf("  %-42s %8.2f ms   target < 100 ms    %s   (first call: %.2f ms)\n",
                "ImprimeGuia(False), 1,000 lines, median", guideMs, guideMs < 100 ? "ok" : "MISSED", coldGuide);
    std::printf("  %-42s %8.2f ms   (once per process, for the first failing line)\n",
                "possible-values documents, parse and index", coldValues);
    std::printf("  %-42s %s\n", "the guide's result", valid ? "valid (report written, handed to printing with no copies)" : result.c_str());

    GlobalFrameWork::SetLibraryFolder("");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
