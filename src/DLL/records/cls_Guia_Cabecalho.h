// cls_Guia_Cabecalho: a guide's header as a row of Tbl_Cab, with the
// collection of its product lines (saved with them in one transaction), and
// the scratch rows of Tbl_Temp_Val_Guia the guide check reads.
#pragma once

#include "interfaces/_cls_Guia_Cabecalho.h"
#include "records/record_util.h"

class cls_Guia_Linha;

class cls_Guia_Cabecalho final : public _cls_Guia_Cabecalho {
public:
    static constexpr const char* CLSID = "{9781E655-6CF3-5930-AEA0-C80107000201}";
    cls_Guia_Cabecalho();
    ~cls_Guia_Cabecalho() override;
    std::string_view ClassName() const override { return "cls_Guia_Cabecalho"; }

    OQ_GUIA_CABECALHO_PROPS(OQ_PROP, OQ_PROP_REF)

    void DoDelete() override;
    int16_t DoSave() override;
    int32_t SelectMax() override;
    int32_t SelectMax_PorCliente(std::string clienteNr) override;
    int32_t SelectMax_NReqAnual_PorCliente(std::string clienteNr) override;
    com::Variant SelectAll(com::Ref<ado::Recordset>& rs) override;
    com::Variant SelectLista(com::Ref<ado::Recordset>& rs) override;
    com::Ref<_cls_Guia_Cabecalho> SelectMe(int32_t NReq) override;
    com::Ref<_cls_Guia_Linha> AddLinha(int16_t N_Linha, std::string A_Zona_Taxacao, std::string B_Produto,
                                      int32_t C_Escalao, int32_t D_Quantidade, std::string E_Velocidade,
                                      std::string F_Formato, std::string G_Pre_Tratamento, std::string H_Descontos,
                                      std::string K_Entrega_Sampling, int16_t L_TaxEsp_Semana,
                                      int16_t M_TaxEsp_Quantidade, std::string N_Ambito_Distrib,
                                      std::string& O_Divisao_Remetente, std::string Codigo_Campanha,
                                      std::string conteudo, std::string reclie, com::Variant IsNew) override;
    void RemoveLinha(int16_t ColIndex) override;
    void FillColLinha() override;
    void DoSaveCol() override;
    void DoInsertValTemp() override;
    void DoRemoveValTemp() override;

protected:
    const com::DispatchTable* Table() const override;

private:
    void DoInsert();
    void DoUpdate();
    void LoadGuide(int32_t NReq);
    // A line with the given values, not yet in the collection and without
    // its services.
    com::Ref<cls_Guia_Linha> NewLinha(int16_t N_Linha, std::string A_Zona_Taxacao, std::string B_Produto,
                                      int32_t C_Escalao, int32_t D_Quantidade, std::string E_Velocidade,
                                      std::string F_Formato, std::string G_Pre_Tratamento, std::string H_Descontos,
                                      std::string K_Entrega_Sampling, int16_t L_TaxEsp_Semana,
                                      int16_t M_TaxEsp_Quantidade, std::string N_Ambito_Distrib,
                                      const std::string& O_Divisao_Remetente, std::string Codigo_Campanha,
                                      std::string conteudo, std::string reclie, bool isNew);
    int32_t MaxOf(const std::string& sql, std::vector<com::Variant> params);
    com::Ref<ado::Connection> myConn;
};
