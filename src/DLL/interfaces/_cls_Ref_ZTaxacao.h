// _cls_Ref_ZTaxacao: one code of the taxation zones code list.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Ref_ZTaxacao : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_ZTaxacao, "{EA144FAD-918F-5230-B059-9B5A3E797CFB}")

    OQ_IPROP(std::string, vCodigo)
    OQ_IPROP(std::string, vDesignacao)
    OQ_IPROP(bool, vActivo)
    OQ_IPROP(std::string, vObservacoes)

    // Loads the row of one code; a code without a row raises and leaves the values as they were.
    virtual void SelectMe(std::string Codigo) = 0;
    // Hand out every code / the usable codes, ordered by code, through rstab.
    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rstab) = 0;
    virtual com::Variant SelectAllActive(com::Ref<ado::Recordset>& rstab) = 0;
    // The usable zones, ordered by code; Produto takes no part.
    virtual com::Ref<ado::Recordset> SelectAllActive2(std::string& Produto) = 0;
};
