// The summary report's guide lines for one year (getRSGuia) over a database
// of 100,000 lines with 150,000 special services, beside the same statement
// run directly in SQLite. Prints medians against the target.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "records/cls_Guia.h"
#include "records/report_sql.h"
#include "records/schema.h"
#include "bench_util.h"
#include "report_bench_data.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 15;

using bench::Median;
using bench::TimeMs;
using namespace bench::report_data;

// The same statement the library runs, stepped through and every value read.
int DirectQuery(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_int(st, 1, kYear);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) sqlite3_column_text(st, i);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_report",
                                         "usage: bench_report\n"
                                         "Runs the summary report's guide lines for one year over 100,000 lines, beside the\nsame statement in SQLite, and prints the medians against the target.\n"))
        return *status;
    bench::DataFolder folder("quillar-report-bench");
    const std::string db = folder.db();
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    sqlite3_busy_timeout(raw, 5000);
    Seed(raw);

    auto guia = com::MakeRef<cls_Guia>();
    std::vector<double> report, direct;
    int32_t rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        report.push_back(TimeMs([&] {
            com::Variant erro;
            com::Ref<ado::Recordset> rs = guia->getRSGuia(std::to_string(kYear), "0", "0", "", erro);
            if (!rs) std::abort();
            rows = rs->RecordCount();
        }));
    }
    const std::string sql = std::string(oq::report::kGuideLinesSql) + " WHERE CAST(strftime('%Y', Tbl_Cab.D_Req) AS INTEGER) = ?" +
                            " ORDER BY " + *oq::report::OrderBy("");
    int directRows = 0;
    for (int run = 0; run < kRuns; ++run) direct.push_back(TimeMs([&] { directRows = DirectQuery(raw, sql); }));
    sqlite3_close(raw);
    if (directRows != rows) std::printf("  (row counts differ: %d and %d)\n", rows, directRows);

    const double r = Median(report), d = Median(direct);
    std::printf("Guide lines of %d (%d rows, 17 columns), median of %d runs\n", kYear, rows, kRuns);
    std::printf("  %-34s %8.2f ms   target < 300 ms     %s\n", "getRSGuia", r, r < 300 ? "ok" : "MISSED");
    std::printf("  %-34s %8.2f ms\n", "same statement directly in SQLite", d);
    return 0;
}
