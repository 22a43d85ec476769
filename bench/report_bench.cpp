// The summary report's guide lines of one year (getRSGuia), each figure
// taken with its two sides timed in turns, run by run, and given as the
// median of the rounds' ratios beside its target:
// - a year of 100,000 lines on a database of that year alone: the library
//   against the statement it ran before the dates' index (the year computed
//   from every guide's date, same joins and order) in the sqlite3 shell, and
//   against its own statement run directly through SQLite's C API;
// - the same year over ten years of history and over that year alone;
// - the cost per report line of a year of 10,000, 100,000 and 1,000,000
//   lines (it may grow only as the sort's log n).
// Each database stays open through a connection of its own, as the report
// window holds its grid's; the recordset of a run is released after it.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "records/cls_Guia.h"
#include "records/mdl_Biz.h"
#include "records/report_sql.h"
#include "bench_util.h"
#include "report_bench_data.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 9;

using namespace bench::report_data;

// A year's statement: the one the library runs (a range of the dates'
// index), or the one it ran before (the year of every guide's date computed
// and compared), with the year written in.
std::string YearSql(bool range) {
    const oq::report::DateRange year = oq::report::DatesOf(kYear, 0);
    return std::string(oq::report::kGuideLinesSql) +
           (range ? " WHERE Tbl_Cab.D_Req >= '" + year.from + "' AND Tbl_Cab.D_Req < '" + year.to + "'"
                  : " WHERE CAST(strftime('%Y', Tbl_Cab.D_Req) AS INTEGER) = " + std::to_string(kYear)) +
           " ORDER BY " + *oq::report::OrderBy("") + (range ? ", Tbl_Linha.N_Req, Tbl_Linha.N_Linha" : "");
}

// A database of the benchmark in a data folder of its own, held open.
class Database {
public:
    Database(const std::string& name, int guides, int years) : folder_(name) {
        sqlite3* raw = nullptr;
        sqlite3_open(folder_.db().c_str(), &raw);
        sqlite3_busy_timeout(raw, 5000);
        Seed(raw, guides, years);
        if (years > 1) {
            // A copy holding only kYear: the same guides, lines and services.
            alone_ = std::make_unique<bench::DataFolder>(name + "-alone");
            fs::remove(alone_->db());
            const oq::report::DateRange year = oq::report::DatesOf(kYear, 0);
            Exec(raw, ("VACUUM INTO '" + alone_->db() + "'").c_str());
            sqlite3* copy = nullptr;
            sqlite3_open(alone_->db().c_str(), &copy);
            const std::string others = "(SELECT N_Req FROM Tbl_Cab WHERE NOT (D_Req >= '" + year.from +
                                       "' AND D_Req < '" + year.to + "'))";
            Exec(copy, ("DELETE FROM Tbl_Linha_ServicoEspecial WHERE N_Req IN " + others).c_str());
            Exec(copy, ("DELETE FROM Tbl_Linha WHERE N_Req IN " + others).c_str());
            Exec(copy, ("DELETE FROM Tbl_Cab WHERE N_Req IN " + others).c_str());
            Exec(copy, "VACUUM");
            sqlite3_close(copy);
        }
        sqlite3_close(raw);
        held_ = Hold(folder_);
        if (alone_) heldAlone_ = Hold(*alone_);
    }
    const bench::DataFolder& folder() const { return folder_; }
    const bench::DataFolder& alone() const { return *alone_; }

private:
    // A connection that keeps the database open, as the report window's grid does.
    static com::Ref<ado::Connection> Hold(const bench::DataFolder& f) {
        setenv("QUILLAROS_HOME", f.dir().c_str(), 1);
        com::Ref<ado::Connection> c;
        mdl_Biz::OpenConnection(c);
        return c;
    }
    bench::DataFolder folder_;
    std::unique_ptr<bench::DataFolder> alone_;
    com::Ref<ado::Connection> held_, heldAlone_;
};

// The year's report through the library on the database of `f`, as the
// window asks it (a cls_Guia for the query); returns its rows.
int Report(const bench::DataFolder& f) {
    setenv("QUILLAROS_HOME", f.dir().c_str(), 1);
    com::Ref<ado::Recordset> rs;
    {
        auto guia = com::MakeRef<cls_Guia>();
        com::Variant erro;
        rs = guia->getRSGuia(std::to_string(kYear), "0", "0", "", erro);
    }
    if (!rs) {
        std::fprintf(stderr, "bench_report: getRSGuia failed\n");
        std::exit(1);
    }
    return rs->RecordCount();
}

// The statement stepped through SQLite's C API, every value read as text.
int Direct(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) sqlite3_column_text(st, i);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

