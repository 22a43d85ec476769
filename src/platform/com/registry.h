// Class registry: classes are creatable by class id and by ProgID.
//
// A server library lists its classes (ClassInfo) and exports
// DllRegisterServer, DllUnregisterServer, DllGetClassObject and
// DllCanUnloadNow, built with the helpers below. DllRegisterServer records
// class id, ProgID and the library's path in the per-user registry file;
// CreateObject finds the entry there, loads the library and asks it for the
// class factory.
//
// Registry file: $QUILLAROS_REGISTRY when set, else
// $XDG_DATA_HOME/quillaros/classes.reg (~/.local/share/quillaros/classes.reg).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "com/object.h"

namespace com {

struct ClassInfo {
    std::string clsid;   // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    std::string progid;  // "Library.Class"
    std::function<Ref<Object>()> create;
};

// The class factory a server hands out for one class.
class ClassFactory : public Object {
public:
    explicit ClassFactory(ClassInfo info) : info_(std::move(info)) {}
    std::string_view ClassName() const override { return "ClassFactory"; }
    Ref<Object> CreateInstance() { return info_.create(); }
    const ClassInfo& info() const { return info_; }

private:
    ClassInfo info_;
};

// HRESULT-like results of the exported functions.
inline constexpr int32_t S_OK = 0;
inline constexpr int32_t S_FALSE = 1;
inline constexpr int32_t CLASS_E_CLASSNOTAVAILABLE = static_cast<int32_t>(0x80040111);
inline constexpr int32_t SELFREG_E_CLASS = static_cast<int32_t>(0x80040201);

std::string RegistryPath();

struct RegistryEntry {
    std::string clsid;
    std::string progid;
    std::string library;
};
std::vector<RegistryEntry> ReadRegistry();

// Server side: helpers for the exported functions.
namespace server {
int32_t Register(const std::vector<ClassInfo>& classes, const std::string& libraryPath);
int32_t Unregister(const std::vector<ClassInfo>& classes);
int32_t GetClassObject(const std::vector<ClassInfo>& classes, const char* clsid, Object** factory);
int32_t CanUnloadNow();
// Path of the shared library that holds the given address (dladdr).
std::string LibraryPathOf(const void* address);
}  // namespace server

// Client side: creates by ProgID ("Orvane_Quillar.cls_Guia") or by class id
// ("{...}"), loading the registered library. Raises 429 when the class is not
// registered or cannot be created.
Ref<Object> CreateObject(std::string_view progidOrClsid);

}  // namespace com

// Signatures of the exported functions of a server library.
extern "C" {
using DllGetClassObjectFn = int32_t (*)(const char* clsid, com::Object** factory);
}
