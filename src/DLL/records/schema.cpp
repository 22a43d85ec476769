#include "records/schema.h"

#include <cstdint>
#include <utility>

#include "ruletables/rule_source.h"

namespace oq {

namespace {

// Key columns are NOT NULL: keys are always assigned by the program.
const std::string kKey = "NOT NULL";

// A reference (code-list) table: Codigo, Designacao, Activo, Observacoes.
TableDef ReferenceTable(std::string name) {
    return {std::move(name),
            {{"Codigo", "TEXT", kKey}, {"Designacao", "TEXT", ""}, {"Activo", "YESNO", ""}, {"Observacoes", "TEXT", ""}},
            {"Codigo"}};
}

// A rule table: the rule's number and one code it admits.
TableDef RuleTable(std::string name, std::string codeColumn) {
    return {std::move(name), {{"CodValidacao", "LONG", ""}, {std::move(codeColumn), "TEXT", ""}}, {}};
}

std::vector<TableDef> BuildTables() {
    std::vector<TableDef> t;

    // Guide headers. The stored order is the one databases of earlier
    // versions have, which the import reads by position.
    t.push_back({"Tbl_Cab",
                 {
                     {"N_Req", "LONG", kKey},
                     {"Id_Cliente", "LONG", ""},
                     {"Id_Req_Anual", "LONG", ""},
                     {"Cod_Cliente", "LONG", ""},
                     {"Cod_Contrato", "LONG", ""},
                     {"CodigoTerceiro", "TEXT", ""},
                     {"N_Pag", "LONG", "DEFAULT 0"},
                     {"D_Req", "DATETIME", ""},
                     {"Pagamento", "SHORT", ""},
                     {"Credenciado", "YESNO", ""},
                     {"N_Credencial", "TEXT", ""},
                     {"Recolhido", "YESNO", ""},
                     {"Situacao", "TEXT", ""},
                     {"Ficheiro", "TEXT", ""},
                     {"Observacoes", "TEXT", ""},
                     {"N_Req2", "LONG", ""},
                     {"nCompromisso", "TEXT", "DEFAULT ''"},
                 },
                 {"N_Req"}});

    // Guide product lines; Q_Conteudo and P_RefCliente, which earlier
    // versions lack, come last. KM_Trivaxo has no default: a line that does
    // not give it reads back empty through Query_ParteVariavel.
    t.push_back({"Tbl_Linha",
                 {
                     {"N_Req", "LONG", kKey},
                     {"N_Linha", "SHORT", kKey},
                     {"A_Zona_Taxacao", "TEXT", ""},
                     {"B_Produto", "TEXT", ""},
                     {"C_Escalao", "LONG", ""},
                     {"D_Quantidade", "LONG", ""},
                     {"E_Velocidade", "TEXT", ""},
                     {"F_Formato", "TEXT", ""},
                     {"G_Pre_Tratamento", "SHORT", ""},
                     {"H_Descontos", "TEXT", ""},
                     {"I_Servicos_Especiais", "LONG", "DEFAULT 0"},
                     {"KM_Trivaxo", "LONG", ""},
                     {"K_Entrega_Sampling", "TEXT", ""},
                     {"L_TaxEsp_Semana", "SHORT", ""},
                     {"M_TaxEsp_Quantidade", "SHORT", ""},
                     {"N_Ambito_Distrib", "TEXT", ""},
                     {"LinhaContinuacao", "TEXT", ""},  // "0" / "1", written only by the import
                     {"CodigoCampanha", "TEXT", ""},
                     {"O_Divisao_Remetente", "TEXT", "DEFAULT '0'"},
                     {"Q_Conteudo", "TEXT", "DEFAULT ''"},
                     {"P_RefCliente", "TEXT", "DEFAULT ''"},
                 },
                 {"N_Req", "N_Linha"}});

    // Special services of a line; Valor is the amount in cents as digits.
    t.push_back({"Tbl_Linha_ServicoEspecial",
                 {
                     {"N_Req", "LONG", kKey},
                     {"N_Linha", "SHORT", kKey},
                     {"CodigoServicoEspecial", "TEXT", kKey},
                     {"Valor", "TEXT", ""},
                 },
                 {"N_Req", "N_Linha", "CodigoServicoEspecial"}});

    // Sending customers. The customer list takes positions 0, 1 and 2 as
    // identifier, code and name.
    t.push_back({"Tbl_Cliente",
                 {
                     {"Id_Cliente", "LONG", kKey},
                     {"Cod_Cliente", "LONG", ""},
                     {"Nome", "TEXT", ""},
                     {"iTipoCliente", "SHORT", ""},
                     {"Morada", "TEXT", ""},
                     {"Localidade", "TEXT", ""},
                     {"Cod_Postal", "TEXT", ""},
                     {"Desig_Postal", "TEXT", ""},
                     {"NContribuinte", "TEXT", ""},
                     {"Observacoes", "TEXT", ""},
                     {"IAcessoRede", "SHORT", "DEFAULT 0"},
                 },
                 {"Id_Cliente"}});

    // Contracts of a customer.
    t.push_back({"Tbl_Contrato",
                 {
                     {"Id_Cliente", "LONG", kKey},
                     {"Cod_Contrato", "LONG", kKey},
                     {"Designacao", "TEXT", ""},
                     {"Jpp_Credenciado", "YESNO", ""},
                     {"Cod_Credencial", "TEXT", ""},
                     {"Validacao", "TEXT", ""},
                     {"Descricao", "TEXT", ""},
                     {"bActivo", "YESNO", ""},
                     {"dDataActividade", "DATETIME", ""},
                 },
                 {"Id_Cliente", "Cod_Contrato"}});

    // Print parameters: one row, no key; every value is kept as text.
    t.push_back({"Tbl_Parametro",
                 {
                     {"Cod2DFonteSize", "TEXT", ""},
                     {"Cod2DRatio", "TEXT", ""},
                     {"Cod2DNColunas", "TEXT", ""},
                     {"Cod2DNLinhas", "TEXT", ""},
                     {"Cod2DErroLevel", "TEXT", ""},
                     {"Cod2DPDFMode", "TEXT", ""},
                     {"Cod2DTruncated", "TEXT", ""},
                     {"Cod2DApplyTilde", "TEXT", ""},
                     {"GuiaNVias", "TEXT", ""},
                     {"GuiaMargensTopo", "TEXT", ""},
                     {"GuiaMargensEsquerda", "TEXT", ""},
                     {"CodTerceiro", "TEXT", ""},
                 },
                 {}});

    // Factory values of the barcode settings, read by position (1 to 8).
    t.push_back({"TAB_CONFIG",
                 {
                     {"config_id", "LONG", kKey},
                     {"NColunas", "SHORT", ""},
                     {"NLinhas", "SHORT", ""},
                     {"ErroLevel", "SHORT", ""},
                     {"PDFMode", "TEXT", ""},
                     {"Ratio", "SHORT", ""},
                     {"FonteSize", "SHORT", ""},
                     {"Truncated", "TEXT", ""},
                     {"ApplyTilde", "TEXT", ""},
                 },
                 {"config_id"}});

    // Scratch copy of the lines of the guide being checked; no key.
    t.push_back({"Tbl_Temp_Val_Guia",
                 {
                     {"N_Req", "LONG", ""},
                     {"A_Zona_Taxacao", "TEXT", ""},
                     {"B_Produto", "TEXT", ""},
                     {"E_Velocidade", "TEXT", ""},
                     {"D_Quantidade", "LONG", ""},
                     {"N_Linha", "SHORT", ""},
                     {"O_Divisao_Remetente", "TEXT", ""},
                     {"Q_Conteudo", "TEXT", ""},
                     {"P_RefCliente", "TEXT", ""},
                     {"G_PreTratamento", "SHORT", ""},
                 },
                 {}});

    // Reference tables (code lists).
    for (const char* name : {"Tbl_A_ZonaTaxacao", "Tbl_B_Produto", "Tbl_E_Velocidade", "Tbl_F_Formato",
                             "Tbl_H_Descontos", "Tbl_I_ServicosEspeciais", "Tbl_K_EntregaSampling",
                             "Tbl_N_AmbitoDistribuicao"}) {
        t.push_back(ReferenceTable(name));
    }
    t.push_back({"Tbl_P_RefCliente", {{"Codigo", "TEXT", kKey}, {"Designacao", "TEXT", ""}}, {"Codigo"}});
    t.push_back(ReferenceTable("Tbl_Q_Conteudo"));
    t.push_back(ReferenceTable("Tbl_PreTratamento"));

    // Rule tables: one row per rule, and per rule the codes of each kind it admits.
    t.push_back({"tbl_Validacao",
                 {
                     {"CodValidacao", "LONG", kKey},
                     {"Cod_Produto", "TEXT", ""},
                     {"C_Escalao_Min", "LONG", ""},
                     {"C_Escalao_Max", "LONG", ""},
                     {"Activo", "YESNO", ""},
                 },
                 {"CodValidacao"}});
    t.push_back(RuleTable("tbl_Val_ZTaxacao", "CodZtaxacao"));
    t.push_back(RuleTable("tbl_Val_Velocidade", "CodVelocidade"));
    t.push_back(RuleTable("tbl_Val_Formato", "CodFormato"));
    t.push_back(RuleTable("tbl_Val_PreTratamento", "Pre_Tratamento"));
    t.push_back(RuleTable("tbl_Val_Desconto", "CodDesconto"));
    t.push_back(RuleTable("tbl_Val_AmbitoDist", "CodAmbitoDist"));
    t.push_back(RuleTable("tbl_Val_ServicoE", "CodServicoE"));
    t.push_back(RuleTable("tbl_Val_EntregaSampling", "CodEntregaSampling"));
    t.push_back(RuleTable("tbl_Val_Conteudo", "CodConteudo"));
    return t;
}

std::string Join(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& item : items) {
        if (!s.empty()) s += ", ";
        s += item;
    }
    return s;
}

std::string CreateTableSql(const TableDef& t) {
    std::string sql = "CREATE TABLE " + t.name + " (";
    bool first = true;
    for (const auto& c : t.columns) {
        sql += first ? "" : ", ";
        first = false;
        sql += c.name + " " + c.type;
        if (!c.extra.empty()) sql += " " + c.extra;
    }
    if (!t.primaryKey.empty()) sql += ", PRIMARY KEY (" + Join(t.primaryKey) + ")";
    return sql + ")";
}

// The lines of a guide as the printing path reads them: positions 0 to 16
// by position, Q_Conteudo and P_RefCliente by name; in line order.
const char* const kQueryParteVariavelSql =
    "CREATE VIEW Query_ParteVariavel AS SELECT "
    "A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, E_Velocidade, F_Formato, G_Pre_Tratamento, "
    "H_Descontos, KM_Trivaxo, K_Entrega_Sampling, L_TaxEsp_Semana, M_TaxEsp_Quantidade, N_Ambito_Distrib, "
    "N_Req, N_Linha, CodigoCampanha, O_Divisao_Remetente, Q_Conteudo, P_RefCliente "
    "FROM Tbl_Linha ORDER BY N_Req, N_Linha";

// The indexes beyond the keys: the guides' dates, which the summary report
// selects by year and month.
const char* const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS Idx_Tbl_Cab_D_Req ON Tbl_Cab (D_Req)",
};

}  // namespace

