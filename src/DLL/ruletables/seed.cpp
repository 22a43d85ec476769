// The reference and rule rows of the delivered database, from the one rule
// source. The database maker calls this once, inside its transaction.
#include <utility>

#include "ruletables/rule_source.h"

namespace ruletables {

namespace {

// Reference tables and the code lists that fill them. The customer
// references (Tbl_P_RefCliente) are the customers' own and start empty.
const std::pair<const char*, Domain> kReferenceTables[] = {
    {"Tbl_A_ZonaTaxacao", Domain::ZonaTaxacao},
    {"Tbl_B_Produto", Domain::Produto},
    {"Tbl_E_Velocidade", Domain::Velocidade},
    {"Tbl_F_Formato", Domain::Formato},
    {"Tbl_H_Descontos", Domain::Descontos},
    {"Tbl_I_ServicosEspeciais", Domain::ServicosEspeciais},
    {"Tbl_K_EntregaSampling", Domain::EntregaSampling},
    {"Tbl_N_AmbitoDistribuicao", Domain::AmbitoDistribuicao},
    {"Tbl_Q_Conteudo", Domain::Conteudo},
    {"Tbl_PreTratamento", Domain::PreTratamento},
};

}  // namespace

void SeedReferenceAndRuleTables(ado::Connection& conn) {
    // Table and column names below are this file's own constants; every
    // value is bound.
    for (const auto& [table, domain] : kReferenceTables) {
        const std::string sql =
            std::string("INSERT INTO ") + table + " (Codigo, Designacao, Activo, Observacoes) VALUES (?, ?, ?, ?)";
        for (const CodeRow& row : Codes(domain))
            conn.Execute(sql, {row.code, row.designation, row.active, std::string()});
    }

    for (const Rule& rule : Rules()) {
        if (rule.listed) {
            conn.Execute(
                "INSERT INTO tbl_Validacao (CodValidacao, Cod_Produto, C_Escalao_Min, C_Escalao_Max, Activo) "
                "VALUES (?, ?, ?, ?, ?)",
                {rule.id, rule.product, rule.min, rule.max, rule.active});
        }
        for (const KindInfo& kind : Kinds()) {
            const std::string sql =
                std::string("INSERT INTO ") + kind.table + " (CodValidacao, " + kind.column + ") VALUES (?, ?)";
            for (const std::string& code : rule.of(kind.kind)) conn.Execute(sql, {rule.id, code});
        }
        for (const std::string& code : ContentsOf(rule))
            conn.Execute("INSERT INTO tbl_Val_Conteudo (CodValidacao, CodConteudo) VALUES (?, ?)", {rule.id, code});
    }
}

}  // namespace ruletables
