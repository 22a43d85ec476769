// cls_ParametroA: the print parameters of a guide being printed, filled from
// the parameter array the guide service receives; it never touches the database.
#pragma once

#include "interfaces/_cls_ParametroA.h"
#include "records/cls_Parametro.h"

class cls_ParametroA final : public _cls_ParametroA {
public:
    static constexpr const char* CLSID = "{38B7D8F1-098A-5EA3-BE7C-9BD28930B533}";
    std::string_view ClassName() const override { return "cls_ParametroA"; }

    OQ_PARAMETRO_PROPS

    com::Variant SelectAll(com::Ref<com::Object>& rs) override;
    void DoSave() override;
    void PreencheObjecto(com::Variant& arrParametros) override;

protected:
    const com::DispatchTable* Table() const override;
};
