// Variant: the value type that crosses every interface of the system.
//
// Kinds: Empty, Null, Integer (16-bit), Long (32-bit), Single, Double,
// Currency (64-bit scaled by 10000), Date (OLE date: days since 1899-12-30),
// String (UTF-8), Boolean (True = -1), Object, Error (also the marker of a
// missing optional argument), arrays of one or more dimensions, and a
// by-reference value that points at another Variant.
//
// Arrays have value semantics (copy on write): assigning a Variant that holds
// an array gives an independent array; code that copies an array and then
// changes the copy never changes the first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "com/ref.h"

namespace com {

class Object;

enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Object = 9,
    Error = 10,
    Boolean = 11,
    Array = 0x2000,  // the element type is always Variant
};

// OLE date: whole part is days since 1899-12-30, fraction is the time of day.
struct Date {
    double value = 0;
    friend bool operator==(Date a, Date b) { return a.value == b.value; }
};

// Currency: value * 10000 held exactly.
struct Currency {
    int64_t scaled = 0;
    friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
};

// Error value; DISP_E_PARAMNOTFOUND marks a missing optional argument.
struct ErrorValue {
    int32_t code = 0;
};
inline constexpr int32_t DISP_E_PARAMNOTFOUND = static_cast<int32_t>(0x80020004);

struct NullValue {};

class Variant;

// A SAFEARRAY-like array of Variants with any number of dimensions, each with
// its own lower bound. Elements are stored with the first dimension varying
// fastest (column-major), which keeps ReDim Preserve of the last dimension
// (the only one it may change) a simple append.
class Array {
public:
    struct Bound {
        int32_t lower = 0;
        int32_t count = 0;
        int32_t upper() const { return lower + count - 1; }
    };

    Array() = default;
    explicit Array(std::vector<Bound> bounds);
    Array(const Array&) = default;
    Array(Array&&) noexcept = default;
    Array& operator=(const Array&) = default;
    Array& operator=(Array&&) noexcept = default;
    // Releases the arrays nested in this one without a frame of the stack
    // for each level (see variant.cpp).
    ~Array();

    // Convenience: a one-dimensional array 0..n-1 of the given values.
    static Array FromList(std::vector<Variant> values);

    int dims() const { return static_cast<int>(bounds_.size()); }
    const Bound& bound(int dim) const;  // dim counts from 1, as LBound/UBound do
    int32_t LBound(int dim = 1) const { return bound(dim).lower; }
    int32_t UBound(int dim = 1) const { return bound(dim).upper(); }
    size_t size() const;  // defined below, where Variant is complete

    // Element by indices (one per dimension); raises error 9 when out of range.
    Variant& at(const std::vector<int32_t>& idx);
    const Variant& at(const std::vector<int32_t>& idx) const;
    Variant& at(int32_t i);
    const Variant& at(int32_t i) const;
    Variant& at(int32_t i, int32_t j);
    const Variant& at(int32_t i, int32_t j) const;

    // ReDim Preserve: only the upper bound of the last dimension may change.
    void RedimPreserve(int32_t newUpperOfLastDim);

    std::vector<Variant>& data() { return data_; }
    const std::vector<Variant>& data() const { return data_; }
    const std::vector<Bound>& bounds() const { return bounds_; }

private:
    size_t offset(const std::vector<int32_t>& idx) const;
    // Moves the arrays `values` holds into `taken`.
    static void TakeArrays(std::vector<Variant>& values, std::vector<std::shared_ptr<Array>>& taken);
    std::vector<Bound> bounds_;
    std::vector<Variant> data_;
};

class Variant {
public:
    Variant() = default;
    Variant(int16_t v) : v_(v) {}
    Variant(int32_t v) : v_(v) {}
    Variant(float v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(Currency v) : v_(v) {}
    Variant(Date v) : v_(v) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::string(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(bool v) : v_(v) {}
    Variant(NullValue v) : v_(v) {}
    Variant(ErrorValue v) : v_(v) {}
    Variant(Ref<Object> v) : v_(std::move(v)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>>>
    Variant(Ref<T> v) : v_(Ref<Object>(std::move(v))) {}
    Variant(Array a) : v_(std::make_shared<Array>(std::move(a))) {}

    static Variant Null() { return Variant(NullValue{}); }
    static Variant Missing() { return Variant(ErrorValue{DISP_E_PARAMNOTFOUND}); }
    // A by-reference argument: reads and writes go to *target.
    static Variant ByRef(Variant* target);

    // Kind of the value (a by-reference variant reports its target's kind).
    VarType type() const;
    bool isByRef() const { return std::holds_alternative<Variant*>(v_); }
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNull() const { return type() == VarType::Null; }
    bool isMissing() const;
    bool isObject() const { return type() == VarType::Object; }
    bool isArray() const { return type() == VarType::Array; }
    bool isString() const { return type() == VarType::String; }
    bool isNumeric() const;  // Integer, Long, Single, Double, Currency, Boolean? no: numbers only

    // The value itself, following a by-reference link.
    Variant& deref();
    const Variant& deref() const;

    // Assigns to the target when by-reference, else replaces this value.
    void assign(Variant v);

    // Raw access; the kind must match (no conversion). Use vb:: conversions
    // (CLng, CStr, ...) to convert.
    int16_t integer() const;
    int32_t lng() const;
    float single() const;
    double dbl() const;
    Currency currency() const;
    Date date() const;
    const std::string& str() const;
    bool boolean() const;
    const Ref<Object>& object() const;  // nullptr for Nothing
    int32_t error() const;
    const Array& array() const;
    Array& arrayMut();  // unshares first

    // Name of the kind as the run time's TypeName gives it ("Long", "String", ...).
    std::string typeName() const;

private:
    friend class Array;  // its release takes the arrays its elements hold
    using Storage = std::variant<std::monostate, NullValue, int16_t, int32_t, float, double, Currency, Date,
                                 std::string, bool, Ref<Object>, ErrorValue, std::shared_ptr<Array>, Variant*>;
    Storage v_;
};

// Out of the class body: std::vector<Variant>::size needs the complete Variant
// (libstdc++ subtracts element pointers), and Variant needs Array declared first.
inline size_t Array::size() const { return data_.size(); }

}  // namespace com

// Object is complete wherever Variant is used.
#include "com/object.h"

namespace com {
// Nothing: an Object variant holding no object.
inline Variant Nothing() { return Variant(Ref<Object>()); }
// True when an optional argument was passed (it is not Missing).
inline bool Given(const Variant& v) { return !v.deref().isMissing(); }
}  // namespace com
