// The library's classes and the exported functions of a self-registering
// component server.
#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "records/cls_Guia_Cabecalho.h"
#include "records/cls_Guia_Linha.h"
#include "records/cls_Guia_SEspecial.h"

namespace {

template <class T>
com::ClassInfo Class(const char* name) {
    return com::ClassInfo{T::CLSID, std::string("Orvane_Quillar.") + name,
                          [] { return com::Ref<com::Object>(com::MakeRef<T>()); }};
}

const std::vector<com::ClassInfo>& Classes() {
    static const std::vector<com::ClassInfo> classes = {
        Class<cls_Guia_Cabecalho>("cls_Guia_Cabecalho"),
        Class<cls_Guia_Linha>("cls_Guia_Linha"),
        Class<cls_Guia_SEspecial>("cls_Guia_SEspecial"),
    };
    return classes;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t DllRegisterServer() {
    return com::server::Register(Classes(), com::server::LibraryPathOf(reinterpret_cast<const void*>(&Classes)));
}

__attribute__((visibility("default"))) int32_t DllUnregisterServer() { return com::server::Unregister(Classes()); }

__attribute__((visibility("default"))) int32_t DllGetClassObject(const char* clsid, com::Object** factory) {
    return com::server::GetClassObject(Classes(), clsid, factory);
}

__attribute__((visibility("default"))) int32_t DllCanUnloadNow() { return com::server::CanUnloadNow(); }
}
