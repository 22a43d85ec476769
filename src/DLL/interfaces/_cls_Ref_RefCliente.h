// _cls_Ref_RefCliente: one code of the customer references code list.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Ref_RefCliente : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_RefCliente, "{05AF7A32-E7B3-5BA3-AA92-8062AF0D6F33}")

    OQ_IPROP(std::string, vCodigo)
    OQ_IPROP(std::string, vDesignacao)

    // Loads the row of one code; a code without a row raises and leaves the values as they were.
    virtual void SelectMe(std::string Codigo) = 0;
    // Hand out every code, ordered by code, through rstab (the list has no
    // flag of usable codes: both give every code).
    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rstab) = 0;
    virtual com::Variant SelectAllActive(com::Ref<ado::Recordset>& rstab) = 0;
};
