// _cls_Ref_Formato: one code of the formats code list.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Ref_Formato : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_Formato, "{76A797D0-C389-58BD-A9CB-EFCA1E689E24}")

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
