// _cls_Ref_SEspeciais: one code of the special services code list.
#pragma once

#include "interfaces/ref_code_members.h"

class _cls_Ref_SEspeciais : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_SEspeciais, "{6F0AC369-2C36-59A7-B390-967546551FCF}")

    OQ_REF_CODE_MEMBERS
};
