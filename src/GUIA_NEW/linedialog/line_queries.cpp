#include "linedialog/line_queries.h"

#include <optional>
#include <vector>

#include "core/Module1.h"
#include "vb/convert.h"
#include "core/qt_text.h"

namespace guideentry {

namespace {

using com::Variant;

// One code list: its reference table and the link table that pairs rules
// with its codes.
struct ListDef {
    const char* ref;
    const char* link;
    const char* column;
    bool byWeight;  // zones are not filtered by weight (nor by speed)
    bool bySpeed;   // filtered by the chosen speed (not the speed list itself)
    bool active;    // the reference row must be active
    const char* extra;  // further columns of the reference row
};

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

bool ReadsAsZero(const Variant& v) {
    if (v.isNull()) return false;
    std::optional<double> d = vb::ParseNumber(vb::CStr(v));
    return d && *d == 0;
}

using core::Q;

}  // namespace

int32_t PesoDeRegra(const std::string& produto, int32_t peso, int32_t quantidade) {
    if ((produto == "C06" || produto == "C12") && quantidade != 0) return peso / quantidade;
    return peso;
}

com::Ref<ado::Recordset> SelectAll(const com::Ref<ado::Connection>& conn, RuleList list, const RuleKey& key) {
    const ListDef d = Def(list);
    std::string sql = std::string("SELECT DISTINCT r.Codigo, r.Designacao") + d.extra + " FROM tbl_Validacao v" +
                      " JOIN " + d.link + " l ON l.CodValidacao = v.CodValidacao" + " JOIN " + d.ref +
                      " r ON r.Codigo = l." + d.column;
    std::vector<Variant> params;
    if (list != RuleList::ZTax) {
        sql += " JOIN tbl_Val_ZTaxacao vz ON vz.CodValidacao = v.CodValidacao"
               " JOIN Tbl_A_ZonaTaxacao z ON z.Codigo = vz.CodZtaxacao";
    }
    if (d.bySpeed) {
        sql += " JOIN tbl_Val_Velocidade vv ON vv.CodValidacao = v.CodValidacao"
               " JOIN Tbl_E_Velocidade e ON e.Codigo = vv.CodVelocidade";
    }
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
    if (d.byWeight) {
        sql += " AND ? > v.C_Escalao_Min AND ? <= v.C_Escalao_Max";
        params.emplace_back(key.peso);
        params.emplace_back(key.peso);
    }
    if (d.active) sql += " AND r.Activo <> 0";
    sql += " ORDER BY r.Codigo";
    return conn->Query(sql, params);
}

namespace {

// The possible-values statement of a level, with its bound values; false
// for a level without one.
bool PossibleValuesSql(int level, const LineValues& line, std::string& sql, std::vector<Variant>& params) {
    const int32_t w = line.escalao == 0 ? 1 : line.escalao;
    // The rule's links the levels narrow by, in the order they are added.
    struct Link {
        const char* alias;
        const char* table;
    };
    static const Link kLinks[] = {{"vz", "tbl_Val_ZTaxacao"},      {"vv", "tbl_Val_Velocidade"},
                                  {"vf", "tbl_Val_Formato"},       {"vp", "tbl_Val_PreTratamento"},
                                  {"vd", "tbl_Val_Desconto"},      {"va", "tbl_Val_AmbitoDist"}};
    auto joins = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += std::string(" JOIN ") + kLinks[i].table + " " + kLinks[i].alias + " ON " + kLinks[i].alias +
                 ".CodValidacao = v.CodValidacao";
        return s;
    };
    // Filters of the first n links, then the weight.
    auto filters = [&](int n, bool weight) {
        std::string s = " WHERE v.Cod_Produto = ?";
        params.emplace_back(line.produto);
        const char* cols[] = {"vz.CodZtaxacao", "vv.CodVelocidade", "vf.CodFormato",
                              "vp.Pre_Tratamento", "vd.CodDesconto", "va.CodAmbitoDist"};
        const std::string* vals[] = {&line.zona,          &line.velocidade, &line.formato,
                                     &line.preTratamento, &line.desconto,   &line.ambito};
        for (int i = 0; i < n; ++i) {
            s += std::string(" AND ") + cols[i] + " = ?";
            params.emplace_back(*vals[i]);
        }
        if (weight) {
            s += " AND v.C_Escalao_Min < ? AND v.C_Escalao_Max >= ?";
            params.emplace_back(w);
            params.emplace_back(w);
        }
        return s;
    };
    const std::string rules = " FROM tbl_Validacao v";
    switch (level) {
        case -2:
            params.emplace_back(line.produto == "0" ? std::string() : line.produto);
            sql = "SELECT vz.CodZtaxacao AS Cod, r.Designacao" + rules + joins(1) +
                  " JOIN Tbl_A_ZonaTaxacao r ON r.Codigo = vz.CodZtaxacao WHERE v.Cod_Produto = ?"
                  " GROUP BY v.Cod_Produto, vz.CodZtaxacao, r.Designacao ORDER BY vz.CodZtaxacao, r.Designacao";
            return true;
        case -3:
            sql = "SELECT v.C_Escalao_Min, v.C_Escalao_Max" + rules + joins(1) +
                  " JOIN Tbl_A_ZonaTaxacao r ON r.Codigo = vz.CodZtaxacao" + filters(1, false) +
                  " GROUP BY v.CodValidacao, v.Cod_Produto, vz.CodZtaxacao, r.Designacao, v.C_Escalao_Min,"
                  " v.C_Escalao_Max ORDER BY v.CodValidacao";
            return true;
        case -4: {
            // Products C38 and C10 list every speed whose lower bound is at
            // most the weight, whatever the upper bound.
            const bool lowerOnly = line.produto == "C38" || line.produto == "C10";
            std::string where = filters(1, false);
            if (lowerOnly) {
                where += " AND v.C_Escalao_Min <= ?";
                params.emplace_back(w);
            } else {
                where += " AND v.C_Escalao_Min < ? AND v.C_Escalao_Max >= ?";
                params.emplace_back(w);
                params.emplace_back(w);
            }
            sql = "SELECT DISTINCT vv.CodVelocidade AS Cod, r.Designacao" + rules + joins(2) +
                  " JOIN Tbl_E_Velocidade r ON r.Codigo = vv.CodVelocidade" + where +
                  " ORDER BY vv.CodVelocidade, r.Designacao";
            return true;
        }
        case -5:
            sql = "SELECT vf.CodFormato AS Cod, r.Designacao" + rules + joins(3) +
                  " JOIN Tbl_F_Formato r ON r.Codigo = vf.CodFormato" + filters(2, true) +
                  " GROUP BY v.Cod_Produto, vz.CodZtaxacao, vv.CodVelocidade, vf.CodFormato, r.Designacao,"
                  " v.C_Escalao_Min, v.C_Escalao_Max ORDER BY vf.CodFormato, r.Designacao, v.C_Escalao_Min";
            return true;
        case -6:
            sql = "SELECT DISTINCT vp.Pre_Tratamento" + rules + joins(4) + filters(3, true) +
                  " ORDER BY vp.Pre_Tratamento";
            return true;
        case -7:
            sql = "SELECT vd.CodDesconto AS Cod, r.Designacao" + rules + joins(5) +
                  " JOIN Tbl_H_Descontos r ON r.Codigo = vd.CodDesconto" + filters(4, true) +
                  " GROUP BY vd.CodDesconto, r.Designacao, v.C_Escalao_Min, v.C_Escalao_Max"
                  " ORDER BY vd.CodDesconto, r.Designacao, v.C_Escalao_Min";
            return true;
        case -8:
            sql = "SELECT DISTINCT va.CodAmbitoDist AS Cod, r.Designacao" + rules + joins(6) +
                  " JOIN Tbl_N_AmbitoDistribuicao r ON r.Codigo = va.CodAmbitoDist" + filters(5, true) +
                  " ORDER BY va.CodAmbitoDist, r.Designacao";
            return true;
        case -10:
            sql = "SELECT s.CodServicoE AS Cod, r.Designacao" + rules + joins(6) +
                  " JOIN tbl_Val_ServicoE s ON s.CodValidacao = v.CodValidacao"
                  " JOIN Tbl_I_ServicosEspeciais r ON r.Codigo = s.CodServicoE" + filters(5, true) +
                  " GROUP BY va.CodAmbitoDist, s.CodServicoE, r.Designacao, v.C_Escalao_Min, v.C_Escalao_Max"
                  " ORDER BY va.CodAmbitoDist, s.CodServicoE, r.Designacao";
            return true;
        case -21:
            sql = "SELECT k.CodEntregaSampling AS Cod, r.Designacao" + rules + joins(6) +
                  " JOIN tbl_Val_EntregaSampling k ON k.CodValidacao = v.CodValidacao"
                  " JOIN Tbl_K_EntregaSampling r ON r.Codigo = k.CodEntregaSampling" + filters(6, true) +
                  " GROUP BY va.CodAmbitoDist, v.C_Escalao_Min, v.C_Escalao_Max, k.CodEntregaSampling,"
                  " r.Designacao ORDER BY va.CodAmbitoDist, k.CodEntregaSampling";
            return true;
        default:
            return false;
    }
}

}  // namespace

