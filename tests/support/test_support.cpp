/*
 * Holds the shared test helpers: a uniquely named temporary folder, checks of the com::Error a
 * callable throws, whole-file byte I/O, and an environment variable restored when its guard ends.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include "com/object.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() / ("quillar-test-" + std::to_string(rd()));
        // create_directory returns false when the name already exists, so a clash draws a new
        // random number rather than sharing another run's folder.
        if (fs::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

int32_t ErrorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::Error& e) {
        return e.number();
    }
    return 0;
}

com::Error Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return com::Error(0, "");
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* v = std::getenv(name_.c_str())) {
        had_ = true;
        old_ = v;
    }
    setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    // A variable absent before is removed, not left set to an empty value.
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
}

}  // namespace testsupport
