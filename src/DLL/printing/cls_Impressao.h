#pragma once

#include <functional>

#include "interfaces/_cls_Impressao.h"
#include "records/record_util.h"

class cls_Impressao final : public _cls_Impressao {
public:
    static constexpr const char* CLSID = "{AC8AAC9A-39B1-520F-8D18-032575174508}";
    cls_Impressao();
    ~cls_Impressao() override;
    std::string_view ClassName() const override { return "cls_Impressao"; }

    OQ_PROP(std::string, Str_CodBarrasServEsp)
    OQ_PROP(int32_t, Total_Se_CodBarras)
    OQ_PROP_REF(com::Ref<ado::Connection>, myConn)
    OQ_PROP_REF(com::Ref<ado::Recordset>, rscab_ssql)
    OQ_PROP_REF(com::Ref<ado::Recordset>, rs_param)
    OQ_PROP_REF(com::Ref<ado::Recordset>, rsSe_ssql)

    com::Variant Param_Parametros(com::Ref<ado::Recordset>& rs_Parametros) override;
    com::Variant Param_Cabecalho(int32_t varNReq, com::Ref<ado::Recordset>& rs_p) override;
    com::Variant Param_Produto(int32_t varNReq, com::Ref<ado::Recordset>& rs_p, int16_t resulset) override;
    com::Variant Param_ServicosEspeciais(int32_t varNReq, int32_t Linha, std::string& str_rs,
                                         com::Variant& rs_ServEsp, com::Variant& Imprime) override;
    com::Variant getImpressaoSetting(std::string& Key, com::Variant& vDefaultValue) override;
    void WriteLog(std::string& sLogEntry) override;

protected:
    const com::DispatchTable* Table() const override;

private:
    // Runs `work`; an error is logged as name + "-Erro:" + its description.
    void Trap(const char* name, const std::function<void()>& work);
    // Opens `rs` (made when it holds none) with `sql` on the object's
    // connection; hands it to `out` when it has rows, else closes it.
    // Returns the number of rows.
    int32_t OpenMember(com::Ref<ado::Recordset>& rs, const std::string& sql, std::vector<com::Variant> params,
                       com::Ref<ado::Recordset>* out);
};
