// _cls_Contrato: one contract of a sending customer.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Contrato : public com::Object {
public:
    OQ_INTERFACE(_cls_Contrato, "{D8C0E03F-57EA-5D24-9539-5CE2ACCEE3CC}")

    OQ_IPROP(int32_t, iId_Cliente)
    OQ_IPROP(std::string, vCodCliente)   // the customer's code, copied from the customer; not stored
    OQ_IPROP(std::string, vCodContrato)  // a number held as text
    OQ_IPROP(std::string, vDesignacao)
    OQ_IPROP(bool, vJppCredenciado)
    OQ_IPROP(std::string, vCodCredencial)
    OQ_IPROP(std::string, vValidacao)
    OQ_IPROP(std::string, vDescricao)
    OQ_IPROP(bool, bActivo)
    OQ_IPROP(com::Date, dDataActividade)
    OQ_IPROP(bool, vIsNew)
    OQ_IPROP(bool, vToDelete)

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
