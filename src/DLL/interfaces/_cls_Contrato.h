// _cls_Contrato: one contract of a sending customer.
#pragma once

#include "interfaces/oq_interface.h"

// The public variables of cls_Contrato, in interface order (the order of the
// slots): P(Type, Name) a property, R(Type, Name) an object property. The
// interface, the class and its dispatch table are all stamped from it.
#define OQ_CONTRATO_PROPS(P, R)                                                                 \
    P(int32_t, iId_Cliente)                                                                     \
    P(std::string, vCodCliente) /* the customer's code, copied from the customer; not stored */ \
    P(std::string, vCodContrato) /* a number held as text */                                    \
    P(std::string, vDesignacao)                                                                 \
    P(bool, vJppCredenciado)                                                                    \
    P(std::string, vCodCredencial)                                                              \
    P(std::string, vValidacao)                                                                  \
    P(std::string, vDescricao)                                                                  \
    P(bool, bActivo)                                                                            \
    P(com::Date, dDataActividade)                                                               \
    P(bool, vIsNew)                                                                             \
    P(bool, vToDelete)

class _cls_Contrato : public com::Object {
public:
    OQ_INTERFACE(_cls_Contrato, "{D8C0E03F-57EA-5D24-9539-5CE2ACCEE3CC}")

    OQ_CONTRATO_PROPS(OQ_IPROP, OQ_IPROP_REF)

    // Factory defaults of the barcode settings (row 1 of TAB_CONFIG); without
    // that row Msg receives a message and the eight values stay as they were.
    virtual com::Variant Config_Defaults(int16_t& Config_col, int16_t& Config_lin, int16_t& Config_error,
                                         std::string& Config_PDF, int16_t& Config_ratio, int16_t& Config_font,
                                         std::string& Config_trunc, std::string& Config_tilde,
                                         com::Variant& Msg) = 0;
    virtual void DoDelete() = 0;
    virtual int16_t DoSave() = 0;
    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rs, std::string CodCLiente) = 0;
    virtual com::Variant SelectContratoActivo(com::Ref<ado::Recordset>& rs, std::string CodCLiente) = 0;
};
