/*
 * Builds the statements and reads a row for every code list of RefRecord, using the differences
 * each RefTable records.
 */
#include "records/cls_Ref.h"

#include "records/mdl_Biz.h"
#include "vb/convert.h"

namespace oq {

std::string RefSelectMeSql(const RefTable& t) { return std::string("SELECT * FROM ") + t.table + " WHERE Codigo = ?"; }

std::string RefSelectAllSql(const RefTable& t) { return std::string("SELECT * FROM ") + t.table + " ORDER BY Codigo"; }

std::string RefSelectActiveSql(const RefTable& t) {
    // A list without the flag has no active subset: every code, ordered by code.
    if (!t.hasActivo) return RefSelectAllSql(t);
    return std::string("SELECT * FROM ") + t.table + " WHERE Activo = ? ORDER BY Codigo";
}

void LoadRefRow(const RefTable& t, ado::Recordset& rs, std::string& codigo, std::string& designacao, bool* activo,
                std::string* observacoes) {
    codigo = vb::CStr(rs.Value("Codigo"));
    com::Variant d = rs.Value("Designacao");
    designacao = d.isNull() && t.nullDesignacaoIsEmpty ? std::string() : vb::CStr(d);
    // activo and observacoes are null for lists without the flag, so those columns are never asked
    // for.
    if (activo) *activo = vb::CBool(rs.Value("Activo"));
    if (observacoes) {
        com::Variant o = rs.Value("Observacoes");
        *observacoes = o.isNull() ? std::string() : vb::CStr(o);
    }
}

// Each code-list object takes its own connection from the settings, never the shared gConn.
void OpenRefConnection(com::Ref<ado::Connection>& conn) { mdl_Biz::OpenConnection(conn); }

void CloseRefConnection(com::Ref<ado::Connection>& conn) { mdl_Biz::CloseConnection(conn); }

}  // namespace oq
