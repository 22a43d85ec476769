// _cls_Guia_SEspecial: one special service ordered on a product line.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Guia_SEspecial : public com::Object {
public:
    OQ_INTERFACE(_cls_Guia_SEspecial, "{E79E3232-5FDF-5970-9164-B70781285D35}")

    OQ_IPROP(int32_t, vNReq)
    OQ_IPROP(int16_t, vNLinha)
    OQ_IPROP(std::string, vCodigoServicoEspecial)
    OQ_IPROP(std::string, vValor)  // amount in cents, digits without separator
    OQ_IPROP(bool, vToDelete)
    OQ_IPROP(bool, vIsNew)

    virtual void DoDelete() = 0;
    virtual int16_t DoSave() = 0;
    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rs, int32_t NReq, int16_t NLinha) = 0;
};
