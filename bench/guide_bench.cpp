// Saving and loading a guide of 500 lines with 2 special services each,
// through the library's classes, beside the same work done with plain SQLite
// statements: the rows inserted in one transaction, and the rows read back
// in the shape the guide reads them (the header, its lines, then each line's
// services, in one read transaction), every value copied out. A load is
// timed as the guide form opens a guide: nothing holds the database open
// before it, so it opens the database, reads the guide in one read
// transaction and keeps the guide (and with it the database) until the form
// closes, untimed; the plain side opens its own connection with the same
// page cache the same way. Prints the medians, and the medians of the ratios
// of the turns, against the targets.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "records/cls_Guia_Cabecalho.h"
#include "records/cls_Guia_Linha.h"
#include "records/mdl_Biz.h"
#include "records/schema.h"
#include "vb/datetime.h"
#include "bench_util.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 500;
constexpr int kRuns = 15;
constexpr int kLoadRuns = 45;


com::Ref<_cls_Guia_Cabecalho> BuildGuide(int32_t nreq) {
    auto g = com::MakeRef<cls_Guia_Cabecalho>();
    g->vNReq = nreq;
    g->vNReq2 = nreq;
    g->vNIDReqAnual = nreq;
    g->iId_Cliente = 1;
    g->vCodCliente = "1001";
    g->vCodContrato = "55";
    g->vObservacoes = "Guia de ensaio";
    for (int i = 1; i <= kLines; ++i) {
        std::string divisao = "1";
        auto line = g->AddLinha(static_cast<int16_t>(i), "01", "C01", 150, 10, "1", "2", "0", "0", "0", 0, 0, "0",
                                divisao, "", "05", "REF", com::Variant(true));
        com::Variant no(false);
        line->AddSEspecial("11", com::Variant(int32_t(150)), com::Variant(true), no);
        line->AddSEspecial("12", com::Variant(int32_t(2500)), com::Variant(true), no);
    }
    return g;
}

void PlainInsert(sqlite3* db, int32_t nreq) {
    auto exec = [&](const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
    exec("BEGIN");
    sqlite3_stmt *cab, *lin, *svc;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Cod_Cliente, Cod_Contrato, CodigoTerceiro, D_Req, "
                       "Pagamento, Credenciado, N_Credencial, Recolhido, Situacao, Ficheiro, Observacoes, N_Req2, "
                       "Id_Req_Anual, nCompromisso) VALUES (?, 1, 1001, 55, '0', '2026-01-01 00:00:00', 0, 0, '0', "
                       "0, '', '', 'Guia de ensaio', ?, ?, '')",
                       -1, &cab, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, "
                       "E_Velocidade, F_Formato, G_Pre_Tratamento, H_Descontos, K_Entrega_Sampling, L_TaxEsp_Semana, "
                       "M_TaxEsp_Quantidade, N_Ambito_Distrib, CodigoCampanha, O_Divisao_Remetente, Q_Conteudo, "
                       "P_RefCliente) VALUES (?, ?, '01', 'C01', 150, 10, '1', '2', 0, '0', '0', 0, 0, '0', '', '1', "
                       "'5', 'REF')",
                       -1, &lin, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) "
                       "VALUES (?, ?, ?, ?)",
                       -1, &svc, nullptr);
    sqlite3_bind_int(cab, 1, nreq);
    sqlite3_bind_int(cab, 2, nreq);
    sqlite3_bind_int(cab, 3, nreq);
    sqlite3_step(cab);
    for (int i = 1; i <= kLines; ++i) {
        sqlite3_reset(lin);
        sqlite3_bind_int(lin, 1, nreq);
        sqlite3_bind_int(lin, 2, i);
        sqlite3_step(lin);
        for (const char* code : {"11", "12"}) {
            sqlite3_reset(svc);
            sqlite3_bind_int(svc, 1, nreq);
            sqlite3_bind_int(svc, 2, i);
            sqlite3_bind_text(svc, 3, code, -1, SQLITE_STATIC);
            sqlite3_bind_text(svc, 4, "150", -1, SQLITE_STATIC);
            sqlite3_step(svc);
        }
    }
    sqlite3_finalize(cab);
    sqlite3_finalize(lin);
    sqlite3_finalize(svc);
    exec("COMMIT");
}

// A value read from a column, kept as the plain reader would keep it.
struct PlainValue {
    int type = SQLITE_NULL;
    sqlite3_int64 whole = 0;
    double number = 0;
    std::string text;
};
using PlainRow = std::vector<PlainValue>;

void ReadRow(sqlite3_stmt* st, PlainRow& row) {
    const int n = sqlite3_column_count(st);
    row.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        PlainValue& v = row[static_cast<size_t>(i)];
        v.type = sqlite3_column_type(st, i);
        switch (v.type) {
            case SQLITE_INTEGER: v.whole = sqlite3_column_int64(st, i); break;
            case SQLITE_FLOAT: v.number = sqlite3_column_double(st, i); break;
            case SQLITE_NULL: break;
            default:
                v.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                              static_cast<size_t>(sqlite3_column_bytes(st, i)));
        }
    }
}

