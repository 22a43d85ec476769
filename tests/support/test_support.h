// Shared helpers of the tests: temporary folders and environment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "com/object.h"

namespace testsupport {

// A fresh folder under the system's temporary folder, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The run-time error number that `f` raises (com::Error), or 0 when it
// returns normally.
int32_t ErrorNumberOf(const std::function<void()>& f);

// The com::Error that `f` raises; a test failure and number 0 when it
// returns normally.
com::Error Raised(const std::function<void()>& f);

// Writes text to a file (binary, exactly as given).
void WriteFile(const std::filesystem::path& p, const std::string& text);
std::string ReadFile(const std::filesystem::path& p);

// Sets an environment variable for the life of the object, restoring it after.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value);
    ~ScopedEnv();

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace testsupport
