// Reference-counted objects, run-time errors and calls by member name.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "com/ref.h"
#include "com/variant.h"

namespace com {

// ---------------------------------------------------------------- errors

inline constexpr int32_t vbObjectError = static_cast<int32_t>(0x80040000);

// A run-time error: number, description and source, as Err carries them,
// and the data source's own code for it (as ADO's Error.NativeError): the
// SQLite result code of a database error, 0 when the error has none. The
// code travels with every copy of the error, so that what a database error
// says of the database is decided by the code wherever it is caught
// (ado::CauseOf), never by its wording.
class Error : public std::exception {
public:
    Error(int32_t number, std::string description, std::string source = {}, int32_t nativeError = 0);
    int32_t number() const { return number_; }
    const std::string& description() const { return description_; }
    const std::string& source() const { return source_; }
    int32_t nativeError() const { return nativeError_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    int32_t number_;
    std::string description_;
    std::string source_;
    int32_t nativeError_;
};

// How deep late-bound calls may nest, and arrays within arrays be written
// out, far beyond any real nesting: deeper, the run time raises error 28
// (out of stack space), which the caller handles as any other, instead of
// overflowing the stack.
inline constexpr int kMostNested = 200;

// Standard run-time error numbers the system relies on.
namespace err {
inline constexpr int32_t InvalidCall = 5;         // invalid procedure call or argument
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t OutOfMemory = 7;
inline constexpr int32_t OutOfStackSpace = 28;  // see kMostNested
inline constexpr int32_t SubscriptOutOfRange = 9;
inline constexpr int32_t TypeMismatch = 13;
inline constexpr int32_t FileNotFound = 53;
inline constexpr int32_t ObjectNotSet = 91;
inline constexpr int32_t InvalidUseOfNull = 94;
inline constexpr int32_t CantCreateObject = 429;
inline constexpr int32_t NoSuchMember = 438;
inline constexpr int32_t ArgNotOptional = 449;
inline constexpr int32_t WrongArgCount = 450;
}  // namespace err

// The run time's own text for a standard error number (Portuguese).
std::string ErrorText(int32_t number);

// Raises a run-time error; an empty description takes the standard text.
[[noreturn]] void Raise(int32_t number, std::string description = {}, std::string source = {});

// ---------------------------------------------------------------- objects

enum class CallKind {
    Get,  // property get or method call whose value is used
    Let,  // property let (value assignment); the value is the last argument
    Set,  // property set (object assignment); the value is the last argument
};

using Args = std::vector<Variant>;  // by-reference arguments are Variant::ByRef

class DispatchTable;

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void AddRef() noexcept { ++refs_; }
    void Release() noexcept {
        if (--refs_ == 0) Destroy(this);
    }
    int RefCount() const noexcept { return refs_; }

    // Name of the class, as TypeName gives it.
    virtual std::string_view ClassName() const = 0;

    // Interface by its identifier; nullptr when not supported.
    virtual void* QueryInterface(std::string_view iid);

    // Late binding: calls member `name` (case-insensitive) of this object.
    // Get with more arguments than the member takes applies the rest to the
    // default member of the member's result (rs.Fields(0) = rs.Fields.Item(0)).
    virtual Variant Invoke(std::string_view name, CallKind kind, Args& args);

    // Name of the default member (Item of a collection, Value of a field), or empty.
    virtual std::string_view DefaultMember() const { return {}; }

    // Number of live objects in the process (for DllCanUnloadNow).
    static long LiveObjects();

protected:
    // The members reachable by name; nullptr when the class has none.
    virtual const DispatchTable* Table() const { return nullptr; }

private:
    // Deletes an object whose last reference went (see object.cpp).
    static void Destroy(Object* o) noexcept;
    std::atomic<int> refs_{0};
    Object* later_ = nullptr;  // the next object whose deletion waits in this thread
};

// Interface lookup: Ref<I> from any object, through QueryInterface when I
// carries an IID, else through the C++ type. Raises 13 when not supported.
// A variant that holds Nothing raises 91; a null Ref (Nothing passed where
// a member takes an object or Nothing) gives a null Ref.
template <class I>
Ref<I> QueryRef(const Ref<Object>& o);
template <class I>
Ref<I> QueryRef(const Variant& v);

// Convenience for late-bound calls from C++ (arguments by value).
Variant CallByName(const Variant& obj, std::string_view name, CallKind kind, Args args = {});
inline Variant Get(const Variant& obj, std::string_view name, Args args = {}) {
    return CallByName(obj, name, CallKind::Get, std::move(args));
}

// ---------------------------------------------------------------- dispatch

struct Member {
    std::string name;
    std::function<Variant(Object&, Args&)> get;         // property get or method
    std::function<void(Object&, Args&, Variant&)> let;  // property let
    std::function<void(Object&, Args&, Variant&)> set;  // property set (objects)
    // Parameters of `get`: -1 when unknown (free-form members take what they
    // are given). A property read with more arguments than it takes passes
    // them on to its value's default member.
    int params = -1;
    bool property = false;
};

class DispatchTable {
public:
    const Member* Find(std::string_view name) const;
    const std::vector<Member>& members() const { return members_; }
    Member& Add(std::string_view name);  // finds or appends

private:
    std::vector<Member> members_;
    std::unordered_map<std::string, size_t> index_;
};

std::string LowerAscii(std::string_view s);

}  // namespace com

#include "com/dispatch_impl.h"
