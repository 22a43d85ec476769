// _cls_ParametroA: the print parameters of a guide being printed, filled
// from the parameter array the guide service receives; no database access.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_ParametroA : public com::Object {
public:
    OQ_INTERFACE(_cls_ParametroA, "{9CF5DCAE-21EF-5E31-94C3-9BC60368BB2B}")

    OQ_IPROP(std::string, VCod2DFonteSize)
    OQ_IPROP(std::string, vCod2DRatio)
    OQ_IPROP(std::string, vCod2DNColunas)
    OQ_IPROP(std::string, vCod2DNLinhas)
    OQ_IPROP(std::string, vCod2DErroLevel)
    OQ_IPROP(std::string, vCod2DPDFMode)
    OQ_IPROP(std::string, vCod2DTruncated)
    OQ_IPROP(std::string, vCod2DApplyTilde)
    OQ_IPROP(std::string, vGuiaNVias)
    OQ_IPROP(std::string, vGuiaMargensTopo)
    OQ_IPROP(std::string, vGuiaMargensEsquerda)
    OQ_IPROP(std::string, vCodTerceiro)

    virtual com::Variant SelectAll(com::Ref<com::Object>& rs) = 0;  // does nothing
    virtual void DoSave() = 0;                                      // does nothing
    virtual void PreencheObjecto(com::Variant& arrParametros) = 0;
};