const std::vector<TableDef>& Tables() {
    static const std::vector<TableDef> tables = BuildTables();
    return tables;
}

std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    for (const auto& t : Tables()) names.push_back(t.name);
    return names;
}

void CreateSchema(ado::Connection& conn) {
    conn.BeginTrans();
    try {
        for (const auto& t : Tables()) conn.Execute(CreateTableSql(t));
        conn.Execute(kQueryParteVariavelSql);
        CreateIndexes(conn);
        conn.CommitTrans();
    } catch (...) {
        try {
            conn.RollbackTrans();
        } catch (...) {
            // The first error is the one worth reporting.
        }
        throw;
    }
}

void CreateIndexes(ado::Connection& conn) {
    for (const char* sql : kIndexes) conn.Execute(sql);
}

void InsertFactorySettings(ado::Connection& conn) {
    // Factory values of the PDF417 symbol printed on every guide page. The
    // symbol's right edge stands 261 mm from the page's left edge and its top
    // 2 mm below the top margin, inside the header frame; from 19 mm down lies
    // the accepting-office field and left of 145 mm the titles and the date,
    // so a symbol must stay under 17 mm high and 115 mm wide. A full page (12
    // lines with two special services each, 963 characters of data) encodes
    // in 24 data columns and 19 to 22 rows (22 when campaign codes and
    // customer references hold letters) at error level 5 (64 correction
    // codewords, the level recommended for that size); at font size 8
    // (0.21 mm modules) and ratio 3 (rows three modules high) it measures at
    // most 102 x 15 mm with its quiet zones. Rows 0 let the encoder size each
    // symbol to its page, so a page of few lines gets a short symbol. Text
    // mode ("T"): the data are digits and capitals, which byte compaction
    // would not fit in that space. Truncated and apply-tilde are off ("N").
    conn.Execute(
        "INSERT INTO TAB_CONFIG (config_id, NColunas, NLinhas, ErroLevel, PDFMode, Ratio, FonteSize, Truncated, "
        "ApplyTilde) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {int32_t{1}, int16_t{24}, int16_t{0}, int16_t{5}, std::string("T"), int16_t{3}, int16_t{8}, std::string("N"),
         std::string("N")});
}

void InsertReferenceAndRuleRows(ado::Connection& conn) {
    // The code lists and rules are held once, in the library's rule source,
    // which also makes the library's rule and code-list documents: the tables
    // and the documents hold the same rows.
    ruletables::SeedReferenceAndRuleTables(conn);
}

}  // namespace oq
