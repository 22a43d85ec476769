// Importing a large database of version 5.3.14 (bench_5_3_14.mdb: 200
// customers, 280 contracts, 10,000 guides, 50,000 lines, 60,000 special
// services) into a fresh live database through the import class, beside the
// same five tables exported with mdb-export and loaded with the sqlite3
// shell's CSV import, the two timed in turns. Prints medians against the
// targets: under 5 s, and at most 0.95 times the baseline (the median of the
// turns' ratios).
//
// Usage: bench_import [path of bench_5_3_14.mdb]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "com/hooks.h"
#include "import/cls_Importacao.h"
#include "records/schema.h"
#include "vb/convert.h"
#include "bench_util.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 9;
constexpr double kTargetMs = 5000;
// The import takes at most this share of the baseline's time.
constexpr double kTargetRatio = 0.95;
const char* const kTables[] = {"Tbl_Cliente", "Tbl_Contrato", "Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial"};

using bench::Median;
using bench::TimeMs;

using bench::Available;
using bench::Run;

// A fresh live database with its settings file in `dir`.
std::string FreshLiveDatabase(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string db = (dir / "Tarvelas200_5_3_13.mdb").string();
    std::ofstream(dir / "Orvane_Quillar.Ini") << "[Quillaro]\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" << db
                                              << "\nDirBD=" << dir.string() << "\n";
    ado::CreateDatabase(db, "QRW7315");
    auto c = ado::Connection::New();
    c->Open("Data Source=" + db + ";Jet OLEDB:Database Password=QRW7315");
    oq::CreateSchema(*c);
    c->Close();
    return db;
}

}  // namespace

int main(int argc, char** argv) {
    const quillar::cli::Command command{
        "bench_import",
        "usage: bench_import [SOURCE]\n"
        "Imports SOURCE (by default the fixture bench_5_3_14.mdb) as a version 5.3.14 database\n"
        "into a fresh live database, beside mdb-export and the sqlite3 shell's CSV import, and\n"
        "prints the medians against the targets.\n",
        0, 1};
    std::vector<std::string> operands;
    if (auto status = quillar::cli::Parse(command, argc, argv, operands)) return *status;
    const fs::path source =
        !operands.empty() ? fs::path(operands[0]) : fs::path(OQ_FIXTURES_DIR) / "import" / "bench_5_3_14.mdb";
    if (!fs::exists(source)) {
        std::fprintf(stderr, "bench_import: %s not found\n", source.c_str());
        return 2;
    }
    const fs::path dir = fs::temp_directory_path() / ("quillar-bench-import-" + std::to_string(::getpid()));
    const fs::path from = dir / "origem";
    fs::create_directories(from);
    fs::copy_file(source, from / "bench_5_3_14.mdb", fs::copy_options::overwrite_existing);
    const fs::path live = dir / "live";
    setenv("QUILLAROS_HOME", live.c_str(), 1);

    std::vector<std::string> messages;
    com::hooks::SetMessageBox([&](std::string_view text, int, std::string_view) {
        messages.emplace_back(text);
        return 1;
    });

    // The import, from ImportaDados's call to its last message, into a fresh
    // live database, and the baseline (mdb-export of the five tables, then
    // one sqlite3 shell loading the five CSV files into a fresh database).
    // Each is run once untimed (the system's file cache then holds the
    // source and the programs), then round by round in turns, the import
    // first in one round and the baseline first in the next.
    long lines = 0;
    const auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "bench_import: %s\n", what.c_str());
        fs::remove_all(dir);
        std::exit(1);
    };
    const auto importOnce = [&] {
        const std::string db = FreshLiveDatabase(live);
        messages.clear();
        const double ms = TimeMs([&] {
            auto imp = com::MakeRef<cls_Importacao>();
            std::string versao = "0514";
            imp->ImportaDados(from.string(), "bench_5_3_14.mdb", nullptr, versao);
        });
        if (messages.size() != 1 || messages[0] != cls_Importacao::kMsgSucesso)
            fail("the import failed (" + (messages.empty() ? std::string("no message") : messages.back()) + ")");
        auto c = ado::Connection::New();
        c->Open("Data Source=" + db + ";Jet OLEDB:Database Password=QRW7315");
        lines = vb::CLng(c->Query("SELECT count(*) FROM Tbl_Linha")->Value(0));
        c->Close();
        return ms;
    };
    const fs::path work = dir / "baseline";
    const auto baselineOnce = [&] {
        fs::remove_all(work);
        fs::create_directories(work);
        const fs::path script = work / "load.sql";
        {
            std::ofstream s(script);
            for (const char* t : kTables) s << ".import --csv " << (work / (std::string(t) + ".csv")).string() << " " << t << "\n";
        }
        bool ok = true;
        const double ms = TimeMs([&] {
            for (const char* t : kTables)
                ok = ok && Run({"mdb-export", (from / "bench_5_3_14.mdb").string(), t}, "",
                               (work / (std::string(t) + ".csv")).string());
            ok = ok && Run({"sqlite3", "-batch", (work / "baseline.db").string()}, script.string(), "");
        });
        if (!ok) fail("the baseline tools failed");
        return ms;
    };
    const bool haveTools = Available("mdb-export") && Available("sqlite3");
    bench::Turns turns;
    std::vector<double>& import = turns.a;
    std::vector<double>& baseline = turns.b;
    importOnce();
    if (haveTools) baselineOnce();
    for (int run = 0; run < kRuns; ++run) {
        if (!haveTools) {
            import.push_back(importOnce());
        } else if (run % 2 == 0) {
            import.push_back(importOnce());
            baseline.push_back(baselineOnce());
        } else {
            baseline.push_back(baselineOnce());
            import.push_back(importOnce());
        }
    }

    const double importMs = Median(import);
    std::printf("Import of bench_5_3_14.mdb (version code 0514, %ld lines), median of %d runs\n", lines, kRuns);
    std::printf("  import through cls_Importacao           %8.1f ms   target < %.0f ms   %s\n", importMs, kTargetMs,
                importMs < kTargetMs ? "met" : "MISSED");
    if (haveTools) {
        const double baseMs = Median(baseline);
        std::printf("  mdb-export + sqlite3 CSV import         %8.1f ms\n", baseMs);
        std::vector<double> ratios;
        for (size_t i = 0; i < import.size(); ++i) ratios.push_back(import[i] / baseline[i]);
        const double ratio = turns.ratio();
        std::printf("  import / baseline, median of the turns    %8.2f     target <= %.2f   %s (turns %.2f to %.2f)\n",
                    ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED",
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    } else {
        std::printf("  baseline not measured: mdb-export (package mdbtools) or sqlite3 is missing\n");
    }
    fs::remove_all(dir);
    return 0;
}
