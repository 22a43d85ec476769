// The summary report's guide lines of one year (getRSGuia), each figure
// taken with its sides timed in turns, round by round, and given as the
// median of the rounds' ratios beside its target:
// - a year of 100,000 lines on a database of that year alone, in a warm
//   process (the report run untimed until the page cache it reads with,
//   which may double at each report, has stopped growing): the library
//   against its own statement run through SQLite's C API on a connection
//   with the database's page cache of 64 MiB (within 1.05 times; with
//   SQLite's own 2 MiB printed beside);
// - the first report of a fresh process: a year of 100,000 lines against
//   the same statement in the sqlite3 shell with SQLite's own page cache,
//   which the first report reads with (the statement from before the dates'
//   index printed beside them), and a year of 50,000 lines over ten years of
//   history against that year alone and against the shell (within 1.2
//   times);
// - the same year over ten years, in a warm process, against that year alone
//   (within 1.2 times) and against the C API with the database's page cache
//   on the same file (within 1.05 times);
// - a year of 10,000, 100,000 and 1,000,000 lines, warm: the cost per line,
//   and the library's share over the same statement through the C API
//   (64 MiB) at each;
// - the memory of a year of 1,000,000 lines shown in the report's grid
//   model, and what the process keeps once the report is released.
// Each database stays open through a connection of its own, as the report
// window holds its grid's; the recordset of a run is released after it.
// A fresh process is this program started again with BENCH_REPORT_CHILD set.
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/recordset_model.h"
#include "records/cls_Guia.h"
#include "records/mdl_Biz.h"
#include "interfaces/report_statements.h"
#include "bench_util.h"
#include "report_bench_data.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 9;
constexpr int kFreshRuns = 15;  // a fresh process varies more from run to run
constexpr const char* kChildVariable = "BENCH_REPORT_CHILD";
// The page cache every database file of the library gets (ado.cpp), which
// the warm figures' C API side is given: the library's report must keep
// within 5 % of that read (kWarmTarget).
constexpr const char* kDatabaseCachePragma = "PRAGMA cache_size = -65536";
// The page cache the library reads a report with (cls_Guia.cpp), SQLite's
// own: the shell's side of the first report, and the C API's for the record.
constexpr const char* kReportCachePragma = "PRAGMA cache_size = -2000";
constexpr double kWarmTarget = 1.05;
constexpr double kFreshTarget = 1.2;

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

// A connection that keeps the database of `dir` open, as the report window's grid does.
com::Ref<ado::Connection> Hold(const fs::path& dir) {
    setenv("QUILLAROS_HOME", dir.c_str(), 1);
    com::Ref<ado::Connection> c;
    mdl_Biz::OpenConnection(c);
    return c;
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
        held_ = Hold(folder_.dir());
        if (alone_) heldAlone_ = Hold(alone_->dir());
    }
    const bench::DataFolder& folder() const { return folder_; }
    const bench::DataFolder& alone() const { return *alone_; }
    // What the page cache of the database (or of the year alone) holds, in KiB.
    int64_t HeldKiB(bool alone = false) const { return ado::PageCacheHeldKiB(alone ? *heldAlone_ : *held_); }

private:
    bench::DataFolder folder_;
    std::unique_ptr<bench::DataFolder> alone_;
    com::Ref<ado::Connection> held_, heldAlone_;
};

// The year's report through the library on the database of `dir`, as the
// window asks it (a cls_Guia for the query).
com::Ref<ado::Recordset> ReportRows(const fs::path& dir) {
    setenv("QUILLAROS_HOME", dir.c_str(), 1);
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
    return rs;
}

int Report(const bench::DataFolder& f) { return ReportRows(f.dir())->RecordCount(); }

// Runs the report untimed until the database's page cache holds what it
// reads: it may double at each report (cls_Guia.cpp), and a report run again
// in a running program finds it grown. Prints what it took.
void Settle(const char* what, const Database& db, bool alone = false) {
    const bench::DataFolder& f = alone ? db.alone() : db.folder();
    int reports = 0;
    int64_t held = db.HeldKiB(alone);
    for (int64_t before = -1; held > before && reports < 10; ++reports) {
        before = held;
        Report(f);
        held = db.HeldKiB(alone);
    }
    std::printf("  (%s: the page cache holds %.1f MiB after %d untimed reports)\n", what, held / 1024.0, reports);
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

// A read-only connection of the C API with the page cache `pragma` sets
// (by default the database's).
sqlite3* OpenDirect(const std::string& path, const char* pragma = kDatabaseCachePragma) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Exec(raw, pragma);
    return raw;
}

