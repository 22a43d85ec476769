/*
 * Creators set by name are tried before the class registry, and a recordset value is read as Qt
 * text through the library's string conversion.
 */
#include "core/library_objects.h"

#include <map>

#include "vb/convert.h"

namespace core {

namespace {
// Built on first use, so SetCreator works from any file's static setup; std::less<> lets find take
// a string_view without a copy.
std::map<std::string, Creator, std::less<>>& creators() {
    static std::map<std::string, Creator, std::less<>> c;
    return c;
}
}  // namespace

com::Ref<com::Object> CreateObject(std::string_view progidOrClsid) {
    auto it = creators().find(com::LowerAscii(progidOrClsid));
    if (it != creators().end()) return it->second();
    return com::CreateObject(progidOrClsid);
}

void SetCreator(const std::string& progidOrClsid, Creator create) {
    // Names are lower-cased on both set and lookup, so a ProgID matches whatever its case.
    const std::string key = com::LowerAscii(progidOrClsid);
    if (create) creators()[key] = std::move(create);
    else creators().erase(key);
}

QString Texto(const com::Variant& v) {
    const com::Variant& d = v.deref();
    if (d.isNull() || d.isEmpty()) return QString();
    return Q(vb::CStr(d));
}

}  // namespace core
