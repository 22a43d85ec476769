/*
 * Checks one postal line against the database's rule tables, and a whole guide against the scratch
 * table Tbl_Temp_Val_Guia, through the connection the object opens when it is created.
 * DoValidaProduto takes the product's active rules and strikes out, level by level, each rule that
 * has no row for the line's value, so the first level that leaves no rule names the failure. It
 * then requires a single rule to be left, checks the line's special services against that rule and
 * applies the product service rules written into this file. DoValidaGuia runs the minimum-quantity
 * checks and the C25 check in a fixed order. Failures come back through validation::Failure, and
 * Empty means a pass.
 */
#include "validation/cls_ValProdutos.h"

#include <utility>
#include <vector>

#include "records/mdl_Biz.h"
#include "ruletables/GlobalFrameWork.h"
#include "validation/val_result.h"
#include "vb/convert.h"

using com::Variant;

namespace {

constexpr const char* kGeneric = "Erro Genérico";

// The first element equal to `code` (as text) becomes Empty.
void RemoveDoArray(Variant& list, const std::string& code) {
    // A list that is not an array is left as it is, and any error is swallowed, so the caller
    // cannot tell a code that was cleared from one that was never found. The element becomes Empty
    // instead of being deleted, which keeps the bounds; a code that appears twice loses only its
    // first copy per call.
    try {
        if (!list.deref().isArray()) return;
        com::Array& a = list.arrayMut();
        for (int32_t i = a.LBound(1); i <= a.UBound(1); ++i) {
            if (vb::CStr(a.at(i)) == code) {
                a.at(i) = Variant();
                return;
            }
        }
    } catch (...) {
    }
}

bool ExisteNoArray(Variant& list, const char* code) { return GlobalFrameWork::inArray(list, code); }

// The product special-service rules of the database validator: 0, the rule
// -1 to -6 (with its codes), or -100 when they cannot be applied.
int32_t ValServEspPorProduto(const std::string& product, const std::string& zone, Variant& services, Variant& codes) {
    // Only the branch for the line's product is tried, and the first rule in it that fires decides
    // the result. Example: product C10 with services {"04"} lacks "01", so the result is -2 with
    // codes {"01"}. Any error, including a services value that is not an array for E1/E01, gives
    // -100.
    try {
        auto has = [&](const char* c) { return ExisteNoArray(services, c); };
        auto fire = [&](int32_t r, std::vector<std::string> list) {
            codes.assign(validation::CodeList(list));
            return r;
        };
        if (product == "C24") {
            if (has("02") && !has("06")) return fire(-6, {"06"});
        } else if (product == "C06" || product == "C6" || product == "C20") {
            if ((has("02") || has("04")) && !has("06")) return fire(-1, {"06"});
        } else if (product == "C10") {
            if ((has("02") || has("04")) && !has("01")) return fire(-2, {"01"});
        } else if (product == "E2" || product == "E02") {
            if (has("03") && has("11")) return fire(-3, {"03", "11"});
        } else if (product == "E1" || product == "E01") {
            // The E1/E01 zone rules apply only when the services element at index 0 is non-zero.
            // The zone is read as a number, so zone "20" falls in 17 to 26 and, with neither 03
            // nor 13 present, gives -4 with codes 03 and 13.
            const Variant& v = services.deref();
            if (!v.isArray()) com::Raise(com::err::TypeMismatch);
            if (vb::CDbl(v.array().at(0)) != 0) {
                const double z = vb::CDbl(Variant(zone));
                if (z >= 17 && z <= 26 && !has("03") && !has("13")) return fire(-4, {"03", "13"});
                if (z >= 27 && z <= 33 && !has("02") && !has("04") && !has("13")) return fire(-5, {"02", "04", "13"});
            }
        }
        return 0;
    } catch (...) {
        return -100;
    }
}

}  // namespace

cls_ValProdutos::cls_ValProdutos() { mdl_Biz::OpenConnection(myConn); }

cls_ValProdutos::~cls_ValProdutos() { mdl_Biz::CloseConnection(myConn); }

void cls_ValProdutos::ValPreparaErro(Variant& arrErr, int32_t lngErr, Variant& varDesc) {
    validation::ValPreparaErro(arrErr, lngErr, varDesc);
}

