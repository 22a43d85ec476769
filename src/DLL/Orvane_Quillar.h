// The library Orvane_Quillar: its interfaces, for early binding.
// Classes are created by class id or ProgID ("Orvane_Quillar.<class>")
// through com::CreateObject, and every member is also reachable by name.
#pragma once

#include "interfaces/_cls_Guia_Cabecalho.h"
#include "interfaces/_cls_Guia_Linha.h"
#include "interfaces/_cls_Guia_SEspecial.h"

namespace Orvane_Quillar {

// Class ids, the same in every deliverable.
inline constexpr const char* CLSID_cls_Guia_Cabecalho = "{9781E655-6CF3-5930-AEA0-C80107000201}";
inline constexpr const char* CLSID_cls_Guia_Linha = "{65BD5ED5-C2F8-59DA-BD6E-0F93988DD5AD}";
inline constexpr const char* CLSID_cls_Guia_SEspecial = "{B819C058-4A4B-5519-B534-2462C0EF45A7}";

}  // namespace Orvane_Quillar
