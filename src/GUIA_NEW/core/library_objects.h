// Creating the library's objects from the program: early-bound by class id
// through their interfaces, and the guide service by its ProgID. Tests put a
// fake guide service in place by ProgID through SetCreator, without touching
// the class registry.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QString>

#include "Orvane_Quillar.h"
#include "com/object.h"
#include "com/registry.h"
#include "core/qt_text.h"

namespace core {

inline constexpr const char* kFacadeProgId = "Orvane_Quillar.cls_ValProdutosA";

// Creates by ProgID or class id: the creator set for that name, else the
// class registry (com::CreateObject; raises 429 when the library's classes
// are not registered).
com::Ref<com::Object> CreateObject(std::string_view progidOrClsid);

using Creator = std::function<com::Ref<com::Object>()>;
// Puts (or, with an empty creator, takes away) a creator for one name.
void SetCreator(const std::string& progidOrClsid, Creator create);

// An object of the library, by class id, through its interface.
template <class I>
com::Ref<I> New(const char* clsid) {
    return com::QueryRef<I>(CreateObject(clsid));
}

inline com::Ref<_cls_Cliente> NewCliente() { return New<_cls_Cliente>(Orvane_Quillar::CLSID_cls_Cliente); }
inline com::Ref<_cls_Guia_Cabecalho> NewGuia() {
    return New<_cls_Guia_Cabecalho>(Orvane_Quillar::CLSID_cls_Guia_Cabecalho);
}

// The text of a recordset value: "" for Null and Empty.
QString Texto(const com::Variant& v);

// The text the user sees for a run-time error: "Erro <number>: <description>".
inline std::string ErrorLine(const com::Error& e) {
    return "Erro " + std::to_string(e.number()) + ": " + e.description();
}

}  // namespace core
