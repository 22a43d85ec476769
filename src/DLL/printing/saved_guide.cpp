/*
 * Reads a saved guide from the database, groups each line's special services into rows, places the
 * lines on pages and builds each page's symbol data. The flow is ReadSavedGuide, then LayOutSaved
 * (ServiceRows per line, then PlaceLines), then SavedPageData. SavedPageData joins each page's
 * header, its rows used and the records of the lines that end on it. Every encoded field goes
 * through NamedField with the header or the line number as its place, so a value that does not fit
 * is reported by where it is and by field name. OpenRecordset closes each recordset when its scope
 * ends.
 */
#include "printing/saved_guide.h"

#include "com/object.h"
#include "printing/cod2d.h"
#include "vb/convert.h"
#include "vb/strings.h"
#include "printing/print_values.h"

namespace oq::printing {

using com::Variant;

namespace {

// The guide's header; its contract is the contract of its customer
// (Id_Cliente) with its contract code. D_Req_Jul is the last digit of the
// request's year and its day of the year in three digits.
const char* const kSqlHeader =
    "SELECT Tbl_Cab.N_Req, Tbl_Cab.CodigoTerceiro, Tbl_Cab.Cod_Cliente, Tbl_Cab.Cod_Contrato, "
    "Tbl_Contrato.Cod_Credencial, Tbl_Cliente.Nome, Tbl_Cliente.NContribuinte, Tbl_Cliente.Morada, "
    "Tbl_Cliente.Cod_Postal, Tbl_Cliente.Desig_Postal, Tbl_Cab.Observacoes, Tbl_Contrato.JPP_Credenciado, "
    "Tbl_Cab.Pagamento, Tbl_Cab.N_Credencial, "
    "substr(strftime('%Y', Tbl_Cab.D_Req), 4, 1) || strftime('%j', Tbl_Cab.D_Req) AS D_Req_Jul "
    "FROM Tbl_Cab INNER JOIN Tbl_Cliente ON Tbl_Cab.Cod_Cliente = Tbl_Cliente.Cod_Cliente "
    "INNER JOIN Tbl_Contrato ON Tbl_Contrato.Id_Cliente = Tbl_Cab.Id_Cliente "
    "AND Tbl_Contrato.Cod_Contrato = Tbl_Cab.Cod_Contrato "
    "WHERE Tbl_Cab.N_Req = ?";
// Both enums index these columns by position. The order the view returns its columns must match
// SavedLineColumn, because kLinNReq and kLinNLinha feed the services query.
const char* const kSqlLines = "SELECT * FROM Query_ParteVariavel WHERE N_Req = ?";
// The sort puts services of equal amounts next to each other. ServiceRows needs this because it
// only groups neighbouring services.
const char* const kSqlServices =
    "SELECT CodigoServicoEspecial, Valor FROM Tbl_Linha_ServicoEspecial WHERE N_Req = ? AND N_Linha = ? "
    "ORDER BY CAST(Valor AS REAL), CodigoServicoEspecial";

// A recordset opened static and read-only, closed when it goes.
class OpenRecordset {
public:
    OpenRecordset(const com::Ref<ado::Connection>& conn, const std::string& sql, std::vector<Variant> params)
        : rs_(ado::Recordset::New()) {
        rs_->put_CursorType(ado::adOpenStatic);
        rs_->put_LockType(ado::adLockReadOnly);
        rs_->Open(sql, conn, std::move(params));
    }
    // Closes only an open recordset. Errors are swallowed because this can run while another error
    // is already leaving the scope.
    ~OpenRecordset() {
        try {
            if (rs_->State() != 0) rs_->Close();
        } catch (...) {
        }
    }
    ado::Recordset* operator->() const { return rs_.get(); }

private:
    com::Ref<ado::Recordset> rs_;
};

}  // namespace

std::string SavedLine::Text(int column) const { return vb::CStr(columns.at(static_cast<size_t>(column))); }

std::string SavedLine::Format() const {
    // Text raises 94 when the product or format is Null.
    return Text(kLinProduto) == "C07" && Text(kLinFormato) == "07" ? std::string("01") : Text(kLinFormato);
}

SavedGuide ReadSavedGuide(const com::Ref<ado::Connection>& conn, int32_t nReq, bool withHeader) {
    SavedGuide g;
    g.nReq = nReq;
    if (withHeader) {
        OpenRecordset rs(conn, kSqlHeader, {nReq});
        // Only the first row is read. When there is none, header stays empty, and CheckGuide
        // rejects that.
        if (!rs->Eof())
            for (int c = 0; c < rs->FieldCount(); ++c) g.header.push_back(rs->Value(c));
    }
    OpenRecordset lines(conn, kSqlLines, {nReq});
    const int columns = lines->FieldCount();
    for (; !lines->Eof(); lines->MoveNext()) {
        SavedLine l;
        for (int c = 0; c < columns; ++c) l.columns.push_back(lines->Value(c));
        // Each line's services are fetched with the N_Req and N_Linha values of that line's own
        // row.
        OpenRecordset services(conn, kSqlServices, {l.columns.at(kLinNReq), l.columns.at(kLinNLinha)});
        for (; !services->Eof(); services->MoveNext()) l.services.push_back({services->Value(0), services->Value(1)});
        g.lines.push_back(std::move(l));
    }
    return g;
}

std::vector<std::vector<size_t>> ServiceRows(const std::vector<SavedService>& services) {
    std::vector<std::vector<size_t>> rows;
    double rowValue = 0;
    bool rowAmount = false;
    for (size_t i = 0; i < services.size(); ++i) {
        const bool amount = HasAmount(services[i].value);
        const double value = vb::CDbl(services[i].value.deref());
        // A service joins the last row only when that row holds fewer than three, has the same
        // with/without-amount kind, and, for amounts, has an equal value. For example, [none,
        // none, 50, 50, 50, 50, 80] gives rows {0,1}, {2,3,4}, {5}, {6}.
        const bool fits = !rows.empty() && rows.back().size() < 3 && rowAmount == amount && (!amount || value == rowValue);
        if (!fits) rows.push_back({});
        rows.back().push_back(i);
        rowAmount = amount;
        rowValue = value;
    }
    return rows;
}

std::string PreTreatmentMark(const std::string& product, const std::string& zone, const Variant& value) {
    static const char* const kNone[] = {"C10", "C11", "C20", "C30", "C36", "E01", "E04", "E05", "E06", "E07"};
    for (const char* p : kNone)
        if (product == p) return " ";
    // The checks run in order: the fixed list, then C01 in zones 04/05, then C02 outside zone 01.
    // Only after all three is the value looked at.
    if (product == "C01" && (zone == "04" || zone == "05")) return " ";
    if (product == "C02" && zone != "01") return " ";
    const Variant& v = value.deref();
    if (v.isNull() || v.isEmpty() || vb::Trim(vb::CStr(v)).empty()) return "2";
    return vb::CBool(v) ? "1" : "2";
}

SavedLayout LayOutSaved(const SavedGuide& g) {
    SavedLayout layout;
    std::vector<LineNeed> needs;
    for (const SavedLine& l : g.lines) {
        layout.rows.push_back(ServiceRows(l.services));
        // A line without services still takes one row. The flag marks lines with two or more
        // services, which the page plan treats differently at the page's end.
        const int32_t rows = std::max<int32_t>(1, static_cast<int32_t>(layout.rows.back().size()));
        needs.push_back({rows, l.services.size() >= 2});
    }
    layout.plan = PlaceLines(needs);
    return layout;
}

std::string SavedCod2DHeader(const std::vector<Variant>& h, int32_t page, int32_t total) {
    const std::string where = "Cabeçalho da guia";
    auto fill = [&](const char* name, const Variant& v, int width) {
        // ZeroFill raises when the value does not fit the width, and NamedField reports it with
        // where and name.
        return NamedField(where, name, [&] { return ZeroFill(v, width); });
    };
    const Variant& terceiro = h.at(kHdrCodTerceiro);
    const Variant& payment = h.at(kHdrPagamento);
    const Variant& jpp = h.at(kHdrJpp);
    std::string s = "CR01";
    s += fill("contrato", h.at(kHdrCodContrato), 12);
    s += fill("cliente", h.at(kHdrCodCliente), 9);
    // A Null third-party code is encoded as "0", padded to 8 digits.
    s += fill("código de terceiro", terceiro.isNull() ? Variant("0") : terceiro, 8);
    s += fill("data juliana", h.at(kHdrDReqJul), 4);
    s += fill("número da requisição", h.at(kHdrNReq), 4);
    s += NamedField(where, "página", [&] { return ZeroFill(std::to_string(page), 2); });
    s += NamedField(where, "total de páginas", [&] { return ZeroFill(std::to_string(total), 2); });
    // Pagamento 1 gives "SN" and 2 gives "NS" for the cash and deferred flags. Any other value or
    // Null gives "NN".
    s += Flag(!payment.isNull() && vb::CDbl(payment) == 1);
    s += Flag(!payment.isNull() && vb::CDbl(payment) == 2);
    s += Flag(!jpp.isNull() && vb::CBool(jpp));
    s += fill("credencial", h.at(kHdrNCredencial), 7);
    // Lengths: 4+12+9+8+4+4+2+2+3+7+15 = 70 characters.
    s += std::string(15, '0');
    return s;
}

std::string SavedCod2DServices(const SavedLine& line) {
    std::string s;
    const std::string where = "Linha " + vb::CStr(line.columns.at(kLinNLinha));
    for (const SavedService& sv : line.services)
        s += NamedField(where, "serviço especial", [&] { return Cod2DServEsp(sv.code, sv.value); });
    return s;
}

std::string SavedCod2DLine(const SavedLine& line, const std::string& services, int32_t count) {
    const std::string where = "Linha " + vb::CStr(line.columns.at(kLinNLinha));
    auto col = [&](int c) -> const Variant& { return line.columns.at(static_cast<size_t>(c)); };
    auto fill = [&](const char* name, const Variant& v, int width) {
        return NamedField(where, name, [&] { return ZeroFill(v, width); });
    };
    auto digit = [&](const char* name, const Variant& v) {
        return NamedField(where, name, [&] {
            // Null is rejected here with 94 before Digit sees it.
            if (v.isNull()) com::Raise(com::err::InvalidUseOfNull);
            return Digit(v);
        });
    };
    std::string s;
    // The fixed part is 2+3+6+7 + 6 single marks + 4 + 1 + 2 = 31 characters. The services then
    // add 9 each.
    s.reserve(31 + services.size());
    s += fill("zona de taxação", col(kLinZona), 2);
    s += fill("produto", col(kLinProduto), 3);
    s += fill("escalão de peso", col(kLinEscalao), 6);
    s += fill("quantidade", col(kLinQuantidade), 7);
    s += digit("velocidade", col(kLinVelocidade));
    s += digit("formato", Variant(line.Format()));
    s += NamedField(where, "pré-tratamento", [&] {
        return PreTreatmentMark(line.Text(kLinProduto), line.Text(kLinZona), col(kLinPreTratamento));
    });
    s += digit("desconto", col(kLinDescontos));
    s += digit("entrega sampling", col(kLinSampling));
    s += digit("semanas de taxa especial", col(kLinSemana));
    s += fill("quantidade de taxa especial", col(kLinTaxEspQuantidade), 4);
    s += digit("âmbito de distribuição", col(kLinAmbito));
    s += NamedField(where, "serviços especiais", [&] { return ZeroFill(std::to_string(count), 2); });
    s += services;
    return s;
}

std::vector<std::string> SavedPageData(const SavedGuide& g, const SavedLayout& layout) {
    const int32_t pages = layout.plan.pages;
    // Page and page total are encoded in two digits each, so 99 pages is the limit.
    if (pages > 99)
        com::Raise(com::err::InvalidCall, "A guia " + std::to_string(g.nReq) + " ocupa " + std::to_string(pages) +
                                              " páginas; o código de barras leva no máximo 99.");
    std::vector<std::string> records(static_cast<size_t>(pages));
    for (size_t i = 0; i < g.lines.size(); ++i) {
        const SavedLine& l = g.lines[i];
        // A line's record goes only on the page where its last row stands.
        records[static_cast<size_t>(layout.plan.lines[i].endPage - 1)] +=
            SavedCod2DLine(l, SavedCod2DServices(l), static_cast<int32_t>(l.services.size()));
    }
    std::vector<std::string> data;
    for (int32_t p = 1; p <= pages; ++p)
        data.push_back(SavedCod2DHeader(g.header, p, pages) +
                       ZeroFill(std::to_string(layout.plan.rowsUsed[static_cast<size_t>(p - 1)]), 2) +
                       records[static_cast<size_t>(p - 1)]);
    return data;
}

}  // namespace oq::printing
