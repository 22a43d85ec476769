// Helpers shared by the run-time tests.
#pragma once

#include <functional>
#include <ostream>

#include "com/hooks.h"
#include "com/object.h"
#include "vb/convert.h"

#include "test_support.h"

namespace vbtest {

// The run-time error number raised by fn, or 0 when it returns normally.
inline int ErrorOf(const std::function<void()>& fn) { return testsupport::ErrorNumberOf(fn); }

// Switches the number settings for the life of the object.
class ScopedLocale {
public:
    ScopedLocale(char decimal, char thousands) : saved_(vb::CurrentLocale()) {
        vb::CurrentLocale().decimal = decimal;
        vb::CurrentLocale().thousands = thousands;
    }
    ~ScopedLocale() { vb::CurrentLocale() = saved_; }

private:
    vb::Locale saved_;
};

// A fixed clock for the life of the object; every hook is reset after.
class ScopedClock {
public:
    explicit ScopedClock(double oleDate) {
        com::hooks::SetClock([oleDate] { return com::Date{oleDate}; });
    }
    ~ScopedClock() { com::hooks::ResetAll(); }
};

// An object whose default member holds a value, like a recordset field.
class FakeField : public com::Object {
public:
    explicit FakeField(com::Variant v) : value_(std::move(v)) {}
    std::string_view ClassName() const override { return "Field"; }
    std::string_view DefaultMember() const override { return "Value"; }
    com::Variant Invoke(std::string_view name, com::CallKind kind, com::Args& args) override {
        if (com::LowerAscii(name) == "value" && kind == com::CallKind::Get) return value_;
        com::Raise(com::err::NoSuchMember);
    }

private:
    com::Variant value_;
};

}  // namespace vbtest

namespace com {
// Readable values in test failure messages.
inline void PrintTo(const Variant& v, std::ostream* os) {
    try {
        *os << v.typeName() << "(" << vb::CStr(v) << ")";
    } catch (...) {
        *os << v.typeName();
    }
}
}  // namespace com
