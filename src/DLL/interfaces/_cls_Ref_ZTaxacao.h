// _cls_Ref_ZTaxacao: one code of the taxation zones code list.
#pragma once

#include "interfaces/ref_code_members.h"

class _cls_Ref_ZTaxacao : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_ZTaxacao, "{EA144FAD-918F-5230-B059-9B5A3E797CFB}")

    OQ_REF_CODE_MEMBERS
    // The usable zones, ordered by code; Produto takes no part.
    virtual com::Ref<ado::Recordset> SelectAllActive2(std::string& Produto) = 0;
};
