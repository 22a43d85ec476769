// _cls_Ref_ADistribuicao: one code of the distribution scopes code list.
#pragma once

#include "interfaces/ref_code_members.h"

class _cls_Ref_ADistribuicao : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_ADistribuicao, "{95B89C15-AC47-5B9F-A631-D5C674D3F290}")

    OQ_REF_CODE_MEMBERS
};
