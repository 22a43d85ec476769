// cls_Guia_SEspecial: one special service ordered on a product line, as a
// row of Tbl_Linha_ServicoEspecial.
#pragma once

#include "interfaces/_cls_Guia_SEspecial.h"
#include "records/record_util.h"

class cls_Guia_SEspecial final : public _cls_Guia_SEspecial {
public:
    static constexpr const char* CLSID = "{B819C058-4A4B-5519-B534-2462C0EF45A7}";
    // A service made by a line opens its connection on the line's database
    // (mdl_Biz::OpenConnectionBeside); one made alone takes the settings.
    explicit cls_Guia_SEspecial(const com::Ref<ado::Connection>& beside = {});
    ~cls_Guia_SEspecial() override;
    std::string_view ClassName() const override { return "cls_Guia_SEspecial"; }

    OQ_GUIA_SESPECIAL_PROPS(OQ_PROP, OQ_PROP_REF)

    void DoDelete() override;
    int16_t DoSave() override;
    com::Variant SelectAll(com::Ref<ado::Recordset>& rs, int32_t NReq, int16_t NLinha) override;

protected:
    const com::DispatchTable* Table() const override;

private:
    void DoInsert();
    void DoUpdate();
    com::Ref<ado::Connection> myConn;
};