// ---------------------------------------------------------------- line check

Variant cls_ValProdutos::GetRegrasProduto(const std::string& product) {
    try {
        // GetRows returns one field by n rows. No active rule gives Empty, and a query error gives
        // the integer -1. Neither is an array, so DoValidaProduto answers both with failure -1.
        com::Ref<ado::Recordset> rs = oq::OpenRecordset(
            myConn, "SELECT CodValidacao FROM tbl_Validacao WHERE Cod_Produto = ? AND Activo = ?", {product, true});
        if (rs->Bof() && rs->Eof()) return Variant();
        return rs->GetRows();
    } catch (...) {
        return Variant(int16_t{-1});
    }
}

bool cls_ValProdutos::RuleHasRow(const char* sql, const Variant& ruleId, std::vector<Variant> values) {
    // The rule id is bound first because it fills the first ? of every query used here. A query
    // error counts as no row, so a rule whose query fails is struck out as if it did not admit the
    // value.
    try {
        values.insert(values.begin(), ruleId);
        return oq::OpenRecordset(myConn, sql, std::move(values))->RecordCount() > 0;
    } catch (...) {
        return false;
    }
}

// A failing query raises: the line check then answers its unexpected
// failure (-100) rather than a refusal without codes.
Variant cls_ValProdutos::ValServEspPermitidos(const Variant& ruleId, Variant services) {
    // Each code the rule allows is removed from the line's services. Whatever ArrayShrink leaves
    // of the rest is taken as the refused services.
    com::Ref<ado::Recordset> rs =
        oq::OpenRecordset(myConn, "SELECT CodServicoE FROM tbl_Val_ServicoE WHERE CodValidacao = ?", {ruleId});
    for (; !rs->Eof(); rs->MoveNext()) RemoveDoArray(services, vb::CStr(rs->Value(0)));
    GlobalFrameWork::ArrayShrink(services);
    return services;
}

