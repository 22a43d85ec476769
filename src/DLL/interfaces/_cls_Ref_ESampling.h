// _cls_Ref_ESampling: one code of the sampling deliveries code list.
#pragma once

#include "interfaces/ref_code_members.h"

class _cls_Ref_ESampling : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_ESampling, "{9C964CD7-D62C-505A-9251-B35E70EE0E92}")

    OQ_REF_CODE_MEMBERS
};
