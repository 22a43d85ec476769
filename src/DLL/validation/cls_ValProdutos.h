// cls_ValProdutos: the line and guide checks over the database's rule
// tables and the scratch table Tbl_Temp_Val_Guia. Nothing in the system
// creates it; it stays in the library's interface. Each object opens a
// connection of its own when created and closes it when destroyed.
#pragma once

#include "interfaces/_cls_ValProdutos.h"
#include "records/record_util.h"

class cls_ValProdutos final : public _cls_ValProdutos {
public:
    static constexpr const char* CLSID = "{78B8E8E9-2F8B-51BB-B223-3A3375E40A0E}";
    cls_ValProdutos();
    ~cls_ValProdutos() override;
    std::string_view ClassName() const override { return "cls_ValProdutos"; }

    void ValPreparaErro(com::Variant& arrErr, int32_t lngErr, com::Variant& varDesc) override;
    com::Variant DoValidaProduto(std::string strIdProduto, std::string strCodZtaxacao, int32_t lngPeso,
                                 std::string strVelocidade, std::string strFormato, bool bolPreTratamento,
                                 std::string strDesconto, std::string strCodAmbitoDist,
                                 com::Variant& arrServEsp) override;
    com::Variant DoValidaGuia(int32_t lngNGuia) override;

protected:
    const com::DispatchTable* Table() const override;

private:
    com::Variant GetRegrasProduto(const std::string& product);
    // True when the query, with the rule id first and then `values`, finds a row.
    bool RuleHasRow(const char* sql, const com::Variant& ruleId, std::vector<com::Variant> values);
    com::Variant ValServEspPermitidos(const com::Variant& ruleId, com::Variant services);
    bool ValMinimoObjectos(int32_t guide, const std::string& product, int32_t minimum);
    bool ValMinimoObjectosPositivo(int32_t guide, const std::string& product, int32_t minimum);
    bool ExisteProdutoZonaNacional(int32_t guide, const std::string& product);
    int32_t ValEncartesGuia(int32_t guide);

    com::Ref<ado::Connection> myConn;
};
