/*
 * Implements the array and variant value types. Array keeps its bounds and one flat element vector
 * with the first dimension varying fastest: offset turns indices into a position, every at
 * overload goes through it, and RedimPreserve resizes the tail. Variant keeps one std::variant; a
 * by-reference value holds a pointer to another Variant, and deref, assign, type and every typed
 * accessor follow that link first. Accessors raise TypeMismatch on a wrong kind instead of
 * converting. Arrays sit behind shared_ptr and are copied only when arrayMut finds them shared.
 */
#include "com/variant.h"

#include "com/object.h"

namespace com {

// ---------------------------------------------------------------- Array

Array::Array(std::vector<Bound> bounds) : bounds_(std::move(bounds)) {
    // No dimensions gives no elements; otherwise the element count is the product of the counts,
    // so bounds {0,3},{1,4} give 12 and any count of 0 gives none.
    size_t n = bounds_.empty() ? 0 : 1;
    for (const Bound& b : bounds_) {
        // A negative count is refused before the cast, which would otherwise turn it into a huge
        // size_t.
        if (b.count < 0) Raise(err::SubscriptOutOfRange);
        n *= static_cast<size_t>(b.count);
    }
    data_.resize(n);
}

// Null pointers are skipped, and each element moved from is left holding an empty shared_ptr, so
// its own destruction later releases nothing nested.
void Array::TakeArrays(std::vector<Variant>& values, std::vector<std::shared_ptr<Array>>& taken) {
    for (Variant& v : values)
        if (auto* held = std::get_if<std::shared_ptr<Array>>(&v.v_); held && *held) taken.push_back(std::move(*held));
}

Array::~Array() {
    // A script may nest arrays as deep as it likes (a = Array(a), or
    // a = Array(a, a), over and over). Released element by element, each
    // level would take a frame of the stack, and a deep enough nesting would
    // overflow it. Instead the arrays this one holds are taken out of it and
    // let go here one after another: an array that nothing else holds any
    // more has the arrays it holds taken out in turn before it goes, so that
    // no release reaches a nested array of its own.
    std::vector<std::shared_ptr<Array>> taken;
    TakeArrays(data_, taken);
    while (!taken.empty()) {
        std::shared_ptr<Array> next = std::move(taken.back());
        taken.pop_back();
        // With use_count 1, `next` is the last holder, so its elements are emptied before it is
        // destroyed at the end of this pass, and its own ~Array then finds no arrays to release.
        // An array still held elsewhere only loses this one reference.
        if (next.use_count() == 1) TakeArrays(next->data_, taken);
    }
}

Array Array::FromList(std::vector<Variant> values) {
    // The constructor first makes values.size() empty elements, which the moved vector then
    // replaces; an empty list gives count 0 and UBound -1.
    Array a({Bound{0, static_cast<int32_t>(values.size())}});
    a.data_ = std::move(values);
    return a;
}

const Array::Bound& Array::bound(int dim) const {
    if (dim < 1 || dim > dims()) Raise(err::SubscriptOutOfRange);
    return bounds_[static_cast<size_t>(dim - 1)];
}

// Column-major: the first dimension has stride 1. For bounds {1,3},{0,2} and indices (2,1): i = 1
// and off = 1, then stride is 3, i = 1 and off = 4. The difference is taken in int64 so that an
// index near the int32 limits cannot overflow.
size_t Array::offset(const std::vector<int32_t>& idx) const {
    if (idx.size() != bounds_.size()) Raise(err::SubscriptOutOfRange);
    size_t off = 0;
    size_t stride = 1;
    for (size_t d = 0; d < bounds_.size(); ++d) {
        int64_t i = static_cast<int64_t>(idx[d]) - bounds_[d].lower;
        if (i < 0 || i >= bounds_[d].count) Raise(err::SubscriptOutOfRange);
        off += static_cast<size_t>(i) * stride;
        stride *= static_cast<size_t>(bounds_[d].count);
    }
    return off;
}

Variant& Array::at(const std::vector<int32_t>& idx) { return data_[offset(idx)]; }
const Variant& Array::at(const std::vector<int32_t>& idx) const { return data_[offset(idx)]; }
// These build an index vector of one or two entries, so at(i) on a two-dimensional array raises
// SubscriptOutOfRange.
Variant& Array::at(int32_t i) { return at(std::vector<int32_t>{i}); }
const Variant& Array::at(int32_t i) const { return at(std::vector<int32_t>{i}); }
Variant& Array::at(int32_t i, int32_t j) { return at(std::vector<int32_t>{i, j}); }
const Variant& Array::at(int32_t i, int32_t j) const { return at(std::vector<int32_t>{i, j}); }

void Array::RedimPreserve(int32_t newUpper) {
    if (bounds_.empty()) Raise(err::SubscriptOutOfRange);
    Bound& last = bounds_.back();
    // A newUpper of lower - 1 gives 0 elements; anything lower raises.
    int32_t count = newUpper - last.lower + 1;
    if (count < 0) Raise(err::SubscriptOutOfRange);
    // The last dimension varies slowest, so its elements sit at the end.
    size_t inner = data_.size() / (last.count ? static_cast<size_t>(last.count) : 1);
    // With the last count at 0 the data is empty, so the size of one slice cannot come from a
    // division and is rebuilt from the other counts.
    if (last.count == 0) {
        inner = 1;
        for (size_t d = 0; d + 1 < bounds_.size(); ++d) inner *= static_cast<size_t>(bounds_[d].count);
    }
    last.count = count;
    // For bounds {0,3},{0,2} (6 elements, inner 3), RedimPreserve(4) gives count 5 and 15
    // elements, and the first 6 keep their positions. Shrinking drops whole slices from the end.
    data_.resize(inner * static_cast<size_t>(count));
}

// ---------------------------------------------------------------- Variant

Variant Variant::ByRef(Variant* target) {
    Variant v;
    // A by-reference value never points at another by-reference value.
    while (target->isByRef()) target = std::get<Variant*>(target->v_);
    v.v_ = target;
    return v;
}

Variant& Variant::deref() { return isByRef() ? *std::get<Variant*>(v_) : *this; }
const Variant& Variant::deref() const { return isByRef() ? *std::get<Variant*>(v_) : *this; }

// A by-reference argument is copied out to its value, so the target receives a value and never a
// link.
void Variant::assign(Variant v) {
    Variant& target = deref();
    if (v.isByRef()) {
        Variant copy = v.deref();
        target.v_ = std::move(copy.v_);
    } else {
        target.v_ = std::move(v.v_);
    }
}

VarType Variant::type() const {
    const Variant& d = deref();
    // The cases follow the order of the Storage alternatives, which is not the numbering of
    // VarType: Boolean is alternative 9 but VarType 11. Any other index, including the valueless
    // state, reports Empty.
    switch (d.v_.index()) {
        case 0: return VarType::Empty;
        case 1: return VarType::Null;
        case 2: return VarType::Integer;
        case 3: return VarType::Long;
        case 4: return VarType::Single;
        case 5: return VarType::Double;
        case 6: return VarType::Currency;
        case 7: return VarType::Date;
        case 8: return VarType::String;
        case 9: return VarType::Boolean;
        case 10: return VarType::Object;
        case 11: return VarType::Error;
        case 12: return VarType::Array;
        default: return VarType::Empty;
    }
}

bool Variant::isMissing() const {
    const Variant& d = deref();
    // Only the DISP_E_PARAMNOTFOUND code marks a missing argument; any other error code is an
    // ordinary Error value.
    return std::holds_alternative<ErrorValue>(d.v_) && std::get<ErrorValue>(d.v_).code == DISP_E_PARAMNOTFOUND;
}

bool Variant::isNumeric() const {
    switch (type()) {
        case VarType::Integer:
        case VarType::Long:
        case VarType::Single:
        case VarType::Double:
        // Boolean and Date count as non-numeric.
        case VarType::Currency: return true;
        default: return false;
    }
}

namespace {
template <class T>
const T& As(const Variant& self, const auto& storage) {
    // The alternative must match exactly, so asking a Long for integer() raises and is never
    // narrowed.
    if (!std::holds_alternative<T>(storage)) Raise(err::TypeMismatch);
    return std::get<T>(storage);
}
}  // namespace

int16_t Variant::integer() const { return As<int16_t>(*this, deref().v_); }
int32_t Variant::lng() const { return As<int32_t>(*this, deref().v_); }
float Variant::single() const { return As<float>(*this, deref().v_); }
double Variant::dbl() const { return As<double>(*this, deref().v_); }
Currency Variant::currency() const { return As<Currency>(*this, deref().v_); }
Date Variant::date() const { return As<Date>(*this, deref().v_); }
const std::string& Variant::str() const { return As<std::string>(*this, deref().v_); }
bool Variant::boolean() const { return As<bool>(*this, deref().v_); }
const Ref<Object>& Variant::object() const { return As<Ref<Object>>(*this, deref().v_); }
int32_t Variant::error() const { return As<ErrorValue>(*this, deref().v_).code; }
const Array& Variant::array() const { return *As<std::shared_ptr<Array>>(*this, deref().v_); }

Array& Variant::arrayMut() {
    Variant& d = deref();
    // As returns a const reference; d is non-const, so casting the const away is sound. If a = b
    // share one array (use_count 2), a gets its own copy and b keeps the original.
    auto& p = const_cast<std::shared_ptr<Array>&>(As<std::shared_ptr<Array>>(d, d.v_));
    if (p.use_count() > 1) p = std::make_shared<Array>(*p);
    return *p;
}

std::string Variant::typeName() const {
    switch (type()) {
        case VarType::Empty: return "Empty";
        case VarType::Null: return "Null";
        case VarType::Integer: return "Integer";
        case VarType::Long: return "Long";
        case VarType::Single: return "Single";
        case VarType::Double: return "Double";
        case VarType::Currency: return "Currency";
        case VarType::Date: return "Date";
        case VarType::String: return "String";
        case VarType::Boolean: return "Boolean";
        case VarType::Error: return "Error";
        // The elements are always Variant, so every array is named "Variant()".
        case VarType::Array: return "Variant()";
        case VarType::Object: {
            const Ref<Object>& o = object();
            // An Object holding an empty Ref is named "Nothing".
            return o ? std::string(o->ClassName()) : "Nothing";
        }
    }
    // Reached only by a VarType value outside the enumerators listed.
    return "Unknown";
}

}  // namespace com
