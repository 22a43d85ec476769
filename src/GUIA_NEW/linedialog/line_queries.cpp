/*
 * Builds the rule-table SQL for the line dialog and runs it. SelectAll turns a RuleList into one
 * parameterised query through the ListDef table, joining the rule table, the list's link table and
 * its reference table, then adding zone, speed and weight filters as the definition asks.
 * ValoresPossiveis turns a rejection level into a statement through the kLevels and kLinks tables
 * in PossibleValuesSql. It then reads every row into a display text on a connection it opens and
 * closes itself. In both builders each "?" is appended in the same order as its bound value, and
 * that order must be kept whenever a filter is added.
 */
#include "linedialog/line_queries.h"

#include <optional>
#include <vector>

#include "core/Module1_core.h"
#include "vb/convert.h"
#include "core/qt_text.h"

namespace linedialog {

namespace {

using com::Variant;

// One code list: its reference table and the link table that pairs rules
// with its codes.
struct ListDef {
    // Reference table whose Codigo and Designacao rows are listed, aliased r.
    const char* ref;
    // Link table pairing each rule (CodValidacao) with a code of this list, aliased l.
    const char* link;
    // Column of the link table that holds the list's code and is joined to r.Codigo.
    const char* column;
    bool byWeight;  // zones are not filtered by weight (nor by speed)
    bool bySpeed;   // filtered by the chosen speed (not the speed list itself)
    bool active;    // the reference row must be active
    const char* extra;  // further columns of the reference row
};

// Maps each list to its tables and filters. ZTax is the only list that adds neither the zone join
// nor the weight filter. Velocidade is weight-filtered but not speed-filtered, since it is the
// speed being chosen. ServicosEspeciais is the only list without the Activo filter.
ListDef Def(RuleList list) {
    switch (list) {
        case RuleList::ZTax:
            return {"Tbl_A_ZonaTaxacao", "tbl_Val_ZTaxacao", "CodZtaxacao", false, false, true, ", r.Activo, r.Observacoes"};
        case RuleList::Velocidade:
            return {"Tbl_E_Velocidade", "tbl_Val_Velocidade", "CodVelocidade", true, false, true, ""};
        case RuleList::Formato:
            return {"Tbl_F_Formato", "tbl_Val_Formato", "CodFormato", true, true, true, ", r.Activo"};
        case RuleList::PreTratamento:
            return {"Tbl_PreTratamento", "tbl_Val_PreTratamento", "Pre_Tratamento", true, true, true, ", r.Activo"};
        case RuleList::Desconto:
            return {"Tbl_H_Descontos", "tbl_Val_Desconto", "CodDesconto", true, true, true, ", r.Activo"};
        case RuleList::Conteudos:
            return {"Tbl_Q_Conteudo", "tbl_Val_Conteudo", "CodConteudo", true, true, true, ", r.Activo"};
        case RuleList::ServicosEspeciais:
            return {"Tbl_I_ServicosEspeciais", "tbl_Val_ServicoE", "CodServicoE", true, true, false, ", r.Activo"};
        case RuleList::EntregaSampling:
            return {"Tbl_K_EntregaSampling", "tbl_Val_EntregaSampling", "CodEntregaSampling", true, true, true,
                    ", r.Observacoes, r.Activo"};
        case RuleList::Ambito:
            return {"Tbl_N_AmbitoDistribuicao", "tbl_Val_AmbitoDist", "CodAmbitoDist", true, true, true,
                    ", r.Observacoes, r.Activo"};
    }
    return {};
}

// True only for a non-null value whose text parses as the number 0, such as "0" or "00". Null, and
// text that does not parse, read as non-zero.
bool ReadsAsZero(const Variant& v) {
    if (v.isNull()) return false;
    std::optional<double> d = vb::ParseNumber(vb::CStr(v));
    return d && *d == 0;
}

using core::Q;

}  // namespace

// Integer division truncates. Product "C12" with peso 1000 and quantidade 3 gives 333. Quantidade
// 0 leaves the weight whole, so no division by zero is attempted.
int32_t PesoDeRegra(const std::string& produto, int32_t peso, int32_t quantidade) {
    if ((produto == "C06" || produto == "C12") && quantidade != 0) return peso / quantidade;
    return peso;
}

// Every list starts from tbl_Validacao v and reaches its reference rows through its link table.
// The zone and speed joins below bring in the aliases the WHERE clause filters on.
com::Ref<ado::Recordset> SelectAll(const com::Ref<ado::Connection>& conn, RuleList list, const RuleKey& key) {
    const ListDef d = Def(list);
    // DISTINCT collapses the many rules that pair the same code, so each code appears once.
    // `extra` begins with its own comma, and an empty `extra` leaves only Codigo and Designacao.
    std::string sql = std::string("SELECT DISTINCT r.Codigo, r.Designacao") + d.extra + " FROM tbl_Validacao v" +
                      " JOIN " + d.link + " l ON l.CodValidacao = v.CodValidacao" + " JOIN " + d.ref +
                      " r ON r.Codigo = l." + d.column;
    std::vector<Variant> params;
    // The zone list is the first choice of the cascade, so only the other lists join the rule's
    // zone in order to filter by it.
    if (list != RuleList::ZTax) {
        sql += " JOIN tbl_Val_ZTaxacao vz ON vz.CodValidacao = v.CodValidacao"
               " JOIN Tbl_A_ZonaTaxacao z ON z.Codigo = vz.CodZtaxacao";
    }
    // For a speed-filtered list this adds a second join on tbl_Val_Velocidade (alias vv). It sits
    // beside the list's own link join (alias l).
    if (d.bySpeed) {
        sql += " JOIN tbl_Val_Velocidade vv ON vv.CodValidacao = v.CodValidacao"
               " JOIN Tbl_E_Velocidade e ON e.Codigo = vv.CodVelocidade";
    }
    // The product is always the first bound value. Zone, speed and weight follow only when their
    // clauses are appended, matching the order of the "?" marks.
    sql += " WHERE v.Cod_Produto = ?";
    params.emplace_back(key.produto);
    if (list != RuleList::ZTax) {
        sql += " AND z.Codigo = ?";
        params.emplace_back(key.zona);
    }
    if (d.bySpeed) {
        sql += " AND e.Codigo = ?";
        params.emplace_back(key.velocidade);
    }
    // Band test min < w <= max, with w bound twice. For a rule with band (0, 20], w = 20 matches
    // and w = 0 does not.
    if (d.byWeight) {
        sql += " AND ? > v.C_Escalao_Min AND ? <= v.C_Escalao_Max";
        params.emplace_back(key.peso);
        params.emplace_back(key.peso);
    }
    // The reference row's Activo flag must be non-zero. Special services skip this, so inactive
    // ones are still listed.
    if (d.active) sql += " AND r.Activo <> 0";
    sql += " ORDER BY r.Codigo";
    // The caller receives the open recordset and owns reading and closing it.
    return conn->Query(sql, params);
}

namespace {

// The rule's links the levels narrow by, in the order they are added, and
// the column each one filters on.
struct Link {
    // Alias the link table is joined under. The `column` of each entry is qualified with this
    // alias, so the two must agree.
    const char* alias;
    const char* table;
    const char* column;
};
// The order is fixed: a level joins the first `links` entries and filters the first `filtered`
// ones. It must stay parallel to the `values` array in PossibleValuesSql: zone, speed, format,
// pre-treatment, discount, scope.
constexpr Link kLinks[] = {{"vz", "tbl_Val_ZTaxacao", "vz.CodZtaxacao"},
                           {"vv", "tbl_Val_Velocidade", "vv.CodVelocidade"},
                           {"vf", "tbl_Val_Formato", "vf.CodFormato"},
                           {"vp", "tbl_Val_PreTratamento", "vp.Pre_Tratamento"},
                           {"vd", "tbl_Val_Desconto", "vd.CodDesconto"},
                           {"va", "tbl_Val_AmbitoDist", "va.CodAmbitoDist"}};

// How a level's rules are narrowed by the line's weight.
enum class ByWeight {
    None,       // not at all
    Band,       // the weight lies in the rule's band (min, max]
    SpeedBand,  // as Band, but products C38 and C10 take every rule whose
                // lower bound is at most the weight, whatever the upper one
};

// A level's possible-values statement: its columns, the first `links` links
// joined, its own joins, the product and the first `filtered` links' values,
// the weight, and its grouping and order. The zone level (-2) is filtered by
// the product alone, a product "0" reading as none.
struct LevelSql {
    int level;
    const char* select;
    // How many kLinks entries are joined. It must be at least `filtered`, because every filtered
    // column needs its alias joined.
    int links;
    const char* ownJoins;
    // How many leading kLinks columns are compared with the line's values. For example -5 (format)
    // filters on zone and speed.
    int filtered;
    ByWeight weight;
    const char* tail;
};
// One entry per level that lists possible values. A level missing here makes ValoresPossiveis
// return an empty list. -10 and -21 join all six links and then add their own link and reference
// joins.
constexpr LevelSql kLevels[] = {
    {-2, "SELECT vz.CodZtaxacao AS Cod, r.Designacao", 1, " JOIN Tbl_A_ZonaTaxacao r ON r.Codigo = vz.CodZtaxacao", 0,
     ByWeight::None, " GROUP BY v.Cod_Produto, vz.CodZtaxacao, r.Designacao ORDER BY vz.CodZtaxacao, r.Designacao"},
    {-3, "SELECT v.C_Escalao_Min, v.C_Escalao_Max", 1, " JOIN Tbl_A_ZonaTaxacao r ON r.Codigo = vz.CodZtaxacao", 1,
     ByWeight::None,
     " GROUP BY v.CodValidacao, v.Cod_Produto, vz.CodZtaxacao, r.Designacao, v.C_Escalao_Min,"
     " v.C_Escalao_Max ORDER BY v.CodValidacao"},
    {-4, "SELECT DISTINCT vv.CodVelocidade AS Cod, r.Designacao", 2,
     " JOIN Tbl_E_Velocidade r ON r.Codigo = vv.CodVelocidade", 1, ByWeight::SpeedBand,
     " ORDER BY vv.CodVelocidade, r.Designacao"},
    {-5, "SELECT vf.CodFormato AS Cod, r.Designacao", 3, " JOIN Tbl_F_Formato r ON r.Codigo = vf.CodFormato", 2,
     ByWeight::Band,
     " GROUP BY v.Cod_Produto, vz.CodZtaxacao, vv.CodVelocidade, vf.CodFormato, r.Designacao,"
     " v.C_Escalao_Min, v.C_Escalao_Max ORDER BY vf.CodFormato, r.Designacao, v.C_Escalao_Min"},
    {-6, "SELECT DISTINCT vp.Pre_Tratamento", 4, "", 3, ByWeight::Band, " ORDER BY vp.Pre_Tratamento"},
    {-7, "SELECT vd.CodDesconto AS Cod, r.Designacao", 5, " JOIN Tbl_H_Descontos r ON r.Codigo = vd.CodDesconto", 4,
     ByWeight::Band,
     " GROUP BY vd.CodDesconto, r.Designacao, v.C_Escalao_Min, v.C_Escalao_Max"
     " ORDER BY vd.CodDesconto, r.Designacao, v.C_Escalao_Min"},
    {-8, "SELECT DISTINCT va.CodAmbitoDist AS Cod, r.Designacao", 6,
     " JOIN Tbl_N_AmbitoDistribuicao r ON r.Codigo = va.CodAmbitoDist", 5, ByWeight::Band,
     " ORDER BY va.CodAmbitoDist, r.Designacao"},
    {-10, "SELECT s.CodServicoE AS Cod, r.Designacao", 6,
     " JOIN tbl_Val_ServicoE s ON s.CodValidacao = v.CodValidacao"
     " JOIN Tbl_I_ServicosEspeciais r ON r.Codigo = s.CodServicoE",
     5, ByWeight::Band,
     " GROUP BY va.CodAmbitoDist, s.CodServicoE, r.Designacao, v.C_Escalao_Min, v.C_Escalao_Max"
     " ORDER BY va.CodAmbitoDist, s.CodServicoE, r.Designacao"},
    {-21, "SELECT k.CodEntregaSampling AS Cod, r.Designacao", 6,
     " JOIN tbl_Val_EntregaSampling k ON k.CodValidacao = v.CodValidacao"
     " JOIN Tbl_K_EntregaSampling r ON r.Codigo = k.CodEntregaSampling",
     6, ByWeight::Band,
     " GROUP BY va.CodAmbitoDist, v.C_Escalao_Min, v.C_Escalao_Max, k.CodEntregaSampling,"
     " r.Designacao ORDER BY va.CodAmbitoDist, k.CodEntregaSampling"},
};

// The possible-values statement of a level, with its bound values; false
// for a level without one.
bool PossibleValuesSql(int level, const LineValues& line, std::string& sql, std::vector<Variant>& params) {
    const LevelSql* def = nullptr;
    // Linear search over the table. Levels are unique, so at most one entry matches.
    for (const LevelSql& l : kLevels)
        if (l.level == level) def = &l;
    if (!def) return false;
    sql = std::string(def->select) + " FROM tbl_Validacao v";
    // Each link is joined to the rule on CodValidacao. Joining "vz" turns into " JOIN
    // tbl_Val_ZTaxacao vz ON vz.CodValidacao = v.CodValidacao".
    for (int i = 0; i < def->links; ++i)
        sql += std::string(" JOIN ") + kLinks[i].table + " " + kLinks[i].alias + " ON " + kLinks[i].alias +
               ".CodValidacao = v.CodValidacao";
    sql += def->ownJoins;
    sql += " WHERE v.Cod_Produto = ?";
    // Only for the zone level does a product "0" bind an empty string. Every other level binds the
    // product as it is.
    params.emplace_back(level == -2 && line.produto == "0" ? std::string() : line.produto);
    // Parallel to kLinks: values[i] is bound against kLinks[i].column.
    const std::string* values[] = {&line.zona,          &line.velocidade, &line.formato,
                                   &line.preTratamento, &line.desconto,   &line.ambito};
    for (int i = 0; i < def->filtered; ++i) {
        sql += std::string(" AND ") + kLinks[i].column + " = ?";
        params.emplace_back(*values[i]);
    }
    // A weight of 0 is queried as 1, so a rule with band (0, 20] still matches a line whose weight
    // is empty or 0.
    const int32_t w = line.escalao == 0 ? 1 : line.escalao;
    // For C38 and C10 at the speed level, every rule starting at or below the weight counts. For
    // instance w = 5000 matches a rule with min 2000 whatever its max.
    const bool lowerOnly =
        def->weight == ByWeight::SpeedBand && (line.produto == "C38" || line.produto == "C10");
    if (lowerOnly) {
        sql += " AND v.C_Escalao_Min <= ?";
        params.emplace_back(w);
    } else if (def->weight != ByWeight::None) {
        sql += " AND v.C_Escalao_Min < ? AND v.C_Escalao_Max >= ?";
        params.emplace_back(w);
        params.emplace_back(w);
    }
    sql += def->tail;
    return true;
}

}  // namespace

// Returns an empty list when no statement exists for the level, and in that case it opens no
// connection.
QStringList ValoresPossiveis(int level, const LineValues& line) {
    std::string sql;
    std::vector<Variant> params;
    QStringList values;
    if (!PossibleValuesSql(level, line, sql, params)) return values;
    com::Ref<ado::Connection> conn;
    Module1::OpenConnection(conn);
    com::Ref<ado::Recordset> rs = conn->Query(sql, params);
    // Only the first code that reads as zero shows " - <Vazio>". Later ones add empty strings, so
    // the number of entries still equals the number of rows.
    bool vazio = false;
    // The state is tested on every pass, so a recordset that is not open yields no entries.
    while (rs->State() == ado::adStateOpen && !rs->Eof()) {
        if (level == -6) {
            // A rule that asks for pre-treatment holds True in its link row.
            const Variant v = rs->Value(0);
            // The link row holds the boolean as text. "-1" (True) shows "Seleccionado", and
            // anything else, null included, shows "Não seleccionado".
            values << (!v.isNull() && vb::CStr(v) == "-1" ? QStringLiteral("Seleccionado")
                                                          : QStringLiteral("Não seleccionado"));
        } else if (level == -3) {
            const std::string min = vb::CStr(rs->Value(0));
            const std::string max = vb::CStr(rs->Value(1));
            // A band of 0 and 0 reads " é 0". Min 20 and max 50 reads " superior a 20 e até 50
            // g.".
            values << (min == "0" && max == "0" ? Q(" é " + min) : Q(" superior a " + min + " e até " + max + " g."));
        } else {
            const Variant cod = rs->Value(0);
            if (ReadsAsZero(cod)) {
                values << (vazio ? QString() : QStringLiteral(" - <Vazio>"));
                vazio = true;
            } else {
                const Variant des = rs->Value(1);
                // A null designation leaves the text ending in " - ". Code 03 with designation "X"
                // gives " - Codigo 03 - X".
                values << Q(" - Codigo " + vb::CStr(cod) + " - " + (des.isNull() ? std::string() : vb::CStr(des)));
            }
        }
        rs->MoveNext();
    }
    // The recordset is closed only if it is still open, and the connection is closed after it.
    if (rs->State() == ado::adStateOpen) rs->Close();
    Module1::CloseConnection(conn);
    return values;
}

}  // namespace linedialog
