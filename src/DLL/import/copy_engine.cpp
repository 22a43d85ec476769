// The copy engine of the import: one procedure for every source layout,
// driven by the layout's table copies (copy_maps.cpp).
//
// Every copy runs inside one transaction on the live database: the five data
// tables are emptied, the source's rows copied in, and the whole is committed
// at the end or rolled back on any failure, so a failed import leaves the
// live data exactly as it was. Every value is bound to its statement, and
// only text that can be real text is stored, its control characters as the
// clerk's boxes show them (StorableText): a source table whose columns are
// not those its layout holds, or a text that is not text, is damage of the
// file, and the whole import is refused.
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "com/hooks.h"
#include "import/cls_Importacao.h"
#include "records/cls_Cliente.h"
#include "records/mdl_Biz.h"
#include "validation/library_log.h"
#include "vb/convert.h"
#include "vb/datetime.h"
#include "vb/strings.h"

using oq::importacao::Kind;
using oq::importacao::Layout;
using oq::importacao::SourceColumn;
using oq::importacao::TableCopy;
using oq::importacao::TargetColumn;

namespace {

constexpr int vbInformation = 64;

void SetProgress(const com::Ref<com::Object>& prgBar, int16_t value) {
    if (prgBar) com::CallByName(com::Variant(prgBar), "Value", com::CallKind::Let, {com::Variant(value)});
}

bool Has(const TableCopy& table, Kind kind) {
    for (const TargetColumn& c : table.columns)
        if (c.kind == kind) return true;
    return false;
}

const TargetColumn& ColumnOf(const TableCopy& table, Kind kind) {
    for (const TargetColumn& c : table.columns)
        if (c.kind == kind) return c;
    com::Raise(com::err::InvalidCall);
}

// The tables an import filled anew are measured for the query planner at
// once, on a sample of a few hundred rows of each index (milliseconds), so
// the report and the lists plan their reads by what was imported. The data
// are in whatever happens here: a failure only leaves the measuring to the
// closing of a connection.
void MeasureForThePlanner(ado::Connection& target) {
    try {
        target.Execute("PRAGMA analysis_limit = 400");
        for (const char* table : {"Tbl_Cliente", "Tbl_Contrato", "Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial"})
            target.Execute(std::string("ANALYZE ") + table);
    } catch (const std::exception&) {
    }
}

}  // namespace

// What a copy remembers from row to row.
struct cls_Importacao::CopyState {
    int64_t nextCustomerId = 1;  // the oldest layout's new ids: 1, 3, 5, ...
    int32_t customerId = 0;      // the customer looked up for the current row
    int32_t contracts = 0;       // its contracts at the lookup
    int32_t nReq2 = 0;           // the current guide's number within its customer and contract
    int32_t year = 0;            // the annual numbering: the year of the previous guide
    int64_t annual = 0;          // and the next number in that year
};

