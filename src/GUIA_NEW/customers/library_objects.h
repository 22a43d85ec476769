// The library's record objects, created by class id and used through their
// interfaces.
#pragma once

#include "Orvane_Quillar.h"
#include "com/registry.h"

namespace customers {

// A new object of the class `clsid` through interface I; raises 429 when the
// library's classes are not registered.
template <class I>
com::Ref<I> NewObject(const char* clsid) {
    return com::QueryRef<I>(com::CreateObject(clsid));
}

inline com::Ref<_cls_Cliente> NewCliente() { return NewObject<_cls_Cliente>(Orvane_Quillar::CLSID_cls_Cliente); }
inline com::Ref<_cls_Guia_Cabecalho> NewGuia() {
    return NewObject<_cls_Guia_Cabecalho>(Orvane_Quillar::CLSID_cls_Guia_Cabecalho);
}

// The text the user sees for a run-time error: "Erro <number>: <description>".
inline std::string ErrorLine(const com::Error& e) {
    return "Erro " + std::to_string(e.number()) + ": " + e.description();
}

}  // namespace customers
