// _cls_ValProdutos: the line and guide checks over the rule tables and the
// scratch table of the database. Nothing in the system creates it; it stays
// in the library's interface. Members in interface order.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_ValProdutos : public com::Object {
public:
    OQ_INTERFACE(_cls_ValProdutos, "{6CBE02EB-24B7-53E7-BC0B-B0FEFB1131C0}")

    // Records (code, description) in arrErr unless it already holds a result.
    virtual void ValPreparaErro(com::Variant& arrErr, int32_t lngErr, com::Variant& varDesc) = 0;
    // Empty when the line is valid, else (code, description or service codes).
    virtual com::Variant DoValidaProduto(std::string strIdProduto, std::string strCodZtaxacao, int32_t lngPeso,
                                         std::string strVelocidade, std::string strFormato, bool bolPreTratamento,
                                         std::string strDesconto, std::string strCodAmbitoDist,
                                         com::Variant& arrServEsp) = 0;
    // Empty when the guide's lines in the scratch table are valid, else (code, description).
    virtual com::Variant DoValidaGuia(int32_t lngNGuia) = 0;
};
