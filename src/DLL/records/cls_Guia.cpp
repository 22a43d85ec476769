#include "records/cls_Guia.h"

#include <algorithm>
#include <optional>

#include "interfaces/report_statements.h"
#include "records/mdl_Biz.h"
#include "records/record_util.h"
#include "vb/convert.h"
#include "vb/strings.h"

namespace {

using com::Ref;
using com::Variant;

// How many pages a grid's read goes over: a few, or many, once each (a
// year's guide lines).
enum class Pages { Few, Many };

// SQLite's own page cache, in KiB.
constexpr int64_t kSqlitePageCacheKiB = 2000;

// The page cache a read over many pages runs with: twice the memory the
// database's page cache holds when the read starts, at least SQLite's own
// 2 MiB and at most the database's 64 MiB. Every page a cache takes beyond
// what it holds is fresh memory, a page fault of some 12 microseconds on the
// machine this was measured on, where reading a page again from the
// system's file cache costs 3 to 5. The first report of a process on a file
// of ten years reads 8,000 pages (the same year alone, 900): with the cache
// free to grow to 64 MiB it took 1.5 to 1.9 times as long as that year
// alone, with 2 MiB 1.0 to 1.2 times. But a report read every time with
// 2 MiB reads its pages again and again (a year of 100,000 lines, 20,000
// reads of 1,800 pages) and took 1.2 times as long as with its pages kept.
// So the first report of a process reads with a small cache, and each report
// after it may double the cache, which keeps its pages, until it holds those
// the report reads. A sort keeps as much in memory as this size, so it grows
// alike.
int64_t ManyPagesCacheKiB(ado::Connection& conn) {
    return std::clamp<int64_t>(2 * ado::PageCacheHeldKiB(conn), kSqlitePageCacheKiB, ado::kPageCacheKiB);
}

// A grid recordset: it holds a connection of its own, which lasts as long as
// the recordset's holder keeps it. A read over many pages runs with the page
// cache of ManyPagesCacheKiB (the database's own size is restored after it).
Ref<ado::Recordset> OpenGrid(const std::string& sql, std::vector<Variant> params = {}, Pages pages = Pages::Few) {
    Ref<ado::Connection> conn;
    mdl_Biz::OpenConnection(conn);
    if (!conn) com::Raise(com::err::ObjectNotSet);
    Ref<ado::Recordset> rs = ado::Recordset::New();
    rs->putref_ActiveConnection(conn);
    rs->put_CursorLocation(ado::adUseServer);
    rs->put_CursorType(ado::adOpenKeyset);
    rs->put_LockType(ado::adLockOptimistic);
    rs->put_Property("IRowsetIdentity", Variant(true));
    rs->put_Source(sql);
    rs->SetParameters(std::move(params));
    std::optional<ado::PageCacheScope> cache;
    if (pages == Pages::Many) cache.emplace(*conn, ManyPagesCacheKiB(*conn));
    rs->Open();
    return rs;
}

Ref<ado::Recordset> RowsOrNothing(Ref<ado::Recordset> rs) {
    return rs->RecordCount() > 0 ? rs : Ref<ado::Recordset>();
}

using oq::TextOrEmpty;


}  // namespace

cls_Guia::cls_Guia() { mdl_Biz::OpenConnection(myConn); }

cls_Guia::~cls_Guia() { mdl_Biz::CloseConnection(myConn); }

Ref<ado::Recordset> cls_Guia::List(const std::string& sql, std::vector<Variant> params) {
    if (!myConn) com::Raise(com::err::ObjectNotSet);
    Ref<ado::Recordset> rs = ado::Recordset::New();
    rs->putref_ActiveConnection(myConn);
    rs->put_CursorType(ado::adOpenStatic);
    rs->put_LockType(ado::adLockReadOnly);
    rs->put_Source(sql);
    rs->SetParameters(std::move(params));
    rs->Open();
    return rs;
}

Ref<ado::Recordset> cls_Guia::getRSAno() {
    try {
        return RowsOrNothing(List(oq::report::kYearsSql));
    } catch (const std::exception&) {
        return {};
    }
}

Ref<ado::Recordset> cls_Guia::getRSClientes(std::string strAno) {
    try {
        oq::report::Statement s = oq::report::CustomersOf(strAno);
        return RowsOrNothing(List(s.sql, std::move(s.params)));
    } catch (const std::exception&) {
        return {};
    }
}

Ref<ado::Recordset> cls_Guia::getRSNomesClientes(std::string /*NCliente*/) {
    try {
        return RowsOrNothing(List(
            "SELECT Tbl_Cliente.Id_Cliente AS Id_Cliente, Tbl_Cliente.Cod_Cliente AS Cod_Cliente, "
            "Tbl_Cliente.Nome AS Nome FROM Tbl_Cliente"));
    } catch (const std::exception&) {
        return {};
    }
}

