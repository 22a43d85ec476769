// cls_Contrato: one contract of a sending customer as a row of Tbl_Contrato,
// and the factory values of the barcode settings (Config_Defaults).
#pragma once

#include "interfaces/_cls_Contrato.h"
#include "records/record_util.h"

class cls_Contrato final : public _cls_Contrato {
public:
    static constexpr const char* CLSID = "{F845F6F9-D793-554E-AF1F-9371DA5D87F9}";
    cls_Contrato();
    ~cls_Contrato() override;
    std::string_view ClassName() const override { return "cls_Contrato"; }

    OQ_CONTRATO_PROPS(OQ_PROP, OQ_PROP_REF)

    com::Variant Config_Defaults(int16_t& Config_col, int16_t& Config_lin, int16_t& Config_error,
                                 std::string& Config_PDF, int16_t& Config_ratio, int16_t& Config_font,
                                 std::string& Config_trunc, std::string& Config_tilde, com::Variant& Msg) override;
    void DoDelete() override;
    int16_t DoSave() override;
    com::Variant SelectAll(com::Ref<ado::Recordset>& rs, std::string CodCLiente) override;
    com::Variant SelectContratoActivo(com::Ref<ado::Recordset>& rs, std::string CodCLiente) override;

    // The message Config_Defaults gives when there are no factory values.
    static constexpr const char* kNoDefaultsText = "Não foi possivel restabelecer os valores por default.";

protected:
    const com::DispatchTable* Table() const override;

private:
    void DoInsert();
    void DoUpdate();
    com::Ref<ado::Connection> myConn;
};
