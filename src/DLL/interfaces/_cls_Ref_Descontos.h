// _cls_Ref_Descontos: one code of the discounts code list.
#pragma once

#include "interfaces/ref_code_members.h"

class _cls_Ref_Descontos : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_Descontos, "{4AA8A1BC-1965-5E8D-9332-B7C3B10E515D}")

    OQ_REF_CODE_MEMBERS
};
