// _cls_Impressao: reads a saved guide back for printing. The guide form
// reads the print parameters, the guide's header, its product lines and the
// special services of each line through the Param_* queries and hands the
// values to the guide service. Every object opens its own connection when
// it is created and closes it when it goes.
//
// A query hands back its member recordset itself (not a copy) when it found
// rows; closing it through the caller's reference closes the member, which
// the next query opens again. A query that finds no row hands nothing back
// and leaves its recordset closed.
//
// The older printer that read the guide straight from the database belongs
// to this class too; its members take their place between
// Param_ServicosEspeciais and getImpressaoSetting (and between
// getImpressaoSetting and WriteLog) when they are built.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Impressao : public com::Object {
public:
    OQ_INTERFACE(_cls_Impressao, "{25540CBE-FE7B-5BA6-8F0F-4CAD069E2CD8}")

    OQ_IPROP(std::string, Str_CodBarrasServEsp)
    OQ_IPROP(int32_t, Total_Se_CodBarras)
    OQ_IPROP_REF(com::Ref<ado::Connection>, myConn)
    OQ_IPROP_REF(com::Ref<ado::Recordset>, rscab_ssql)
    OQ_IPROP_REF(com::Ref<ado::Recordset>, rs_param)
    OQ_IPROP_REF(com::Ref<ado::Recordset>, rsSe_ssql)

    // The print parameters (Tbl_Parametro), columns 0 to 11 in the order of
    // the parameter record. Errors reach the caller. Returns Empty.
    virtual com::Variant Param_Parametros(com::Ref<ado::Recordset>& rs_Parametros) = 0;
    // The guide's header with its customer's name, address and tax number
    // and the request date in julian form (D_Req_Jul). Returns Empty.
    virtual com::Variant Param_Cabecalho(int32_t varNReq, com::Ref<ado::Recordset>& rs_p) = 0;
    // The guide's product lines: resulset 1 the saved lines
    // (Query_ParteVariavel), any other value the scratch table of the guide
    // check. Returns Empty.
    virtual com::Variant Param_Produto(int32_t varNReq, com::Ref<ado::Recordset>& rs_p, int16_t resulset) = 0;
    // The special services of one line, ordered by amount and code: their
    // codes joined by commas in str_rs; with Imprime above 0 also the
    // recordset, in rs_ServEsp. rs_ServEsp and Imprime are optional.
    virtual com::Variant Param_ServicosEspeciais(int32_t varNReq, int32_t Linha, std::string& str_rs,
                                                 com::Variant& rs_ServEsp, com::Variant& Imprime) = 0;

    // A stored per-user print setting, or the default as text. Errors
    // reach the caller.
    virtual com::Variant getImpressaoSetting(std::string& Key, com::Variant& vDefaultValue) = 0;
    // One time-stamped line in the printing log, without telling the user.
    virtual void WriteLog(std::string& sLogEntry) = 0;
};
