#include "core/stored_rows.h"

#include <cstdio>

#include "core/Module1_core.h"
#include "vb/convert.h"

namespace core {

namespace {

std::string Digits(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

// A value with its kind, so that no two different values read the same.
std::string Tagged(const com::Variant& value) {
    const com::Variant& v = value.deref();
    std::string text;
    switch (v.type()) {
        case com::VarType::Empty:
        case com::VarType::Null: break;
        case com::VarType::Single: text = Digits(v.single()); break;
        case com::VarType::Double: text = Digits(v.dbl()); break;
        case com::VarType::Date: text = Digits(v.date().value); break;
        case com::VarType::String: text = v.str(); break;
        default: text = vb::CStr(v); break;
    }
    return v.typeName() + ":" + text;
}

}  // namespace

StoredRows ReadStored(ado::Connection& conn, const RowQueries& queries, const com::Variant& key) {
    StoredRows values;
    for (size_t q = 0; q < queries.size(); ++q) {
        com::Ref<ado::Recordset> rs = conn.Query(queries[q], {key});
        if (q == 0 && rs->Eof()) return {};
        for (; !rs->Eof(); rs->MoveNext()) {
            // Each row starts with the query it came from.
            values.push_back("row:" + std::to_string(q));
            for (int c = 0; c < rs->FieldCount(); ++c) values.push_back(Tagged(rs->Value(c)));
        }
        rs->Close();
    }
    return values;
}

void ReadTogether(const std::function<void(ado::Connection&)>& work) {
    com::Ref<ado::Connection> conn;
    Module1::OpenConnection(conn);
    // A transaction that only reads ends the same way whatever happens.
    const auto end = [&] {
        try {
            conn->RollbackTrans();
        } catch (const com::Error&) {
            // It never began: the work's error, if any, is the one that matters.
        }
        Module1::CloseConnection(conn);
    };
    try {
        conn->BeginTrans();
        work(*conn);
    } catch (...) {
        end();
        throw;
    }
    end();
}

StoredNow CompareStored(ado::Connection& conn, const RowQueries& queries, const com::Variant& key,
                        const StoredRows& opened) {
    const StoredRows now = ReadStored(conn, queries, key);
    if (now.empty()) return StoredNow::Gone;
    return now == opened ? StoredNow::Same : StoredNow::Changed;
}

}  // namespace core
