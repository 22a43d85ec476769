// _cls_Cliente: a sending customer with its contracts.
#pragma once

#include "interfaces/_cls_Contrato.h"
#include "interfaces/oq_interface.h"

// The public variables of cls_Cliente, in interface order (the order of the
// slots): P(Type, Name) a property, R(Type, Name) an object property. The
// interface, the class and its dispatch table are all stamped from it.
#define OQ_CLIENTE_PROPS(P, R)                                                        \
    P(int32_t, iId_Cliente)                                                           \
    P(std::string, vCod_Cliente) /* a number held as text */                          \
    P(std::string, vNome)                                                             \
    P(int16_t, iTipoCliente) /* payment type 0, 1 or 2 */                             \
    P(std::string, vMorada)                                                           \
    P(std::string, vLocalidade)                                                       \
    P(std::string, vCodPostal)                                                        \
    P(std::string, vDesigPostal)                                                      \
    P(std::string, vNIF)                                                              \
    P(std::string, vObservacoes)                                                      \
    P(int16_t, iAcessoRede) /* 0 direct customer, 1 consolidator, 2 network access */ \
    P(bool, vIsNew)                                                                   \
    R(com::Ref<com::Collection>, mColContrato)                                        \
    R(com::Ref<ado::Recordset>, rsbuscacliente)

// An abstract interface: every method is pure virtual, and OQ_CLIENTE_PROPS supplies its
// properties, with OQ_IPROP for the plain entries and OQ_IPROP_REF for the two object entries,
// mColContrato and rsbuscacliente.
class _cls_Cliente : public com::Object {
public:
    OQ_INTERFACE(_cls_Cliente, "{EE43149E-6B56-5E82-9CB0-CDC64862DB4E}")

    OQ_CLIENTE_PROPS(OQ_IPROP, OQ_IPROP_REF)

    virtual void DoDelete() = 0;
    // Both keys are passed as text here, while the iId_Cliente property is an int32_t, so callers
    // convert the number before calling.
    virtual void Delete_ContratosGuias(std::string Cod_Contrato, std::string id_Cliente) = 0;
    virtual void DeleteRegs(std::string id_Cliente) = 0;
    virtual int16_t DoSave() = 0;
    // The recordset is taken by reference, so the implementation can hand its rows back through rs
    // as well as through the Variant result.
    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rs) = 0;
    virtual com::Variant SelectMe(int32_t id_Cliente) = 0;
    // The code is taken as an int32_t although vCod_Cliente holds it as text, so callers convert
    // it first.
    virtual com::Variant SelectMeByCod_Cliente(int32_t Cod_Cliente) = 0;
    // num is a non-const reference, so the caller's string may be changed by the call.
    virtual bool Busca_Cliente(std::string& num) = 0;
    // After id_Cliente, the parameters follow the order of _cls_Contrato's properties from
    // vCodContrato to vIsNew. Cod_Credencial and IsNew are Variants where the matching properties
    // are a string and a bool.
    virtual void AddContrato(int32_t id_Cliente, std::string Cod_Contrato, std::string Designacao, bool JPP,
                             com::Variant Cod_Credencial, std::string validacao, std::string descricao,
                             bool bActivo, com::Date dDataActividade, com::Variant IsNew) = 0;
    // Takes the same contract values as AddContrato, but the first argument is a list index
    // instead of the customer id.
    virtual void UpdateListContrato(int32_t indx_Lst, std::string Cod_Contrato, std::string Designacao, bool JPP,
                                    com::Variant Cod_Credencial, std::string validacao, std::string descricao,
                                    bool bActivo, com::Date dDataActividade, com::Variant IsNew) = 0;
    // This index is an int16_t, while UpdateListContrato takes an int32_t index.
    virtual void RemoveContrato(int16_t ColIndex) = 0;
    virtual void FillColContrato() = 0;
    virtual std::string SelectContrato_Criteria(com::Ref<ado::Recordset>& rs, int32_t id_Cliente) = 0;
    virtual int32_t SelectMax() = 0;
};
