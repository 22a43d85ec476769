// _cls_Guia_Linha: one product line of a guide, with its special services.
#pragma once

#include "interfaces/oq_interface.h"

// The public variables of cls_Guia_Linha, in interface order (the order of the
// slots): P(Type, Name) a property, R(Type, Name) an object property. The
// interface, the class and its dispatch table are all stamped from it.
#define OQ_GUIA_LINHA_PROPS(P, R)               \
    P(int32_t, vNReq)                           \
    P(int16_t, vNLinha)                         \
    P(std::string, vA_Zona_Taxacao)             \
    P(std::string, vB_Produto)                  \
    P(int32_t, vC_Escalao)                      \
    P(int32_t, vD_Quantidade)                   \
    P(std::string, vE_Velocidade)               \
    P(std::string, vF_Formato)                  \
    P(int16_t, vG_Pre_Tratamento)               \
    P(std::string, vH_Descontos)                \
    P(std::string, vK_Entrega_Sampling)         \
    P(int16_t, vL_TaxEsp_Semana)                \
    P(int16_t, vM_TaxaEsp_Quantidade)           \
    P(std::string, vN_Ambito_Distrib)           \
    P(std::string, vO_Divisao_Remetente)        \
    P(std::string, vCodigo_Campanha)            \
    P(std::string, vConteudo)                   \
    P(std::string, vRefCli)                     \
    P(bool, vToDelete)                          \
    P(bool, vIsNew)                             \
    R(com::Ref<com::Collection>, mColSEspecial)

class _cls_Guia_Linha : public com::Object {
public:
    OQ_INTERFACE(_cls_Guia_Linha, "{BFF08E12-5E27-51CA-9653-E220E3D9323B}")

    OQ_GUIA_LINHA_PROPS(OQ_IPROP, OQ_IPROP_REF)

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
