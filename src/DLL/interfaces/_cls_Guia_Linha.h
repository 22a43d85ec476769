// _cls_Guia_Linha: one product line of a guide, with its special services.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Guia_Linha : public com::Object {
public:
    OQ_INTERFACE(_cls_Guia_Linha, "{BFF08E12-5E27-51CA-9653-E220E3D9323B}")

    OQ_IPROP(int32_t, vNReq)
    OQ_IPROP(int16_t, vNLinha)
    OQ_IPROP(std::string, vA_Zona_Taxacao)
    OQ_IPROP(std::string, vB_Produto)
    OQ_IPROP(int32_t, vC_Escalao)
    OQ_IPROP(int32_t, vD_Quantidade)
    OQ_IPROP(std::string, vE_Velocidade)
    OQ_IPROP(std::string, vF_Formato)
    OQ_IPROP(int16_t, vG_Pre_Tratamento)
    OQ_IPROP(std::string, vH_Descontos)
    OQ_IPROP(std::string, vK_Entrega_Sampling)
    OQ_IPROP(int16_t, vL_TaxEsp_Semana)
    OQ_IPROP(int16_t, vM_TaxaEsp_Quantidade)
    OQ_IPROP(std::string, vN_Ambito_Distrib)
    OQ_IPROP(std::string, vO_Divisao_Remetente)
    OQ_IPROP(std::string, vCodigo_Campanha)
    OQ_IPROP(std::string, vConteudo)
    OQ_IPROP(std::string, vRefCli)
    OQ_IPROP(bool, vToDelete)
    OQ_IPROP(bool, vIsNew)
    OQ_IPROP_REF(com::Ref<com::Collection>, mColSEspecial)

    virtual void DoDelete() = 0;
    virtual int16_t DoSave() = 0;
    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rs, int32_t NReq) = 0;
    virtual com::Variant SelectMe(com::Ref<ado::Recordset>& rs, int32_t NReq, int16_t NLinha) = 0;
    virtual void CopyObject(com::Ref<_cls_Guia_Linha>& ObjLinha) = 0;
    // Valor: the amount in whole cents, as a number or as a text of digits.
    virtual void AddSEspecial(std::string Cod_Servico_Especial, com::Variant Valor, com::Variant IsNew,
                              com::Variant& ToDelete) = 0;
    virtual void RemoveSEspecial(int16_t ColIndex) = 0;
    virtual void FillColSEspecial() = 0;
};
