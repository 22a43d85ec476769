// The members every code list shares, in interface order: a code with its
// designation, flag and remarks; one code loaded; all and the usable codes.
#pragma once

#include "interfaces/oq_interface.h"

#define OQ_REF_CODE_MEMBERS                                                  \
    OQ_IPROP(std::string, vCodigo)                                           \
    OQ_IPROP(std::string, vDesignacao)                                       \
    OQ_IPROP(bool, vActivo)                                                  \
    OQ_IPROP(std::string, vObservacoes)                                      \
    /* Loads the row of one code; a code without a row raises and leaves */  \
    /* the values as they were. */                                           \
    virtual void SelectMe(std::string Codigo) = 0;                           \
    /* Every code / the usable codes, ordered by code, through rstab. */     \
    virtual com::Variant SelectAll(com::Ref<ado::Recordset>& rstab) = 0;     \
    virtual com::Variant SelectAllActive(com::Ref<ado::Recordset>& rstab) = 0;
