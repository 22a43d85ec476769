// _cls_Ref_PreTratamento: one code of the pre-treatments code list.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Ref_PreTratamento : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_PreTratamento, "{109F94BE-CD55-5DDE-960B-A330F2A63FFC}")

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