// The guide's rows read with prepared statements in the library's shape: one
// query for the header, one for the lines, one for the services of all the
// lines (by line, then code), each service given to the line of its number,
// all in one read transaction.
// Returns the number of lines read.
size_t PlainLoad(sqlite3* db, int32_t nreq) {
    sqlite3_stmt *cab, *lin, *svc;
    sqlite3_prepare_v2(db, "SELECT * FROM Tbl_Cab WHERE N_Req = ?", -1, &cab, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM Tbl_Linha WHERE N_Req = ? ORDER BY N_Linha", -1, &lin, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT N_Linha, CodigoServicoEspecial, Valor FROM Tbl_Linha_ServicoEspecial "
                       "WHERE N_Req = ? ORDER BY N_Linha, CodigoServicoEspecial",
                       -1, &svc, nullptr);
    struct Line {
        PlainRow values;
        std::vector<PlainRow> services;
    };
    PlainRow header;
    std::vector<Line> lines;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);  // one state of the database, as the library reads it
    sqlite3_bind_int(cab, 1, nreq);
    if (sqlite3_step(cab) == SQLITE_ROW) ReadRow(cab, header);
    sqlite3_bind_int(lin, 1, nreq);
    while (sqlite3_step(lin) == SQLITE_ROW) {
        lines.emplace_back();
        ReadRow(lin, lines.back().values);
    }
    sqlite3_bind_int(svc, 1, nreq);
    size_t at = 0;
    while (sqlite3_step(svc) == SQLITE_ROW) {
        const sqlite3_int64 number = sqlite3_column_int64(svc, 0);
        while (at < lines.size() && lines[at].values[1].whole < number) ++at;
        if (at == lines.size()) break;
        if (lines[at].values[1].whole != number) continue;
        lines[at].services.emplace_back();
        ReadRow(svc, lines[at].services.back());
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(cab);
    sqlite3_finalize(lin);
    sqlite3_finalize(svc);
    return lines.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_guide",
                                         "usage: bench_guide\n"
                                         "Saves and loads a guide of 500 lines with 2 special services each through the\nlibrary, beside the same rows in plain SQLite, and prints the medians against the targets.\n"))
        return *status;
    bench::DataFolder folder("quillar-bench");
    const std::string db = folder.db();

    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    sqlite3_busy_timeout(raw, 5000);
    // The library and plain SQLite take turns, run by run, saving guides 1,
    // 2, ... and 1001, 1002, ..., then loading and reading the library's
    // guides, so that whatever else the machine does weighs on both alike.
    // The guides to save are built before (one more for the untimed round).
    std::vector<com::Ref<_cls_Guia_Cabecalho>> guides;
    for (int i = 1; i <= kRuns + 1; ++i) guides.push_back(BuildGuide(i));
    int saved = 0, plainSaved = 0;
    bench::Turns saves = bench::Alternate(
        kRuns, [&] { guides[static_cast<size_t>(saved++)]->DoSave(); },
        [&] { PlainInsert(raw, 1000 + ++plainSaved); });
    // Nothing holds the database open from here on, as when the clerk opens
    // a guide from the list.
    guides.clear();
    sqlite3_close(raw);
    int loaded = 0, read = 0;
    com::Ref<cls_Guia_Cabecalho> open;  // the guide the form shows
    sqlite3* plain = nullptr;            // the plain side's connection, the same
    const auto release = [&] {
        open.reset();
        if (plain) sqlite3_close(plain);
        plain = nullptr;
    };
    bench::Turns loads = bench::Alternate(
        kLoadRuns,
        [&] {
            // The guide form's opening: one connection and read transaction
            // around the guide's load (core::ReadTogether).
            com::Ref<ado::Connection> conn;
            mdl_Biz::OpenConnection(conn);
            conn->BeginTrans();
            open = com::MakeRef<cls_Guia_Cabecalho>();
            open->SelectMe(1 + loaded++ % saved);
            conn->RollbackTrans();
            conn->Close();
            if (open->mColLinha->Count() != kLines) std::abort();
        },
        [&] {
            sqlite3_open_v2(db.c_str(), &plain, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(plain, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
            if (PlainLoad(plain, 1 + read++ % saved) != kLines) std::abort();
        },
        release);
    release();

    const double s = saves.medianA(), l = loads.medianA();
    std::printf("Guide of %d lines with 2 special services each, median of %d runs (loads: %d), in turns\n", kLines,
                kRuns, kLoadRuns);
    std::printf("  %-34s %8.2f ms   target < 50 ms      %s\n", "save (DoSave)", s, s < 50 ? "ok" : "MISSED");
    std::printf("  %-34s %8.2f ms   target < 30 ms      %s\n", "load (SelectMe)", l, l < 30 ? "ok" : "MISSED");
    std::printf("  %-34s %8.2f ms\n", "plain SQLite insert, one transaction", saves.medianB());
    bench::PrintRatio("save / plain insert", saves.ratio(), 3.0);
    std::printf("  %-34s %8.2f ms\n", "plain SQLite read, same queries", loads.medianB());
    bench::PrintRatio("load / plain read", loads.ratio(), 2.0);
    return 0;
}
