// What the benchmarks share: timing, medians, and a data folder with a fresh
// database that the library opens through its settings file.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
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