Variant cls_ValProdutos::DoValidaProduto(std::string strIdProduto, std::string strCodZtaxacao, int32_t lngPeso,
                                         std::string strVelocidade, std::string strFormato, bool bolPreTratamento,
                                         std::string strDesconto, std::string strCodAmbitoDist, Variant& arrServEsp) {
    try {
        // 1. The product's active rules.
        Variant rules = GetRegrasProduto(strIdProduto);
        if (!rules.isArray()) return validation::Failure(-1, "Não Existem Regras de Validação");
        com::Array& c = rules.arrayMut();
        // GetRows puts the single field CodValidacao in the first dimension, so f picks the id and
        // the second dimension walks the rules.
        const int32_t f = c.LBound(1);

        // 2 to 8. Each step takes out the rules that do not admit the line's value.
        auto step = [&](auto&& admits) {
            // A rule that is struck out becomes Empty in place, and every later step skips it, so
            // the steps narrow one shared set in order. A step returns true, meaning failure, when
            // it leaves no rule. The order of the steps therefore decides which code from -2 to -8
            // a line gets when several levels are wrong.
            bool any = false;
            for (int32_t row = c.LBound(2); row <= c.UBound(2); ++row) {
                Variant& id = c.at(f, row);
                if (id.isEmpty()) continue;
                if (!admits(id)) id = Variant();
                else any = true;
            }
            return !any;
        };
        auto codeStep = [&](const char* sql, const std::string& value) {
            return step([&](const Variant& id) { return RuleHasRow(sql, id, {value}); });
        };
        if (codeStep("SELECT CodZtaxacao FROM tbl_Val_ZTaxacao WHERE CodValidacao = ? AND CodZtaxacao = ?",
                     strCodZtaxacao))
            return validation::Failure(-2, "Erro na Zona de Taxação");
        // Both bounds are inclusive in this query. A rule with C_Escalao_Min 0 and C_Escalao_Max
        // 20 admits both 0 and 20.
        if (step([&](const Variant& id) {
                return RuleHasRow("SELECT CodValidacao FROM tbl_Validacao WHERE CodValidacao = ? "
                                  "AND C_Escalao_Min <= ? AND C_Escalao_Max >= ?",
                                  id, {lngPeso, lngPeso});
            }))
            return validation::Failure(-3, "Erro na Validação do Peso");
        if (codeStep("SELECT CodVelocidade FROM tbl_Val_Velocidade WHERE CodValidacao = ? AND CodVelocidade = ?",
                     strVelocidade))
            return validation::Failure(-4, "Erro na Velocidade");
        if (codeStep("SELECT CodFormato FROM tbl_Val_Formato WHERE CodValidacao = ? AND CodFormato = ?", strFormato))
            return validation::Failure(-5, "Erro no Formato");
        // The flag does not take part: a rule with any pre-treatment row passes.
        if (step([&](const Variant& id) {
                return RuleHasRow("SELECT Pre_Tratamento FROM tbl_Val_PreTratamento WHERE CodValidacao = ?", id, {});
            }))
            return validation::Failure(-6, "Erro no Pre-tratamento");
        if (codeStep("SELECT CodDesconto FROM tbl_Val_Desconto WHERE CodValidacao = ? AND CodDesconto = ?",
                     strDesconto))
            return validation::Failure(-7, "Erro no Desconto");
        if (codeStep("SELECT CodAmbitoDist FROM tbl_Val_AmbitoDist WHERE CodValidacao = ? AND CodAmbitoDist = ?",
                     strCodAmbitoDist))
            return validation::Failure(-8, "Erro no Ambito da Distribuição");

        // 9. Exactly one rule must be left.
        int32_t single = -1;
        // Each of steps 2 to 8 returns as soon as it leaves no rule, so at least one rule is left
        // here, and -9 means two or more still match.
        int left = 0;
        for (int32_t row = c.LBound(2); row <= c.UBound(2); ++row) {
            if (c.at(f, row).isEmpty()) continue;
            ++left;
            single = row;
        }
        if (left != 1) return validation::Failure(-9, "Existem diversas regras de validação de serviços");

        // 10. The rule admits every special service of the line.
        if (arrServEsp.deref().isArray()) {
            Variant refused = ValServEspPermitidos(c.at(f, single), arrServEsp.deref());
            if (!refused.isEmpty()) return validation::Failure(-10, refused);
        }

        // 11. The product special-service rules.
        Variant codes;
        // Only -1 to -6 fail the line. They become -11 to -16 (C10's -2 becomes -12) and carry the
        // codes that were chosen. Both 0 and -100 let the line pass.
        const int32_t r = ValServEspPorProduto(strIdProduto, strCodZtaxacao, arrServEsp, codes);
        if (r >= -6 && r <= -1) return validation::Failure(r - 10, codes);
        return Variant();
    } catch (...) {
        return validation::Failure(-100, kGeneric);
    }
}

// ---------------------------------------------------------------- guide check

bool cls_ValProdutos::ExisteProdutoZonaNacional(int32_t guide, const std::string& product) {
    try {
        // A query error counts as no such line, which makes ValMinimoObjectos pass the product.
        return oq::OpenRecordset(myConn,
                                 "SELECT B_Produto FROM tbl_Temp_Val_Guia "
                                 "WHERE N_Req = ? AND B_Produto = ? AND A_Zona_Taxacao = '01'",
                                 {guide, product})
                   ->RecordCount() > 0;
    } catch (...) {
        return false;
    }
}

bool cls_ValProdutos::ValMinimoObjectos(int32_t guide, const std::string& product, int32_t minimum) {
    try {
        // A product with no line in zone '01' passes at once. Otherwise its quantities over the
        // whole guide are summed, and it fails when the sum is at least 0 and below minimum: 300
        // objects of C03 against 500 fail, and 500 pass. A query error fails the check.
        if (!ExisteProdutoZonaNacional(guide, product)) return true;
        // Every zone counts once a line of the product is in zone "01".
        return oq::OpenRecordset(myConn,
                                 "SELECT B_Produto, SUM(D_Quantidade) AS Soma FROM tbl_Temp_Val_Guia "
                                 "WHERE N_Req = ? AND B_Produto = ? GROUP BY B_Produto "
                                 "HAVING SUM(D_Quantidade) >= 0 AND SUM(D_Quantidade) < ?",
                                 {guide, product, minimum})
                   ->RecordCount() == 0;
    } catch (...) {
        return false;
    }
}

