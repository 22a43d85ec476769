// _cls_Ref_Conteudos: one code of the contents code list.
#pragma once

#include "interfaces/ref_code_members.h"

class _cls_Ref_Conteudos : public com::Object {
public:
    OQ_INTERFACE(_cls_Ref_Conteudos, "{17E64FCC-42E3-54BB-B525-62C94218234D}")

    OQ_REF_CODE_MEMBERS
};
