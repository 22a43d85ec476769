// The summary report's benchmark database: 50 customers, 10,000 guides over
// five years (2022 to 2026), 100,000 lines and 150,000 special services,
// written straight into SQLite. Shared by the report benchmarks; the number
// of guides and of years can be chosen (the years end with kYear).
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench::report_data {

constexpr int kCustomers = 50;
constexpr int kGuides = 10000;
constexpr int kLinesPerGuide = 10;  // 100,000 lines
constexpr int kYears = 5;           // 2022 to 2026: about 20,000 lines a year
constexpr int kYear = 2026;

// Runs one statement that returns no rows. On any error it prints the statement and the message to
// stderr and ends the process with status 1, so seeding stops at the first failure.
inline void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        std::exit(1);
    }
}

// Holds one prepared statement for the scope and finalizes it on destruction. run steps once, then
// resets so the statement can run again; sqlite3_reset keeps earlier bindings, so each call only
// rebinds what changes.
struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Stmt() { sqlite3_finalize(st); }
    void run() {
        sqlite3_step(st);
        sqlite3_reset(st);
    }
};

// Customers with one contract each, the code lists the report joins, and the
// guides with their lines and special services, spread evenly over the years.
inline void Seed(sqlite3* db, int guides = kGuides, int years = kYears) {
    // One transaction around the whole seed, so all rows go in with a single commit rather than
    // one per insert.
    Exec(db, "BEGIN");
    const char* tables[] = {"Tbl_A_ZonaTaxacao", "Tbl_B_Produto", "Tbl_E_Velocidade", "Tbl_F_Formato",
                            "Tbl_N_AmbitoDistribuicao", "Tbl_I_ServicosEspeciais"};
    // Each code list gets codes '1' to '9', which covers every code the lines draw below with 1 +
    // (g + n) % 9.
    for (const char* t : tables) {
        for (int i = 1; i <= 9; ++i) {
            const std::string sql = std::string("INSERT INTO ") + t + " (Codigo, Designacao, Activo) VALUES ('" +
                                    std::to_string(i) + "', 'Designacao " + std::to_string(i) + "', 1)";
            Exec(db, sql.c_str());
        }
    }
    Stmt cli(db, "INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente) VALUES (?, ?, ?, 0)");
    Stmt con(db,
             "INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, bActivo, "
             "dDataActividade) VALUES (?, ?, 'C', 0, 1, '2022-01-01 00:00:00')");
    // Customer c gets Cod_Cliente 1000 + c and contract 100 + c; the guides rebuild both codes
    // from c the same way, so they match.
    for (int c = 1; c <= kCustomers; ++c) {
        sqlite3_bind_int(cli.st, 1, c);
        sqlite3_bind_int(cli.st, 2, 1000 + c);
        const std::string name = "Cliente " + std::to_string(c);
        sqlite3_bind_text(cli.st, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        cli.run();
        sqlite3_bind_int(con.st, 1, c);
        sqlite3_bind_int(con.st, 2, 100 + c);
        con.run();
    }
    Stmt cab(db,
             "INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Id_Req_Anual, Cod_Cliente, Cod_Contrato, CodigoTerceiro, D_Req, "
             "Pagamento, Credenciado, N_Credencial, Recolhido, Situacao, Ficheiro, Observacoes, N_Req2, nCompromisso) "
             "VALUES (?, ?, ?, ?, ?, '0', ?, 0, 0, '0', 0, '', '', '', ?, '')");
    Stmt lin(db,
             "INSERT INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, "
             "E_Velocidade, F_Formato, G_Pre_Tratamento, H_Descontos, K_Entrega_Sampling, L_TaxEsp_Semana, "
             "M_TaxEsp_Quantidade, N_Ambito_Distrib, CodigoCampanha, O_Divisao_Remetente, Q_Conteudo, P_RefCliente) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, '0', '0', 0, 0, ?, 'CAMP', '1', '5', 'REF')");
    Stmt svc(db, "INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) VALUES (?, ?, ?, ?)");
    // Indexed by customer id from 1 to kCustomers, with slot 0 unused. It counts each customer's
    // guides, so Id_Req_Anual and N_Req2 run 1, 2, 3… per customer.
    std::vector<int> perCustomer(kCustomers + 1, 0);
    int services = 0;
    for (int g = 1; g <= guides; ++g) {
        // 7 and 50 share no factor, so every 50 consecutive guides use each customer once; g = 1
        // gives customer 8, g = 8 gives customer 7.
        const int c = 1 + (g * 7) % kCustomers;
        // For example, g = 12 with five years gives year 2024, month 1 + (12 / 5) % 12 = 3 and day
        // 13. Days stop at 28, so every month's date is valid.
        const int year = kYear - (g % years);
        const int month = 1 + (g / years) % 12, day = 1 + g % 28;
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d 00:00:00", year, month, day);
        ++perCustomer[c];
        sqlite3_bind_int(cab.st, 1, g);
        sqlite3_bind_int(cab.st, 2, c);
        sqlite3_bind_int(cab.st, 3, perCustomer[c]);
        sqlite3_bind_int(cab.st, 4, 1000 + c);
        sqlite3_bind_int(cab.st, 5, 100 + c);
        sqlite3_bind_text(cab.st, 6, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(cab.st, 7, perCustomer[c]);
        cab.run();
        for (int n = 1; n <= kLinesPerGuide; ++n) {
            // One code for five columns, cycling through 1 to 9 as g + n grows, always inside the
            // seeded lists.
            const std::string k = std::to_string(1 + (g + n) % 9);
            sqlite3_bind_int(lin.st, 1, g);
            sqlite3_bind_int(lin.st, 2, n);
            // These are the zone, product, speed, format and distribution-scope columns.
            for (int col : {3, 4, 7, 8, 9}) sqlite3_bind_text(lin.st, col, k.c_str(), -1, SQLITE_TRANSIENT);
            // C_Escalao runs 20 to 200 over a guide's lines; D_Quantidade runs 1 to 100 with g.
            sqlite3_bind_int(lin.st, 5, 20 * n);
            sqlite3_bind_int(lin.st, 6, g % 100 + 1);
            lin.run();
            // Three services on every other line: 150,000 in all.
            if (n % 2 == 0) {
                for (int s = 1; s <= 3; ++s) {
                    const std::string sc = std::to_string(s), value = std::to_string(150 * s + n);
                    sqlite3_bind_int(svc.st, 1, g);
                    sqlite3_bind_int(svc.st, 2, n);
                    sqlite3_bind_text(svc.st, 3, sc.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(svc.st, 4, value.c_str(), -1, SQLITE_TRANSIENT);
                    svc.run();
                    ++services;
                }
            }
        }
    }
    Exec(db, "COMMIT");
    // Lines are computed as guides times kLinesPerGuide; services are the count actually inserted.
    std::printf("Database: %d customers, %d guides over %d years, %d lines, %d special services\n", kCustomers,
                guides, years, guides * kLinesPerGuide, services);
}

}  // namespace bench::report_data
