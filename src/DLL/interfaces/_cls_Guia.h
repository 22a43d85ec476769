// _cls_Guia: ready-made recordsets of the summary report and of the guide
// form's customer list.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_Guia : public com::Object {
public:
    OQ_INTERFACE(_cls_Guia, "{5E1D8D98-43BC-533F-AA3A-7C5F29F22C78}")

    // Lists (Nothing when empty or on any error).
    virtual com::Ref<ado::Recordset> getRSAno() = 0;
    virtual com::Ref<ado::Recordset> getRSClientes(std::string strAno) = 0;
    virtual com::Ref<ado::Recordset> getRSNomesClientes(std::string NCliente) = 0;
    // Grid recordsets: each holds a connection of its own for as long as its
    // holder keeps it.
    virtual com::Ref<ado::Recordset> getRSServEsp(int32_t& lngNReq, int32_t& lngNLinha) = 0;
    virtual com::Ref<ado::Recordset> getRSServEspEmpty() = 0;
    virtual std::string getRSServEspExport(int32_t lngNReq, int32_t lngNLinha, std::string strSep) = 0;
    // erro (optional) becomes 1 on any error; the result is then Nothing.
    virtual com::Ref<ado::Recordset> getRSGuia(std::string strAno, std::string strMes, std::string strCliente,
                                               std::string strOrder, com::Variant& erro) = 0;
    virtual com::Ref<ado::Recordset> getRSGuiaEmpty() = 0;
    // nStart (default 1), nCount (default -1: all) and bCompare (default 0:
    // binary) are optional.
    virtual std::string Replace(std::string sIn, std::string sFind, std::string sReplace, com::Variant& nStart,
                                com::Variant& nCount, com::Variant& bCompare) = 0;
};
