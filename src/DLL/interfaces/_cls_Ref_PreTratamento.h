// _cls_Ref_PreTratamento: one code of the pre-treatments code list.
#pragma once

#include "interfaces/ref_code_members.h"

class _cls_Ref_PreTratamento : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_PreTratamento, "{109F94BE-CD55-5DDE-960B-A330F2A63FFC}")

    OQ_REF_CODE_MEMBERS
};
