// The summary report's guide lines for one year (getRSGuia) over a database
// of 100,000 lines with 150,000 special services, beside the same statement
// run directly in SQLite; then the same year's report over a database of ten
// years and over one holding that year alone, which must take about as long
// (within 1.2 times). Prints medians against the targets.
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

// The year's statement, stepped through and every value read: the one the
// library runs (a range of the dates' index), or the one it ran before (the
// year of every guide's date computed and compared).
std::string YearSql(bool range) {
    return std::string(oq::report::kGuideLinesSql) +
           (range ? " WHERE Tbl_Cab.D_Req >= ? AND Tbl_Cab.D_Req < ?"
                  : " WHERE CAST(strftime('%Y', Tbl_Cab.D_Req) AS INTEGER) = ?") +
           " ORDER BY " + *oq::report::OrderBy("") + (range ? ", Tbl_Linha.N_Req, Tbl_Linha.N_Linha" : "");
}

int DirectQuery(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const oq::report::DateRange year = oq::report::DatesOf(kYear, 0);
    if (sqlite3_bind_parameter_count(st) == 2) {
        sqlite3_bind_text(st, 1, year.from.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, year.to.c_str(), -1, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int(st, 1, kYear);
    }
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) sqlite3_column_text(st, i);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// Medians of the year's report through the library and of the statement it
// ran before, over the database of the data folder.
struct YearTimes {
    double report = 0, before = 0;
    int rows = 0;
};

YearTimes TimeYear(sqlite3* raw) {
    auto guia = com::MakeRef<cls_Guia>();
    std::vector<double> report, before;
    YearTimes t;
    for (int run = 0; run < kRuns; ++run) {
        report.push_back(TimeMs([&] {
            com::Variant erro;
            com::Ref<ado::Recordset> rs = guia->getRSGuia(std::to_string(kYear), "0", "0", "", erro);
            if (!rs) std::abort();
            t.rows = rs->RecordCount();
        }));
    }
    const std::string old = YearSql(false);
    for (int run = 0; run < kRuns; ++run) before.push_back(TimeMs([&] { DirectQuery(raw, old); }));
    t.report = Median(report);
    t.before = Median(before);
    return t;
}

// The year's report over ten years of history and over that year alone:
// the same guides of the year in both (the other years are removed from
// the first database, which is then compacted).
void YearsOfHistory() {
    constexpr int kGuidesPerYear = 2000;  // 20,000 lines a year
    bench::DataFolder folder("quillar-report-bench-years");
    sqlite3* raw = nullptr;
    sqlite3_open(folder.db().c_str(), &raw);
    sqlite3_busy_timeout(raw, 5000);
    Seed(raw, 10 * kGuidesPerYear, 10);
    const YearTimes ten = TimeYear(raw);

    const oq::report::DateRange year = oq::report::DatesOf(kYear, 0);
    const std::string others = "(SELECT N_Req FROM Tbl_Cab WHERE NOT (D_Req >= '" + year.from + "' AND D_Req < '" +
                               year.to + "'))";
    Exec(raw, ("DELETE FROM Tbl_Linha_ServicoEspecial WHERE N_Req IN " + others).c_str());
    Exec(raw, ("DELETE FROM Tbl_Linha WHERE N_Req IN " + others).c_str());
    Exec(raw, ("DELETE FROM Tbl_Cab WHERE N_Req IN " + others).c_str());
    Exec(raw, "VACUUM");
    const YearTimes one = TimeYear(raw);
    sqlite3_close(raw);

    if (one.rows != ten.rows) std::printf("  (row counts differ: %d and %d)\n", ten.rows, one.rows);
    const double ratio = ten.report / one.report;
    std::printf("Guide lines of %d (%d rows) over ten years of history and over that year alone, median of %d runs\n",
                kYear, ten.rows, kRuns);
    std::printf("  %-34s %8.2f ms\n", "getRSGuia, ten years", ten.report);
    std::printf("  %-34s %8.2f ms\n", "getRSGuia, one year", one.report);
    std::printf("  %-34s %8.2f      target <= 1.2      %s\n", "ten years / one year", ratio,
                ratio <= 1.2 ? "ok" : "MISSED");
    std::printf("  %-34s %8.2f ms and %.2f ms (%.2f times)\n", "year of every date, ten / one year", ten.before,
                one.before, ten.before / one.before);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_report",
                                         "usage: bench_report\n"
                                         "Runs the summary report's guide lines for one year over 100,000 lines, beside the\nsame statement in SQLite, then one year's report over ten years of history and over\nthat year alone, and prints the medians against the targets.\n"))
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
    const std::string sql = YearSql(true);
    int directRows = 0;
    for (int run = 0; run < kRuns; ++run) direct.push_back(TimeMs([&] { directRows = DirectQuery(raw, sql); }));
    sqlite3_close(raw);
    if (directRows != rows) std::printf("  (row counts differ: %d and %d)\n", rows, directRows);

    const double r = Median(report), d = Median(direct);
    std::printf("Guide lines of %d (%d rows, 17 columns), median of %d runs\n", kYear, rows, kRuns);
    std::printf("  %-34s %8.2f ms   target < 300 ms     %s\n", "getRSGuia", r, r < 300 ? "ok" : "MISSED");
    std::printf("  %-34s %8.2f ms\n", "same statement directly in SQLite", d);
    YearsOfHistory();
    return 0;
}