QStringList ValoresPossiveis(int level, const LineValues& line) {
    std::string sql;
    std::vector<Variant> params;
    QStringList values;
    if (!PossibleValuesSql(level, line, sql, params)) return values;
    com::Ref<ado::Connection> conn;
    Module1::OpenConnection(conn);
    com::Ref<ado::Recordset> rs = conn->Query(sql, params);
    bool vazio = false;
    while (rs->State() == ado::adStateOpen && !rs->Eof()) {
        if (level == -6) {
            // A rule that asks for pre-treatment holds True in its link row.
            const Variant v = rs->Value(0);
            values << (!v.isNull() && vb::CStr(v) == "-1" ? QStringLiteral("Seleccionado")
                                                          : QStringLiteral("Não seleccionado"));
        } else if (level == -3) {
            const std::string min = vb::CStr(rs->Value(0));
            const std::string max = vb::CStr(rs->Value(1));
            values << (min == "0" && max == "0" ? Q(" é " + min) : Q(" superior a " + min + " e até " + max + " g."));
        } else {
            const Variant cod = rs->Value(0);
            if (ReadsAsZero(cod)) {
                values << (vazio ? QString() : QStringLiteral(" - <Vazio>"));
                vazio = true;
            } else {
                const Variant des = rs->Value(1);
                values << Q(" - Codigo " + vb::CStr(cod) + " - " + (des.isNull() ? std::string() : vb::CStr(des)));
            }
        }
        rs->MoveNext();
    }
    if (rs->State() == ado::adStateOpen) rs->Close();
    Module1::CloseConnection(conn);
    return values;
}

}  // namespace guideentry