Ref<ado::Recordset> cls_Guia::getRSServEsp(int32_t& lngNReq, int32_t& lngNLinha) {
    try {
        oq::report::Statement s = oq::report::ServicesOf(lngNReq, lngNLinha, true);
        Ref<ado::Recordset> rs = OpenGrid(s.sql, std::move(s.params));
        if (rs->RecordCount() > 0) return rs;
        return getRSServEspEmpty();
    } catch (const std::exception&) {
        return {};
    }
}

Ref<ado::Recordset> cls_Guia::getRSServEspEmpty() {
    // One placeholder row, as long as any line has a special service.
    try {
        return RowsOrNothing(OpenGrid(oq::report::kServicesPlaceholderSql));
    } catch (const std::exception&) {
        return {};
    }
}

std::string cls_Guia::getRSServEspExport(int32_t lngNReq, int32_t lngNLinha, std::string strSep) {
    // Each service gives two fields, "code - designation" and the amount,
    // each followed by the separator; a line without services gives three
    // empty pairs.
    try {
        oq::report::Statement s = oq::report::ServicesOf(lngNReq, lngNLinha, false);
        Ref<ado::Recordset> rs = List(s.sql, std::move(s.params));
        std::string text;
        if (rs->RecordCount() > 0) {
            while (!rs->Eof()) {
                text += TextOrEmpty(rs->Value("CodigoServicoEspecial")) + " - " + TextOrEmpty(rs->Value("Designacao")) +
                        strSep + TextOrEmpty(rs->Value("Valor")) + strSep;
                rs->MoveNext();
            }
        } else {
            text = " " + strSep + " " + strSep + " " + strSep + " " + strSep + " " + strSep + " ";
        }
        if (rs->State() == ado::adStateOpen) rs->Close();
        return text;
    } catch (const std::exception&) {
        return {};
    }
}

Ref<ado::Recordset> cls_Guia::getRSGuia(std::string strAno, std::string strMes, std::string strCliente,
                                        std::string strOrder, Variant& erro) {
    try {
        oq::report::Statement s = oq::report::GuideLinesOf(strAno, strMes, strCliente, strOrder);
        Ref<ado::Recordset> rs = OpenGrid(s.sql, std::move(s.params), Pages::Many);
        if (rs->RecordCount() > 0) return rs;
        return getRSGuiaEmpty();
    } catch (const std::exception&) {
        erro.assign(Variant(int16_t{1}));
        return {};
    }
}

Ref<ado::Recordset> cls_Guia::getRSGuiaEmpty() {
    // One placeholder row, as long as there is any line at all. Fifteen
    // columns: no Doro and no CodigoCampanha.
    try {
        return RowsOrNothing(OpenGrid(
            "SELECT '0' AS Req1, '1' AS Req2, '' AS Req, '' AS N_linha, '' AS Data, '' AS Cliente, '' AS Nome, "
            "'' AS Contrato, '' AS Velocidade, '' AS Produto, '' AS Zona, '' AS Peso, '' AS Formato, '' AS Ambito, "
            "'' AS Quantidade WHERE EXISTS (SELECT 1 FROM Tbl_Linha)"));
    } catch (const std::exception&) {
        return {};
    }
}

std::string cls_Guia::Replace(std::string sIn, std::string sFind, std::string sReplace, Variant& nStart,
                              Variant& nCount, Variant& bCompare) {
    // Unlike the run time's Replace, the text before the start stays, and
    // the inserted text is never searched again.
    const int32_t start = nStart.isMissing() ? 1 : vb::CLng(nStart);
    const int32_t count = nCount.isMissing() ? -1 : vb::CLng(nCount);
    const int32_t method = bCompare.isMissing() ? 0 : vb::CLng(bCompare);
    if (sFind == sReplace || sFind.empty()) return sIn;
    if (method != 0 && method != 1) com::Raise(com::err::InvalidCall);
    const vb::Compare compare = method == 1 ? vb::Compare::Text : vb::Compare::Binary;
    const int64_t findLength = vb::Len(sFind);
    const int64_t replaceLength = vb::Len(sReplace);
    int64_t replaced = 0;
    int64_t p = vb::InStr(start, sIn, sFind, compare);
    while (p > 0) {
        ++replaced;
        sIn = vb::Left(sIn, p - 1) + sReplace + vb::Mid(sIn, p + findLength);
        if (count != -1 && replaced >= count) break;
        p = vb::InStr(p + replaceLength, sIn, sFind, compare);
    }
    return sIn;
}

const com::DispatchTable* cls_Guia::Table() const {
    using I = _cls_Guia;
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        .method("getRSAno", &I::getRSAno)
        .method("getRSClientes", &I::getRSClientes)
        .method("getRSNomesClientes", &I::getRSNomesClientes)
        .method("getRSServEsp", &I::getRSServEsp)
        .method("getRSServEspEmpty", &I::getRSServEspEmpty)
        .method("getRSServEspExport", &I::getRSServEspExport)
        .method("getRSGuia", &I::getRSGuia)
        .method("getRSGuiaEmpty", &I::getRSGuiaEmpty)
        .method("Replace", &I::Replace)
        .build();
    return &t;
}
