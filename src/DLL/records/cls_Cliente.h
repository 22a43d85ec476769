// cls_Cliente: a sending customer as a row of Tbl_Cliente, with the
// collection of its contracts; saving the customer saves every change of its
// contracts in the same transaction.
#pragma once

#include "interfaces/_cls_Cliente.h"
#include "records/record_util.h"

class cls_Cliente final : public _cls_Cliente {
public:
    static constexpr const char* CLSID = "{9F870958-DD68-5D3A-8DC2-FEDDCD21CA5B}";
    cls_Cliente();
    ~cls_Cliente() override;
    std::string_view ClassName() const override { return "cls_Cliente"; }

    OQ_CLIENTE_PROPS(OQ_PROP, OQ_PROP_REF)

    void DoDelete() override;
    void Delete_ContratosGuias(std::string Cod_Contrato, std::string id_Cliente) override;
    void DeleteRegs(std::string id_Cliente) override;
    int16_t DoSave() override;
    com::Variant SelectAll(com::Ref<ado::Recordset>& rs) override;
    com::Variant SelectMe(int32_t id_Cliente) override;
    com::Variant SelectMeByCod_Cliente(int32_t Cod_Cliente) override;
    bool Busca_Cliente(std::string& num) override;
    void AddContrato(int32_t id_Cliente, std::string Cod_Contrato, std::string Designacao, bool JPP,
                     com::Variant Cod_Credencial, std::string validacao, std::string descricao, bool bActivo,
                     com::Date dDataActividade, com::Variant IsNew) override;
    void UpdateListContrato(int32_t indx_Lst, std::string Cod_Contrato, std::string Designacao, bool JPP,
                            com::Variant Cod_Credencial, std::string validacao, std::string descricao, bool bActivo,
                            com::Date dDataActividade, com::Variant IsNew) override;
    void RemoveContrato(int16_t ColIndex) override;
    void FillColContrato() override;
    std::string SelectContrato_Criteria(com::Ref<ado::Recordset>& rs, int32_t id_Cliente) override;
    int32_t SelectMax() override;

    // The description of the error (3021) DoSave raises for a stored
    // customer whose row is no longer there.
    static constexpr const char* kClienteNaoExisteText = "O Cliente Expedidor não existe na base de dados.";

protected:
    const com::DispatchTable* Table() const override;

private:
    void DoInsert();
    void DoUpdate();
    void DoSaveColContrato();
    void LoadFirstRow(const std::string& sql, int32_t key);
    // A contract item of this customer with the given values.
    com::Ref<class cls_Contrato> NewContrato(int32_t id_Cliente, std::string codContrato, std::string designacao,
                                             bool jpp, const com::Variant& codCredencial, std::string validacao,
                                             std::string descricao, bool activo, com::Date dataActividade,
                                             bool isNew);
    com::Ref<ado::Connection> myConn;
};
