// The twelve print parameters both parameter classes start with, in
// interface order; every value is held as text.
#pragma once

#include "interfaces/oq_interface.h"

#define OQ_PRINT_PARAMETER_MEMBERS                   \
    OQ_IPROP(std::string, VCod2DFonteSize)           \
    OQ_IPROP(std::string, vCod2DRatio)               \
    OQ_IPROP(std::string, vCod2DNColunas)            \
    OQ_IPROP(std::string, vCod2DNLinhas)             \
    OQ_IPROP(std::string, vCod2DErroLevel)           \
    OQ_IPROP(std::string, vCod2DPDFMode)             \
    OQ_IPROP(std::string, vCod2DTruncated)           \
    OQ_IPROP(std::string, vCod2DApplyTilde)          \
    OQ_IPROP(std::string, vGuiaNVias)                \
    OQ_IPROP(std::string, vGuiaMargensTopo)          \
    OQ_IPROP(std::string, vGuiaMargensEsquerda)      \
    OQ_IPROP(std::string, vCodTerceiro)