com::Variant cls_Importacao::CopyProcedure(const Layout& layout, const std::string& Caminho,
                                           const std::string& Ficheiro, const com::Ref<com::Object>& prgBar) {
    com::Ref<ado::Connection> source, target;
    bool inTransaction = false;
    try {
        if (!VerificaFicheiroOrigem(Caminho, Ficheiro)) return com::Variant(false);
        AbreLigacao(Caminho + "/" + Ficheiro, "", source);
        AbreLigacao("", mdl_Biz::gConnString(), target);
        target->BeginTrans();
        inTransaction = true;
        DeleteDadosDestino(*target);
        if (layout.deactivateE03) {
            // Product E03 and its rules go out of use with these layouts.
            target->Execute("UPDATE Tbl_B_Produto SET Activo = ? WHERE Codigo = ?", {false, "E03"});
            target->Execute("UPDATE tbl_Validacao SET Activo = ? WHERE Cod_Produto = ?", {false, "E03"});
        }
        CopyState state;
        for (const TableCopy& table : layout.tables) {
            CopyTable(layout, table, source, *target, state);
            SetProgress(prgBar, table.progress);
        }
        target->CommitTrans();
        inTransaction = false;
        MeasureForThePlanner(*target);
        FechaLigacao(source);
        FechaLigacao(target);
        return com::Variant(true);
    } catch (...) {
        // A fault of the live database (another program holding it, a file
        // that cannot be written, a full disk, a damaged file) is no fault
        // of the source: it is told by its cause. Only the live database's
        // errors carry SQLite's code; the source is read by the Jet reader.
        // Its technical text goes to the library's log: the clerk reads the
        // cause's sentence, or that the file cannot be imported.
        ado::Cause cause = ado::Cause::None;
        try {
            throw;
        } catch (const com::Error& e) {
            cause = ado::CauseOf(e);
            validation::WriteLibraryLog("ImportaDados-Erro " + std::to_string(e.number()) + ": " + e.description());
        } catch (const std::exception& e) {
            validation::WriteLibraryLog(std::string("ImportaDados-Erro: ") + e.what());
        } catch (...) {
            validation::WriteLibraryLog("ImportaDados-Erro: erro desconhecido");
        }
        for (int16_t value : {int16_t{20}, int16_t{10}, int16_t{0}}) {
            try {
                SetProgress(prgBar, value);
            } catch (...) {
                // The rollback below matters more than the progress bar.
            }
        }
        if (inTransaction) {
            try {
                target->RollbackTrans();
            } catch (...) {
                // Closing the connection below rolls back what is left.
            }
        }
        FechaLigacao(source);
        FechaLigacao(target);
        // What stands under the live database's name is named as the
        // settings give it; an earlier version's file with its version,
        // when its tables tell it.
        const std::string live = ado::ConnectionStringValue(mdl_Biz::gConnString(), "Data Source");
        const std::optional<ado::FileVersions> versions =
            cause == ado::Cause::EarlierVersion ? FileVersionsOf(live) : std::nullopt;
        com::hooks::MsgBox(cause != ado::Cause::None ? ado::CauseText(cause, live, versions) : std::string(kMsgErro),
                           vbInformation, kTituloLibrary);
        return com::Variant(false);
    }
}

void cls_Importacao::CopyTable(const Layout& layout, const TableCopy& table, const com::Ref<ado::Connection>& source,
                               ado::Connection& target, CopyState& state) {
    if (!source) com::Raise(com::err::ObjectNotSet);
    if (Has(table, Kind::AnnualNumber)) {
        state.year = 0;
        state.annual = 0;
    }
    com::Ref<ado::Recordset> rs = ado::Recordset::New();
    rs->put_CursorType(ado::adOpenStatic);
    rs->put_LockType(ado::adLockReadOnly);
    rs->Open(std::string("SELECT * FROM  ") + table.source, source);
    // A source table must have every column its copy reads, rows or not,
    // each named and of the kind its layout's files hold: the values of a
    // column that is not would be taken for another's.
    if (rs->FieldCount() < static_cast<int>(table.reads.size()))
        com::Raise(ado::adErrItemNotFound,
                   "Item cannot be found in the collection corresponding to the requested name or ordinal.",
                   "ADODB.Fields");
    for (size_t i = 0; i < table.reads.size(); ++i) {
        const SourceColumn& c = table.reads[i];
        const int index = static_cast<int>(i);
        if (!vb::EqualsNoCase(rs->FieldName(index), c.name) ||
            rs->GetFields()->Item(com::Variant(int32_t{index}))->Type() != oq::importacao::AdoType(c.type))
            com::Raise(ado::E_FAIL,
                       "The source's table " + std::string(table.target) + " holds " + rs->FieldName(index) +
                           " where its layout holds " + c.name + ".",
                       "cls_Importacao");
    }

    const std::string insert = oq::importacao::InsertStatement(table);
    const bool counts = Has(table, Kind::NReq2);
    const bool looksUp = layout.oldest && Has(table, Kind::CustomerId);
    std::vector<com::Variant> values(table.columns.size());
    for (; !rs->Eof(); rs->MoveNext()) {
        if (counts) {
            const TargetColumn& c = ColumnOf(table, Kind::NReq2);
            state.nReq2 = CalculaNReq2(vb::CLng(rs->Value(c.position)), vb::CLng(rs->Value(c.position2)));
        }
        if (looksUp) {
            // The live customer with the row's customer code, as copied
            // earlier in this same transaction.
            com::Ref<_cls_Cliente> cliente = com::MakeRef<cls_Cliente>();
            cliente->SelectMeByCod_Cliente(vb::CLng(rs->Value(ColumnOf(table, Kind::CustomerId).position)));
            state.contracts = cliente->get_mColContrato() ? cliente->get_mColContrato()->Count() : 0;
            state.customerId = cliente->get_iId_Cliente();
        }
        for (size_t i = 0; i < table.columns.size(); ++i) {
            values[i] = ColumnValue(table.columns[i], *rs, state);
            if (!values[i].isString()) continue;
            std::optional<std::string> stored = oq::importacao::StorableText(values[i].str());
            if (!stored)
                com::Raise(ado::E_FAIL,
                           "The source's table " + std::string(table.target) + " holds a text that is not text in " +
                               table.columns[i].name + ".",
                           "cls_Importacao");
            if (*stored != values[i].str()) values[i] = com::Variant(std::move(*stored));
        }
        target.Execute(insert, values);
    }
    rs->Close();
}

