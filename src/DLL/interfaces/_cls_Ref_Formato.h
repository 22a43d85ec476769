// _cls_Ref_Formato: one code of the formats code list.
#pragma once

#include "interfaces/ref_code_members.h"

class _cls_Ref_Formato : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_Formato, "{76A797D0-C389-58BD-A9CB-EFCA1E689E24}")

    OQ_REF_CODE_MEMBERS
};
