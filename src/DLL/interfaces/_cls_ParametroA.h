// _cls_ParametroA: the print parameters of a guide being printed, filled
// from the parameter array the guide service receives; no database access.
#pragma once

#include "interfaces/print_parameter_members.h"

class _cls_ParametroA : public com::Object {
public:
    OQ_INTERFACE(_cls_ParametroA, "{9CF5DCAE-21EF-5E31-94C3-9BC60368BB2B}")

    OQ_PRINT_PARAMETER_MEMBERS

    virtual com::Variant SelectAll(com::Ref<com::Object>& rs) = 0;  // does nothing
    virtual void DoSave() = 0;                                      // does nothing
    virtual void PreencheObjecto(com::Variant& arrParametros) = 0;
};