void OneYear(bool haveShell) {
    std::printf("\nA year of 100,000 lines on a database of that year alone, %d rounds in turns\n", kRuns);
    Database db("quillar-report-bench", kGuides, 1);
    const std::string path = db.folder().db();
    int rows = 0, directRows = 0;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql = YearSql(true);
    bench::Turns direct = bench::Alternate(
        kRuns, [&] { rows = Report(db.folder()); }, [&] { directRows = Direct(raw, sql); });
    sqlite3_close(raw);
    if (rows != directRows) std::printf("  (row counts differ: %d and %d)\n", rows, directRows);
    std::printf("  %-46s %8.1f ms (%d rows, 17 columns)\n", "getRSGuia", direct.medianA(), rows);
    std::printf("  %-46s %8.1f ms\n", "same statement through the C API", direct.medianB());
    bench::PrintRatio("getRSGuia / same statement, C API", direct.ratio(), 1.2);
    if (!haveShell) {
        std::printf("  the statement before the index not measured: the sqlite3 shell is missing\n");
        return;
    }
    const std::string before = YearSql(false);
    bench::Turns shell = bench::Alternate(
        kRuns, [&] { Report(db.folder()); },
        [&] { bench::Run({"sqlite3", "-batch", "-readonly", path, ".output /dev/null", before}, "", ""); });
    std::printf("  %-46s %8.1f ms\n", "getRSGuia, in turns with the shell", shell.medianA());
    std::printf("  %-46s %8.1f ms\n", "statement before the index, sqlite3 shell", shell.medianB());
    bench::PrintRatio("getRSGuia / statement before the index, shell", shell.ratio(), 1.2);
}

void YearsOfHistory() {
    constexpr int kGuidesPerYear = 2000;  // 20,000 lines a year
    std::printf("\nThe lines of %d over ten years of history and over that year alone, %d rounds in turns\n", kYear,
                kRuns);
    Database db("quillar-report-bench-years", 10 * kGuidesPerYear, 10);
    int ten = 0, one = 0;
    bench::Turns t =
        bench::Alternate(kRuns, [&] { ten = Report(db.folder()); }, [&] { one = Report(db.alone()); });
    if (ten != one) std::printf("  (row counts differ: %d and %d)\n", ten, one);
    std::printf("  %-46s %8.1f ms (%d rows)\n", "getRSGuia, ten years", t.medianA(), ten);
    std::printf("  %-46s %8.1f ms\n", "getRSGuia, that year alone", t.medianB());
    bench::PrintRatio("ten years / that year alone", t.ratio(), 1.2);
}

void CostPerLine() {
    struct Size {
        const char* name;
        int guides;
        std::unique_ptr<Database> db;
        std::vector<double> ms;
        int rows = 0;
    };
    Size sizes[] = {{"10,000", kGuides / 10, nullptr, {}, 0},
                    {"100,000", kGuides, nullptr, {}, 0},
                    {"1,000,000", kGuides * 10, nullptr, {}, 0}};
    constexpr int kSizeRuns = 5;
    std::printf("\nCost per report line, a year alone of 10,000 to 1,000,000 lines, %d rounds in turns\n", kSizeRuns);
    for (Size& s : sizes) s.db = std::make_unique<Database>(std::string("quillar-report-bench-") + s.name, s.guides, 1);
    for (Size& s : sizes) Report(s.db->folder());  // warms the caches
    for (int run = 0; run < kSizeRuns; ++run)
        for (Size& s : sizes) s.ms.push_back(bench::TimeMs([&] { s.rows = Report(s.db->folder()); }));
    std::vector<double> perLine;
    for (Size& s : sizes) {
        perLine.push_back(1000.0 * bench::Median(s.ms) / s.rows);
        std::printf("  %-46s %8.1f ms, %.2f us a line\n", (std::string(s.name) + " lines").c_str(),
                    bench::Median(s.ms), perLine.back());
    }
    // The ratio of each round, the 1,000,000 lines against the 100,000 run
    // just before them, and their median: a slow spell of the machine moves
    // both sides of a round, not the figure.
    std::vector<double> ratios;
    for (int run = 0; run < kSizeRuns; ++run)
        ratios.push_back((sizes[2].ms[run] / sizes[2].rows) / (sizes[1].ms[run] / sizes[1].rows));
    bench::PrintRatio("a line of 1,000,000 / a line of 100,000, median of the rounds", bench::Median(ratios), 1.3);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(
            argc, argv, "bench_report",
            "usage: bench_report\n"
            "Runs the summary report's guide lines for one year through the library, in turns with the same\n"
            "statement through SQLite's C API and with the statement before the dates' index in the sqlite3\n"
            "shell, then a year over ten years of history in turns with that year alone, then the cost per line\n"
            "of a year of 10,000 to 1,000,000 lines, and prints the medians of the ratios against the targets.\n"))
        return *status;
    const bool haveShell = bench::Available("sqlite3");
    OneYear(haveShell);
    YearsOfHistory();
    CostPerLine();
    return 0;
}