com::Variant cls_Importacao::ColumnValue(const TargetColumn& column, ado::Recordset& row, CopyState& state) {
    switch (column.kind) {
        case Kind::Constant: return column.constant;
        case Kind::CustomerCounter: {
            const int64_t id = state.nextCustomerId;
            if (id > std::numeric_limits<int32_t>::max()) com::Raise(com::err::Overflow);
            state.nextCustomerId += 2;
            return com::Variant(static_cast<int32_t>(id));
        }
        case Kind::CustomerId: return com::Variant(state.customerId);
        case Kind::FirstContract: return com::Variant(state.contracts == 0);
        case Kind::Now: return com::Variant(vb::Now());
        case Kind::NReq2: return com::Variant(state.nReq2);
        case Kind::AnnualNumber: {
            // Guides in N_Req order, numbered within the calendar year of each
            // one's own date, over all customers; a change of year from one
            // guide to the next starts again at 1.
            const com::Variant date = row.Value(column.position);
            if (!date.isNull()) {
                const int year = vb::Year(vb::CDate(date));
                if (year != state.year) {
                    state.year = year;
                    state.annual = 1;
                }
            }
            if (state.annual > std::numeric_limits<int32_t>::max()) com::Raise(com::err::Overflow);
            return com::Variant(static_cast<int32_t>(state.annual++));
        }
        default: return oq::importacao::Convert(column.kind, row.Value(column.position));
    }
}

int32_t cls_Importacao::CalculaNReq2(int32_t codCliente, int32_t codContrato) {
    // On a connection of its own to the live database, which sees the guides
    // copied so far (one physical handle per file is shared).
    if (!rsMaxReq) rsMaxReq = ado::Recordset::New();
    com::Ref<ado::Connection> conn = ado::Connection::New();
    conn->Open(mdl_Biz::gConnString());
    rsMaxReq->put_CursorType(ado::adOpenStatic);
    rsMaxReq->put_LockType(ado::adLockReadOnly);
    rsMaxReq->Open("SELECT N_REQ2 FROM  TBL_CAB  WHERE Cod_Cliente = ? AND Cod_Contrato = ? ORDER BY N_REQ", conn,
                   {codCliente, codContrato});
    const int32_t count = rsMaxReq->RecordCount();
    rsMaxReq->Close();
    conn->Close();
    return count > 0 ? count + 1 : 1;
}
