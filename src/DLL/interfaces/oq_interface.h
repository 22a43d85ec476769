// Helpers for the library's interfaces: each public variable of a class is a
// property with a getter and a setter (an object member: getter and
// by-reference setter), declared in interface order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ado/ado.h"
#include "com/collection.h"
#include "com/object.h"

#define OQ_IPROP(Type, Name)          \
    virtual Type get_##Name() = 0;    \
    virtual void put_##Name(Type v) = 0;

#define OQ_IPROP_REF(Type, Name)      \
    virtual Type get_##Name() = 0;    \
    virtual void putref_##Name(Type v) = 0;

// Answers QueryInterface for the interface's own identifier.
#define OQ_INTERFACE(Name, Iid)                                                        \
    static constexpr const char* IID = Iid;                                           \
    void* QueryInterface(std::string_view iid) override {                             \
        return com::LowerAscii(iid) == com::LowerAscii(IID) ? static_cast<Name*>(this) \
                                                            : nullptr;                \
    }
