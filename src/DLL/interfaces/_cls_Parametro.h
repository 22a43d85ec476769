// _cls_Parametro: the print parameters, the single row of Tbl_Parametro.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Parametro : public com::Object {
public:
    OQ_INTERFACE(_cls_Parametro, "{B6BC2B9B-5F70-521A-B9B4-1A9B263B673B}")

    // Every value is held and stored as text.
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
    OQ_IPROP_REF(com::Ref<ado::Connection>, myConn)

    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rs) = 0;
    virtual void DoSave() = 0;
};
