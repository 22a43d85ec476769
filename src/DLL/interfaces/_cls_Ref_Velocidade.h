// _cls_Ref_Velocidade: one code of the speeds code list.
#pragma once

#include "interfaces/ref_code_members.h"

class _cls_Ref_Velocidade : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_Velocidade, "{6793BE2A-014D-5B27-B4ED-D327CD77471C}")

    OQ_REF_CODE_MEMBERS
};
