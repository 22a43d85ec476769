// _cls_Parametro: the print parameters, the single row of Tbl_Parametro.
#pragma once

#include "interfaces/print_parameter_members.h"

class _cls_Parametro : public com::Object {
public:
    OQ_INTERFACE(_cls_Parametro, "{B6BC2B9B-5F70-521A-B9B4-1A9B263B673B}")

    OQ_PRINT_PARAMETER_MEMBERS
    OQ_IPROP_REF(com::Ref<ado::Connection>, myConn)

    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rs) = 0;
    virtual void DoSave() = 0;
};
