// _cls_Ref_ESampling: one code of the sampling deliveries code list.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Ref_ESampling : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_ESampling, "{9C964CD7-D62C-505A-9251-B35E70EE0E92}")

    OQ_IPROP(std::string, vCodigo)
    OQ_IPROP(std::string, vDesignacao)
    OQ_IPROP(bool, vActivo)
    OQ_IPROP(std::string, vObservacoes)

    // Loads the row of one code; a code without a row raises and leaves the values as they were.
    virtual void SelectMe(std::string Codigo) = 0;
    // Hand out every code / the usable codes, ordered by code, through rstab.
    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rstab) = 0;
    virtual com::Variant SelectAllActive(com::Ref<ado::Recordset>& rstab) = 0;
};
