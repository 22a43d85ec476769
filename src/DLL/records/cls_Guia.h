// cls_Guia: the read-only lists of the summary report and of the guide
// form's customer list, each a recordset on the object's own connection.
#pragma once

#include "interfaces/_cls_Guia.h"
#include "records/record_util.h"

class cls_Guia final : public _cls_Guia {
public:
    static constexpr const char* CLSID = "{A581A22F-733C-5FAA-A494-8BA8A2CF240B}";
    cls_Guia();
    ~cls_Guia() override;
    std::string_view ClassName() const override { return "cls_Guia"; }

    com::Ref<ado::Recordset> getRSAno() override;
    com::Ref<ado::Recordset> getRSClientes(std::string strAno) override;
    com::Ref<ado::Recordset> getRSNomesClientes(std::string NCliente) override;
    com::Ref<ado::Recordset> getRSServEsp(int32_t& lngNReq, int32_t& lngNLinha) override;
    com::Ref<ado::Recordset> getRSServEspEmpty() override;
    std::string getRSServEspExport(int32_t lngNReq, int32_t lngNLinha, std::string strSep) override;
    com::Ref<ado::Recordset> getRSGuia(std::string strAno, std::string strMes, std::string strCliente,
                                       std::string strOrder, com::Variant& erro) override;
    com::Ref<ado::Recordset> getRSGuiaEmpty() override;
    std::string Replace(std::string sIn, std::string sFind, std::string sReplace, com::Variant& nStart,
                        com::Variant& nCount, com::Variant& bCompare) override;

protected:
    const com::DispatchTable* Table() const override;

private:
    // A list on this object's own connection; Nothing when it has no row.
    com::Ref<ado::Recordset> List(const std::string& sql, std::vector<com::Variant> params = {});
    // The connection of the lists: each object has its own, so releasing one
    // object never closes the connection of another.
    com::Ref<ado::Connection> myConn;
};
