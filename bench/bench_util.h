// What the benchmarks share: timing, medians, and a data folder with a fresh
// database that the library opens through its settings file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "cli.h"
#include "records/schema.h"

namespace bench {

// The command line of a benchmark that takes no operands: `--help` prints
// `usage` (exit 0), anything else is refused with it (exit 2). Returns the
// status to end with, or nullopt to run.
inline std::optional<int> NoArguments(int argc, char** argv, const char* name, const char* usage) {
    std::vector<std::string> operands;
    return quillar::cli::Parse(quillar::cli::Command{name, usage, 0, 0}, argc, argv, operands);
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds that f takes.
inline double TimeMs(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Two sides of a comparison timed in turns, run by run (the first side
// first in one round, second in the next), so that whatever else the
// machine does meanwhile weighs on both alike.
struct Turns {
    std::vector<double> a, b;
    double medianA() const { return Median(a); }
    double medianB() const { return Median(b); }
    // The median of the ratios a / b of the rounds: one busy moment moves
    // one ratio, not the figure.
    double ratio() const {
        std::vector<double> r;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
        return Median(r);
    }
};

// Times a and b in `runs` rounds after one untimed round of each (which
// warms the caches both use). `between`, when given, runs untimed after
// every side (what a side leaves that the next must not find).
inline Turns Alternate(int runs, const std::function<void()>& a, const std::function<void()>& b,
                       const std::function<void()>& between = {}) {
    const auto after = [&] {
        if (between) between();
    };
    a();
    after();
    b();
    after();
    Turns t;
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            t.a.push_back(TimeMs(a));
            after();
            t.b.push_back(TimeMs(b));
            after();
        } else {
            t.b.push_back(TimeMs(b));
            after();
            t.a.push_back(TimeMs(a));
            after();
        }
    }
    return t;
}

// A ratio beside its target (at most `target`).
inline void PrintRatio(const char* what, double ratio, double target) {
    std::printf("  %-46s %8.2f x   target <= %.2f x  %s\n", what, ratio, target, ratio <= target ? "ok" : "MISSED");
}

// Runs a program with its arguments (no shell), standard input and output
// redirected to files when given; true when it exits with 0. It is started
// with posix_spawn, which shares the benchmark's memory with the child until
// it runs the program: a fork would mark every page of this large process
// copy-on-write, and the side timed after the program would pay a page
// fault for each page it writes again.
inline bool Run(const std::vector<std::string>& argv, const std::string& in, const std::string& out) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!in.empty()) ::posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    if (!out.empty()) ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// True when the program can be found on the PATH.
inline bool Available(const char* program) {
    return Run({"sh", "-c", std::string("command -v ") + program + " >/dev/null"}, "", "");
}

// A temporary data folder (QUILLAROS_HOME) with its settings file and a
// database holding every table; removed at the end.
class DataFolder {
public:
    explicit DataFolder(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
          db_((dir_ / "Tarvelas200_5_3_13.mdb").string()) {
        std::filesystem::create_directories(dir_);
        setenv("QUILLAROS_HOME", dir_.c_str(), 1);
        std::ofstream(dir_ / "Orvane_Quillar.Ini")
            << "[Quillaro]\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" << db_ << "\nDirBD=" << dir_.string()
            << "\n";
        ado::CreateDatabase(db_, "QRW7315");
        auto c = ado::Connection::New();
        c->Open("Data Source=" + db_ + ";Jet OLEDB:Database Password=QRW7315");
        oq::CreateSchema(*c);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& dir() const { return dir_; }
    const std::string& db() const { return db_; }

private:
    std::filesystem::path dir_;
    std::string db_;
};

}  // namespace bench
