// _cls_Ref_Produto: one code of the products code list.
#pragma once

#include "interfaces/ref_code_members.h"

class _cls_Ref_Produto : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_Produto, "{116408B4-5A31-5B05-8D43-CCFDB61CC03B}")

    OQ_REF_CODE_MEMBERS
};
