// Saving and loading a guide of 500 lines with 2 special services each,
// through the library's classes, beside the same rows inserted with plain
// SQLite statements in one transaction. Prints medians against the targets.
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
#include "records/schema.h"
#include "vb/datetime.h"
#include "bench_util.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 500;
constexpr int kRuns = 15;

using bench::Median;
using bench::TimeMs;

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

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_guide",
                                         "usage: bench_guide\n"
                                         "Saves and loads a guide of 500 lines with 2 special services each through the\nlibrary, beside the same rows in plain SQLite, and prints the medians against the targets.\n"))
        return *status;
    bench::DataFolder folder("quillar-bench");
    const std::string db = folder.db();

    std::vector<double> save, load, plain;
    int32_t next = 1;
    for (int run = 0; run < kRuns; ++run) {
        auto g = BuildGuide(next);
        save.push_back(TimeMs([&] { g->DoSave(); }));
        const int32_t saved = next++;
        g.reset();
        load.push_back(TimeMs([&] {
            auto r = com::MakeRef<cls_Guia_Cabecalho>();
            r->SelectMe(saved);
            if (r->mColLinha->Count() != kLines) std::abort();
        }));
    }
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    sqlite3_busy_timeout(raw, 5000);
    for (int run = 0; run < kRuns; ++run) {
        const int32_t nreq = next++;
        plain.push_back(TimeMs([&] { PlainInsert(raw, nreq); }));
    }
    sqlite3_close(raw);

    const double s = Median(save), l = Median(load), p = Median(plain);
    std::printf("Guide of %d lines with 2 special services each, median of %d runs\n", kLines, kRuns);
    std::printf("  %-34s %8.2f ms   target < 50 ms      %s\n", "save (DoSave)", s, s < 50 ? "ok" : "MISSED");
    std::printf("  %-34s %8.2f ms   target < 30 ms      %s\n", "load (SelectMe)", l, l < 30 ? "ok" : "MISSED");
    std::printf("  %-34s %8.2f ms\n", "plain SQLite insert, one transaction", p);
    std::printf("  %-34s %8.2f x    target < 3 x        %s\n", "save / plain insert", s / p,
                s / p < 3 ? "ok" : "MISSED");
    return 0;
}
