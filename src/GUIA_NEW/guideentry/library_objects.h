// Creating the library's objects from the guide entry: early-bound by class
// id, and the guide service by its ProgID. Tests put a fake guide service in
// place by ProgID through SetCreator, without touching the class registry.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QString>

#include "Orvane_Quillar.h"
#include "com/object.h"
#include "com/registry.h"

namespace guideentry {

inline constexpr const char* kFacadeProgId = "Orvane_Quillar.cls_ValProdutosA";

// Creates by ProgID or class id: the creator set for that name, else the
// class registry (com::CreateObject).
com::Ref<com::Object> CreateObject(std::string_view progidOrClsid);

using Creator = std::function<com::Ref<com::Object>()>;
// Puts (or, with an empty creator, takes away) a creator for one name.
void SetCreator(const std::string& progidOrClsid, Creator create);

// An object of the library, by class id, through its interface.
template <class I>
com::Ref<I> New(const char* clsid) {
    return com::QueryRef<I>(CreateObject(clsid));
}

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// The text of a recordset value: "" for Null and Empty.
QString Texto(const com::Variant& v);

}  // namespace guideentry
