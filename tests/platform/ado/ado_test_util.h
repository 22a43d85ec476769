// Helpers of the data-access tests: a database in a temporary folder and
// comparison of values with their kind.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "test_support.h"

namespace adotest {

using com::Variant;
using com::VarType;

inline const std::string kPassword = "Pw9'x-Secret";

inline std::string ConnString(const std::string& path, const std::string& password = kPassword) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Jet OLEDB:Database Password=" + password + ";";
}

// Text of a value for failure messages.
inline std::string Describe(const Variant& v) {
    const Variant& d = v.deref();
    switch (d.type()) {
        case VarType::Empty: return "Empty";
        case VarType::Null: return "Null";
        case VarType::Integer: return "Integer " + std::to_string(d.integer());
        case VarType::Long: return "Long " + std::to_string(d.lng());
        case VarType::Single: return "Single " + std::to_string(d.single());
        case VarType::Double: return "Double " + std::to_string(d.dbl());
        case VarType::Currency: return "Currency " + std::to_string(d.currency().scaled) + "/10000";
        case VarType::Date: return "Date " + std::to_string(d.date().value);
        case VarType::String: return "String \"" + d.str() + "\"";
        case VarType::Boolean: return d.boolean() ? "Boolean True" : "Boolean False";
        case VarType::Object: return "Object";
        case VarType::Error: return "Error";
        case VarType::Array: return "Array";
    }
    return "?";
}

// Same kind and same value.
inline ::testing::AssertionResult SameValue(const Variant& actual, const Variant& expected) {
    const Variant& a = actual.deref();
    const Variant& e = expected.deref();
    bool same = a.type() == e.type();
    if (same) {
        switch (a.type()) {
            case VarType::Integer: same = a.integer() == e.integer(); break;
            case VarType::Long: same = a.lng() == e.lng(); break;
            case VarType::Single: same = a.single() == e.single(); break;
            case VarType::Double: same = a.dbl() == e.dbl(); break;
            case VarType::Currency: same = a.currency() == e.currency(); break;
            case VarType::Date: same = a.date() == e.date(); break;
            case VarType::String: same = a.str() == e.str(); break;
            case VarType::Boolean: same = a.boolean() == e.boolean(); break;
            default: break;
        }
    }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Describe(a) << ", expected " << Describe(e);
}

// Runs f and returns the com::Error it raises (number 0 when none).
template <class F>
com::Error Raised(F&& f) {
    try {
        f();
    } catch (const com::Error& e) {
        return e;
    }
    return com::Error(0, "no error");
}

// A fresh password-protected database in a temporary folder.
class AdoDb : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("data.db");
        ado::CreateDatabase(path, kPassword);
    }
    com::Ref<ado::Connection> Open(const std::string& password = kPassword) {
        auto c = ado::Connection::New();
        c->Open(ConnString(path, password));
        return c;
    }
    // Values of column 0 of a query, in order.
    std::vector<std::string> Column0(ado::Connection& c, const std::string& sql) {
        std::vector<std::string> out;
        auto rs = c.Query(sql);
        for (; !rs->Eof(); rs->MoveNext()) out.push_back(Describe(rs->Value(0)));
        return out;
    }
    int64_t Count(ado::Connection& c, const std::string& table) {
        auto rs = c.Query("SELECT count(*) FROM " + table);
        return rs->Value(0).lng();
    }
    // A database of its own in the folder `name` (made here) of the
    // temporary folder, with an empty table t, and in the write-ahead log,
    // nothing of it open: for tests that change the folder's or the files'
    // permissions. Its path.
    std::string DatabaseInAFolder(const std::string& name) {
        const std::string folder = dir.file(name);
        std::filesystem::create_directory(folder);
        const std::string file = folder + "/data.db";
        ado::CreateDatabase(file, kPassword);
        com::Ref<ado::Connection> c = ado::Connection::New();
        c->Open(ConnString(file));
        c->Execute("CREATE TABLE t (x)");
        c->Close();
        return file;
    }

    testsupport::TempDir dir;
    std::string path;
};

// The sanitizers' run time needs descriptors of its own while the program
// runs (UndefinedBehaviorSanitizer reads the memory of the objects it checks
// through a pipe): with none left it reports faults that are none. Their
// build, always with AddressSanitizer, leaves out the case that takes the
// process's last descriptors.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizersRunTime = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizersRunTime = true;
#else
constexpr bool kSanitizersRunTime = false;
#endif
#else
constexpr bool kSanitizersRunTime = false;
#endif

// Runs `f` with exactly `free` descriptors left to the process (its limit
// lowered to the descriptor after them), then gives the limit back.
inline void WithFreeDescriptors(int free, const std::function<void()>& f) {
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
    int limit = 0;
    for (int freeBelow = 0;; ++limit) {
        if (::fcntl(limit, F_GETFD) == -1 && errno == EBADF && freeBelow++ == free) break;
    }
    struct rlimit lowered = was;
    lowered.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    f();
    ::setrlimit(RLIMIT_NOFILE, &was);
}

}  // namespace adotest
