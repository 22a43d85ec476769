// _cls_Guia_Cabecalho: the guide, one header with its product lines.
#pragma once

#include "interfaces/_cls_Guia_Linha.h"
#include "interfaces/oq_interface.h"

// The public variables of cls_Guia_Cabecalho, in interface order (the order of the
// slots): P(Type, Name) a property, R(Type, Name) an object property. The
// interface, the class and its dispatch table are all stamped from it.
#define OQ_GUIA_CABECALHO_PROPS(P, R)       \
    P(int32_t, vNReq)                       \
    P(int32_t, vNReq2)                      \
    P(int32_t, vNIDReqAnual)                \
    P(int32_t, iId_Cliente)                 \
    P(std::string, vCodCliente)             \
    P(std::string, vCodContrato)            \
    P(std::string, vCodTerceiro)            \
    P(com::Date, vDReq)                     \
    P(int16_t, vPagamento)                  \
    P(bool, vCredenciado)                   \
    P(std::string, vNCredencial)            \
    P(bool, vRecolhido)                     \
    P(std::string, vSituacao)               \
    P(std::string, vFicheiro)               \
    P(std::string, vObservacoes)            \
    P(std::string, vNCompromisso)           \
    P(bool, vIsNew)                         \
    R(com::Ref<com::Collection>, mColLinha)

// An abstract interface whose properties come from OQ_GUIA_CABECALHO_PROPS; mColLinha is the only
// object property and is stamped with OQ_IPROP_REF.
class _cls_Guia_Cabecalho : public com::Object {
public:
    OQ_INTERFACE(_cls_Guia_Cabecalho, "{3313D873-2110-55FB-880C-58CBEC08EE56}")

    OQ_GUIA_CABECALHO_PROPS(OQ_IPROP, OQ_IPROP_REF)

    virtual void DoDelete() = 0;
    virtual int16_t DoSave() = 0;
    virtual int32_t SelectMax() = 0;
    // The customer is given as text, matching vCodCliente rather than the int32_t iId_Cliente.
    virtual int32_t SelectMax_PorCliente(std::string clienteNr) = 0;
    // Returns an int32_t, the same type as the vNIDReqAnual property.
    virtual int32_t SelectMax_NReqAnual_PorCliente(std::string clienteNr) = 0;
    // Both selects take the caller's recordset by reference, so rows can come back through rs.
    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rs) = 0;
    virtual com::Variant SelectLista(com::Ref<ado::Recordset>& rs) = 0;
    // Unlike the customer's SelectMe, this one returns a header object rather than a Variant.
    virtual com::Ref<_cls_Guia_Cabecalho> SelectMe(int32_t NReq) = 0;
    // After N_Linha, the parameters follow _cls_Guia_Linha's property order, leaving out vNReq and
    // vToDelete. G_Pre_Tratamento is text although vG_Pre_Tratamento is an int16_t, and
    // O_Divisao_Remetente is the only argument passed by reference. The new line comes back as the
    // result.
    virtual com::Ref<_cls_Guia_Linha> AddLinha(int16_t N_Linha, std::string A_Zona_Taxacao, std::string B_Produto,
                                              int32_t C_Escalao, int32_t D_Quantidade, std::string E_Velocidade,
                                              std::string F_Formato, std::string G_Pre_Tratamento,
                                              std::string H_Descontos, std::string K_Entrega_Sampling,
                                              int16_t L_TaxEsp_Semana, int16_t M_TaxEsp_Quantidade,
                                              std::string N_Ambito_Distrib, std::string& O_Divisao_Remetente,
                                              std::string Codigo_Campanha, std::string conteudo, std::string reclie,
                                              com::Variant IsNew) = 0;
    // Takes an int16_t collection index, the same type as RemoveContrato's index on the customer.
    virtual void RemoveLinha(int16_t ColIndex) = 0;
    virtual void FillColLinha() = 0;
    virtual void DoSaveCol() = 0;
    virtual void DoInsertValTemp() = 0;
    virtual void DoRemoveValTemp() = 0;
};