// ---------------------------------------------------------------- fresh processes

// A scratch file of this run.
fs::path Scratch(const std::string& name) {
    return fs::temp_directory_path() / ("quillar-report-bench-" + name + "-" + std::to_string(::getpid()));
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts this program again as a fresh process doing `what` on the data
// folder `dir`; returns what it printed.
std::string Child(const std::string& what, const fs::path& dir) {
    const fs::path out = Scratch("child");
    setenv(kChildVariable, (what + " " + dir.string()).c_str(), 1);
    const bool ok = bench::Run({"/proc/self/exe"}, "", out.string());
    unsetenv(kChildVariable);
    std::string text = ReadFile(out);
    fs::remove(out);
    if (!ok) {
        std::fprintf(stderr, "bench_report: the fresh process failed: %s\n", text.c_str());
        std::exit(1);
    }
    return text;
}

// The first report of a fresh process on the database of `dir`, in ms: the
// database is opened first (the window opens it to fill its choices), then
// the report is timed.
double FreshReport(const fs::path& dir) { return std::stod(Child("report", dir)); }

// The statement in a fresh sqlite3 shell with the page cache the library
// reads a report with, in ms as the shell's own timer gives it (the
// statement alone, not the start).
double FreshShell(const std::string& path, const std::string& sql) {
    const fs::path in = Scratch("shell.sql"), out = Scratch("shell.out");
    std::ofstream(in) << ".timer on\n.output /dev/null\n" << kReportCachePragma << ";\n" << sql << ";\n";
    const bool ok = bench::Run({"sqlite3", "-batch", "-readonly", path}, in.string(), out.string());
    const std::string text = ReadFile(out);
    fs::remove(in);
    fs::remove(out);
    const size_t at = text.rfind("Run Time: real ");
    if (!ok || at == std::string::npos) {
        std::fprintf(stderr, "bench_report: the sqlite3 shell failed: %s\n", text.c_str());
        std::exit(1);
    }
    return 1000.0 * std::stod(text.substr(at + 15));
}

// Several sides timed in turns, each round starting at the next side.
struct Rounds {
    std::vector<std::vector<double>> ms;
    double median(size_t side) const { return bench::Median(ms[side]); }
    // The median of the rounds' ratios of side a to side b.
    double ratio(size_t a, size_t b) const {
        std::vector<double> r;
        for (size_t i = 0; i < ms[a].size(); ++i) r.push_back(ms[a][i] / ms[b][i]);
        return bench::Median(r);
    }
};

Rounds InTurns(int runs, const std::vector<std::function<double()>>& sides) {
    Rounds r;
    r.ms.resize(sides.size());
    for (const auto& side : sides) side();  // untimed: the system's file cache holds the files
    for (int run = 0; run < runs; ++run)
        for (size_t k = 0; k < sides.size(); ++k) {
            const size_t side = (static_cast<size_t>(run) + k) % sides.size();
            r.ms[side].push_back(sides[side]());
        }
    return r;
}

void PrintMs(const char* what, double ms) { std::printf("  %-46s %8.1f ms\n", what, ms); }

// ---------------------------------------------------------------- the figures

void OneYear(const Database& db) {
    std::printf("\nA year of 100,000 lines on a database of that year alone, warm, %d rounds in turns\n", kRuns);
    int rows = 0, directRows = 0;
    sqlite3* large = OpenDirect(db.folder().db());
    sqlite3* small = OpenDirect(db.folder().db(), kReportCachePragma);
    const std::string sql = YearSql(true);
    Settle("the year", db);
    const Rounds r = InTurns(kRuns, {[&] { return bench::TimeMs([&] { rows = Report(db.folder()); }); },
                                     [&] { return bench::TimeMs([&] { directRows = Direct(large, sql); }); },
                                     [&] { return bench::TimeMs([&] { Direct(small, sql); }); }});
    sqlite3_close(large);
    sqlite3_close(small);
    if (rows != directRows) std::printf("  (row counts differ: %d and %d)\n", rows, directRows);
    const double ms = r.median(0);
    std::printf("  %-46s %8.1f ms   target < 300 ms     %s (%d rows, 17 columns)\n", "getRSGuia", ms,
                ms < 300 ? "ok" : "MISSED", rows);
    PrintMs("same statement, C API, page cache 64 MiB", r.median(1));
    PrintMs("same statement, C API, page cache 2 MiB", r.median(2));
    bench::PrintRatio("getRSGuia / C API, 64 MiB", r.ratio(0, 1), kWarmTarget);
}

void FirstReports(const Database& year, const Database& years, bool haveShell) {
    std::printf("\nThe first report of a fresh process, %d rounds in turns\n", kFreshRuns);
    const std::string sql = YearSql(true);
    if (!haveShell) std::printf("  the sqlite3 shell is missing: its sides are not measured\n");
    {
        const fs::path dir = year.folder().dir();
        const std::string path = year.folder().db();
        std::vector<std::function<double()>> sides = {[&] { return FreshReport(dir); }};
        if (haveShell) {
            sides.push_back([&] { return FreshShell(path, sql); });
            sides.push_back([&] { return FreshShell(path, YearSql(false)); });
        }
        const Rounds r = InTurns(kFreshRuns, sides);
        std::printf(" a year of 100,000 lines alone\n");
        PrintMs("getRSGuia", r.median(0));
        if (haveShell) {
            PrintMs("same statement, sqlite3 shell, 2 MiB", r.median(1));
            PrintMs("statement before the index, sqlite3 shell", r.median(2));
            bench::PrintRatio("getRSGuia / same statement, shell", r.ratio(0, 1), kFreshTarget);
        }
    }
    {
        const fs::path ten = years.folder().dir(), one = years.alone().dir();
        std::vector<std::function<double()>> sides = {[&] { return FreshReport(ten); },
                                                      [&] { return FreshReport(one); }};
        if (haveShell) {
            sides.push_back([&] { return FreshShell(years.folder().db(), sql); });
            sides.push_back([&] { return FreshShell(years.alone().db(), sql); });
        }
        const Rounds r = InTurns(kFreshRuns, sides);
        std::printf(" a year of 50,000 lines over ten years of history and alone\n");
        PrintMs("getRSGuia, ten years", r.median(0));
        PrintMs("getRSGuia, that year alone", r.median(1));
        bench::PrintRatio("ten years / that year alone", r.ratio(0, 1), kFreshTarget);
        if (haveShell) {
            PrintMs("same statement, shell, ten years", r.median(2));
            PrintMs("same statement, shell, that year alone", r.median(3));
            bench::PrintRatio("getRSGuia / shell, ten years", r.ratio(0, 2), kFreshTarget);
            bench::PrintRatio("getRSGuia / shell, that year alone", r.ratio(1, 3), kFreshTarget);
        }
    }
}

void YearsOfHistory(const Database& db) {
    std::printf("\nThe same year over ten years of history, warm, %d rounds in turns\n", kRuns);
    int ten = 0, one = 0;
    sqlite3* large = OpenDirect(db.folder().db());
    const std::string sql = YearSql(true);
    Settle("ten years", db);
    Settle("that year alone", db, true);
    const Rounds r = InTurns(kRuns, {[&] { return bench::TimeMs([&] { ten = Report(db.folder()); }); },
                                     [&] { return bench::TimeMs([&] { one = Report(db.alone()); }); },
                                     [&] { return bench::TimeMs([&] { Direct(large, sql); }); }});
    sqlite3_close(large);
    if (ten != one) std::printf("  (row counts differ: %d and %d)\n", ten, one);
    std::printf("  %-46s %8.1f ms (%d rows)\n", "getRSGuia, ten years", r.median(0), ten);
    PrintMs("getRSGuia, that year alone", r.median(1));
    PrintMs("same statement, C API, 64 MiB, ten years", r.median(2));
    bench::PrintRatio("ten years / that year alone", r.ratio(0, 1), kFreshTarget);
    bench::PrintRatio("getRSGuia / C API, 64 MiB, ten years", r.ratio(0, 2), kWarmTarget);
}

// The years of 10,000, 100,000 and 1,000,000 lines.
struct Size {
    const char* name;
    int guides;
    std::unique_ptr<Database> db;
};

void CostPerLine(std::vector<Size>& sizes) {
    constexpr int kSizeRuns = 5;
    std::printf("\nA year alone of 10,000 to 1,000,000 lines, warm, %d rounds in turns with the C API\n", kSizeRuns);
    const std::string sql = YearSql(true);
    for (Size& s : sizes) {
        sqlite3* raw = OpenDirect(s.db->folder().db());
        int rows = 0;
        Settle(s.name, *s.db);
        const bench::Turns t = bench::Alternate(
            kSizeRuns, [&] { rows = Report(s.db->folder()); }, [&] { Direct(raw, sql); });
        sqlite3_close(raw);
        std::printf("  %-10s lines %8.1f ms, %.2f us a line (C API %.2f us): library / C API %5.2f x\n", s.name,
                    t.medianA(), 1000.0 * t.medianA() / rows, 1000.0 * t.medianB() / rows, t.ratio());
    }
}

// The resident memory of this process, in MiB.
double ResidentMiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// In a fresh process: a year of 1,000,000 lines shown in the report's grid
// model (every cell of a screen of rows read, as the grid paints them), then
// released as the report window releases it when it closes.
void MemoryChild(const fs::path& dir) {
    int argc = 1;
    char name[] = "bench_report";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const double start = ResidentMiB();
    double rows = 0, shown = 0;
    {
        core::RecordsetModel model;
        {
            com::Ref<ado::Recordset> rs = ReportRows(dir);
            rows = ResidentMiB();
            model.SetRecordset(rs);
        }
        for (int row = 0; row < 40 && row < model.rowCount(); ++row)
            for (int col = 0; col < model.columnCount(); ++col) model.data(model.index(row, col));
        shown = ResidentMiB();
        model.SetRecordset({});
    }
    ado::ReturnFreeMemory();
    std::printf("%f %f %f %f\n", start, rows, shown, ResidentMiB());
}

void Memory(const Database& db) {
    std::printf("\nThe memory of a year of 1,000,000 lines in the report's grid, in a fresh process\n");
    double start = 0, rows = 0, shown = 0, released = 0;
    std::istringstream(Child("memory", db.folder().dir())) >> start >> rows >> shown >> released;
    const double recordset = rows - start, model = shown - rows, kept = released - start;
    std::printf("  %-46s %8.0f MiB (with the database's page cache)\n", "the report's recordset", recordset);
    std::printf("  %-46s %8.0f MiB   target <= %.0f MiB (a quarter)  %s\n", "shown in the grid's model, added", model,
                recordset / 4, model <= recordset / 4 ? "ok" : "MISSED");
    // What a released report may leave: the spare blocks kept for the next
    // report's rows (32 MiB of cells and 32 of texts) and the heap's own.
    constexpr double kKeptTarget = 80;
    std::printf("  %-46s %8.0f MiB   target <= %.0f MiB        %s\n", "kept after the report is released", kept,
                kKeptTarget, kept <= kKeptTarget ? "ok" : "MISSED");
}

// What a fresh process does (BENCH_REPORT_CHILD is "<what> <data folder>").
int RunChild(const std::string& request) {
    const size_t blank = request.find(' ');
    const std::string what = request.substr(0, blank);
    const fs::path dir = request.substr(blank + 1);
    if (what == "memory") {
        MemoryChild(dir);
        return 0;
    }
    com::Ref<ado::Connection> held = Hold(dir);
    int rows = 0;
    const double ms = bench::TimeMs([&] { rows = ReportRows(dir)->RecordCount(); });
    std::printf("%f\n", ms);
    return rows > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* child = std::getenv(kChildVariable)) return RunChild(child);
    if (auto status = bench::NoArguments(
            argc, argv, "bench_report",
            "usage: bench_report\n"
            "Runs the summary report's guide lines for one year through the library, in turns with the same\n"
            "statement through SQLite's C API with a page cache of 64 MiB; then the first report of fresh\n"
            "processes in turns with the same statement in the sqlite3 shell, and a year over ten years of\n"
            "history in turns with that year alone, fresh and warm; then a year of 10,000 to 1,000,000 lines in\n"
            "turns with the C API, and the memory of a year of 1,000,000 lines in the report's grid; and prints\n"
            "the medians of the ratios against the targets.\n"))
        return *status;
    const bool haveShell = bench::Available("sqlite3");
    {
        Database year("quillar-report-bench", kGuides, 1);
        Database years("quillar-report-bench-years", 10 * kGuides / 2, 10);
        OneYear(year);
        FirstReports(year, years, haveShell);
        YearsOfHistory(years);
    }
    std::vector<Size> sizes;
    sizes.push_back({"10,000", kGuides / 10, nullptr});
    sizes.push_back({"100,000", kGuides, nullptr});
    sizes.push_back({"1,000,000", kGuides * 10, nullptr});
    for (Size& s : sizes) s.db = std::make_unique<Database>(std::string("quillar-report-bench-") + s.name, s.guides, 1);
    CostPerLine(sizes);
    Memory(*sizes.back().db);
    return 0;
}
