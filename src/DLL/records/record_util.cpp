/*
 * Helpers shared by the record classes: they open parameterised recordsets, read fields with
 * defaults, and convert values between Variants and the texts and choice numbers the records
 * store. Each function stands alone; CentsText and ContentsNumber only reshape text, while
 * OpenRecordset and FieldOr touch the database through ado.
 */
#include "records/record_util.h"

#include <cmath>
#include <cstdint>

#include "vb/convert.h"
#include "vb/strings.h"

namespace oq {

com::Ref<ado::Recordset> OpenRecordset(const com::Ref<ado::Connection>& conn, const std::string& sql,
                                       std::vector<com::Variant> params) {
    // A missing connection raises 91 before any recordset object is made.
    if (!conn) com::Raise(com::err::ObjectNotSet);
    com::Ref<ado::Recordset> rs = ado::Recordset::New();
    rs->putref_ActiveConnection(conn);
    rs->put_Source(sql);
    rs->put_CursorLocation(ado::adUseClient);
    rs->put_CursorType(ado::adOpenDynamic);
    rs->put_LockType(ado::adLockOptimistic);
    // Parameters are attached before Open so the statement runs with them bound.
    rs->SetParameters(std::move(params));
    rs->Open();
    return rs;
}

std::string ContentsNumber(const std::string& conteudo) {
    // Only two characters are taken and then trimmed, so " 5x" yields "5" and "5x" also yields
    // "5".
    std::string head = vb::Trim(vb::Left(conteudo, 2));
    size_t i = 0;
    while (i < head.size() && head[i] >= '0' && head[i] <= '9') ++i;
    if (i == 0) return "0";
    // At most two digits reach stol, so it cannot overflow; "05" gives 5 and then "5".
    return std::to_string(std::stol(head.substr(0, i)));
}

std::string CentsText(const com::Variant& amount) {
    const com::Variant& v = amount.deref();
    switch (v.type()) {
        case com::VarType::Null: com::Raise(com::err::InvalidUseOfNull);
        case com::VarType::String: {
            std::string t = vb::Trim(v.str());
            if (t.empty()) com::Raise(com::err::TypeMismatch);
            for (char c : t)
                if (c < '0' || c > '9') com::Raise(com::err::TypeMismatch);
            // Leading zeros are dropped: "007" gives "7", and "000" finds no other digit and gives
            // "0".
            size_t first = t.find_first_not_of('0');
            return first == std::string::npos ? "0" : t.substr(first);
        }
        case com::VarType::Integer:
        case com::VarType::Long:
        case com::VarType::Single:
        case com::VarType::Double:
        case com::VarType::Currency:
        case com::VarType::Empty: {
            double d = vb::CDbl(v);
            // 9e15 lies below 2^53, so every whole value that passes is exact as a double and
            // casts to long long without loss; 12.5 raises 13, 1234 gives "1234", -5 gives "-5".
            if (d != std::floor(d) || std::fabs(d) > 9e15) com::Raise(com::err::TypeMismatch);
            return std::to_string(static_cast<long long>(d));
        }
        default: com::Raise(com::err::TypeMismatch);
    }
}

com::Variant FieldOr(const com::Ref<ado::Recordset>& rs, const char* name, com::Variant fallback) {
    com::Variant v = rs->Value(name);
    // Only Null and the empty text fall back; zero, false and a text of blanks are returned as
    // read.
    if (v.isNull() || (v.isString() && v.str().empty())) return fallback;
    return v;
}

com::Ref<com::Collection> ListOf(com::Ref<com::Collection> list) {
    if (!list) com::Raise(com::err::ObjectNotSet);
    return list;
}

std::string TextOrEmpty(const com::Variant& v) { return v.isNull() ? std::string() : vb::CStr(v); }

int16_t ChoiceOf(const com::Variant& v) { return v.isNull() ? kNoChoice : vb::CInt(v); }

com::Variant ChoiceValue(int16_t choice) { return choice == kNoChoice ? com::Variant::Null() : com::Variant(choice); }

}  // namespace oq