bool cls_ValProdutos::ValMinimoObjectosPositivo(int32_t guide, const std::string& product, int32_t minimum) {
    try {
        // Sums every line of the product, with no zone '01' gate. A guide without the product
        // finds no group and passes. C22 lines summing to 200 against 250 fail. A query error
        // fails the check.
        return oq::OpenRecordset(myConn,
                                 "SELECT B_Produto, SUM(D_Quantidade) AS Soma FROM tbl_Temp_Val_Guia "
                                 "WHERE N_Req = ? AND B_Produto = ? GROUP BY B_Produto "
                                 "HAVING SUM(D_Quantidade) > 0 AND SUM(D_Quantidade) < ?",
                                 {guide, product, minimum})
                   ->RecordCount() == 0;
    } catch (...) {
        return false;
    }
}

int32_t cls_ValProdutos::ValEncartesGuia(int32_t guide) {
    try {
        com::Ref<ado::Recordset> rs =
            oq::OpenRecordset(myConn, "SELECT * FROM tbl_Temp_Val_Guia WHERE N_Req = ? ORDER BY N_Linha", {guide});
        // A guide without lines cannot be read from its first row.
        if (rs->Eof()) return -100;
        std::string product, zone, speed;
        int32_t quantity = 0;
        // Rows come in N_Linha order because each C25 line is compared with the line just before
        // it. That line must be C05, C03 or C50, or the result is -3. It must also have the same
        // zone, speed and quantity, or the result is -2. A C25 on the first line, or right after
        // another C25, gives -3. A C03 line of 400 followed by a matching C25 line of 399 gives
        // -2.
        for (; !rs->Eof(); rs->MoveNext()) {
            const std::string rowProduct = vb::CStr(rs->Value("B_Produto"));
            const std::string rowZone = vb::CStr(rs->Value("A_Zona_Taxacao"));
            const std::string rowSpeed = vb::CStr(rs->Value("E_Velocidade"));
            const int32_t rowQuantity = vb::CLng(rs->Value("D_Quantidade"));
            if (rowProduct == "C25") {
                if (product != "C05" && product != "C03" && product != "C50") return -3;
                if (rowZone != zone || rowSpeed != speed || rowQuantity != quantity) return -2;
            }
            product = rowProduct;
            zone = rowZone;
            speed = rowSpeed;
            quantity = rowQuantity;
        }
        return 0;
    } catch (...) {
        return -100;
    }
}

Variant cls_ValProdutos::DoValidaGuia(int32_t lngNGuia) {
    try {
        // The first failure is returned. Each check keeps its own number, which does not follow
        // the order of the checks.
        if (!ValMinimoObjectos(lngNGuia, "C03", 500)) return validation::Failure(-1, "Erro Minimo de 500 Objectos");
        if (!ValMinimoObjectosPositivo(lngNGuia, "C07", 100))
            return validation::Failure(-2, "Erro Minimo de 100 Objectos");
        if (!ValMinimoObjectosPositivo(lngNGuia, "C21", 100))
            return validation::Failure(-3, "Erro Minimo de 100 Objectos");
        if (!ValMinimoObjectosPositivo(lngNGuia, "C22", 250))
            return validation::Failure(-4, "Erro Minimo de 250 Objectos");
        if (!ValMinimoObjectosPositivo(lngNGuia, "C23", 100))
            return validation::Failure(-7, "Erro Minimo de 100 Objectos");
        // Only -3 and -2 fail the guide. Both 0 and -100 (no lines, or a query error) pass.
        const int32_t inserts = ValEncartesGuia(lngNGuia);
        if (inserts == -3) return validation::Failure(-8, "Erro Não Existem Produtos Associados ao C25");
        if (inserts == -2) return validation::Failure(-6, "Erro Validação");
        return Variant();
    } catch (...) {
        return validation::Failure(-100, kGeneric);
    }
}

// ---------------------------------------------------------------- by name

const com::DispatchTable* cls_ValProdutos::Table() const {
    using I = _cls_ValProdutos;
    // The table is built once, on first use, and shared by all objects. Only these three methods
    // can be called by name.
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        .method("ValPreparaErro", &I::ValPreparaErro)
        .method("DoValidaProduto", &I::DoValidaProduto)
        .method("DoValidaGuia", &I::DoValidaGuia)
        .build();
    return &t;
}
