// _cls_Guia_SEspecial: one special service ordered on a product line.
#pragma once

#include "interfaces/oq_interface.h"

// The public variables of cls_Guia_SEspecial, in interface order (the order of the
// slots): P(Type, Name) a property, R(Type, Name) an object property. The
// interface, the class and its dispatch table are all stamped from it.
#define OQ_GUIA_SESPECIAL_PROPS(P, R)                                      \
    P(int32_t, vNReq)                                                      \
    P(int16_t, vNLinha)                                                    \
    P(std::string, vCodigoServicoEspecial)                                 \
    P(std::string, vValor) /* amount in cents, digits without separator */ \
    P(bool, vToDelete)                                                     \
    P(bool, vIsNew)

class _cls_Guia_SEspecial : public com::Object {
public:
    OQ_INTERFACE(_cls_Guia_SEspecial, "{E79E3232-5FDF-5970-9164-B70781285D35}")

    OQ_GUIA_SESPECIAL_PROPS(OQ_IPROP, OQ_IPROP_REF)

    virtual void DoDelete() = 0;
    virtual int16_t DoSave() = 0;
    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rs, int32_t NReq, int16_t NLinha) = 0;
};
