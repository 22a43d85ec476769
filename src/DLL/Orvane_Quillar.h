// The library Orvane_Quillar: its interfaces, for early binding.
// Classes are created by class id or ProgID ("Orvane_Quillar.<class>")
// through com::CreateObject, and every member is also reachable by name.
#pragma once

#include "interfaces/_cls_Guia_Cabecalho.h"
#include "interfaces/_cls_Guia_Linha.h"
#include "interfaces/_cls_Guia_SEspecial.h"
#include "interfaces/_cls_Importacao.h"
#include "interfaces/_cls_Cliente.h"
#include "interfaces/_cls_Contrato.h"
#include "interfaces/_cls_Guia.h"
#include "interfaces/_cls_Parametro.h"
#include "interfaces/_cls_ParametroA.h"
#include "interfaces/_cls_Ref_ADistribuicao.h"
#include "interfaces/_cls_Ref_Conteudos.h"
#include "interfaces/_cls_Ref_Descontos.h"
#include "interfaces/_cls_Ref_ESampling.h"
#include "interfaces/_cls_Ref_Formato.h"
#include "interfaces/_cls_Ref_PreTratamento.h"
#include "interfaces/_cls_Ref_Produto.h"
#include "interfaces/_cls_Ref_RefCliente.h"
#include "interfaces/_cls_Ref_SEspeciais.h"
#include "interfaces/_cls_Ref_Velocidade.h"
#include "interfaces/_cls_Ref_ZTaxacao.h"
#include "interfaces/_cls_Impressao.h"
#include "interfaces/_cls_ImpressaoA.h"
#include "interfaces/_cls_ValProdutos.h"
#include "interfaces/_cls_ValProdutosA.h"

namespace Orvane_Quillar {

// Class ids, the same in every deliverable.
inline constexpr const char* CLSID_cls_Guia_Cabecalho = "{9781E655-6CF3-5930-AEA0-C80107000201}";
// Each id is an `inline constexpr` pointer to a string literal, so every translation unit that
// includes this header shares one definition of each constant without a duplicate-symbol clash.
inline constexpr const char* CLSID_cls_Guia_Linha = "{65BD5ED5-C2F8-59DA-BD6E-0F93988DD5AD}";
inline constexpr const char* CLSID_cls_Guia_SEspecial = "{B819C058-4A4B-5519-B534-2462C0EF45A7}";
// Holds the same text as `cls_Importacao::CLSID` in import/cls_Importacao.h, so a change to either
// one has to be made to both, or the two ids for the import service will differ.
inline constexpr const char* CLSID_cls_Importacao = "{3A85179A-1805-5DDB-B707-23B59E5C0071}";
inline constexpr const char* CLSID_cls_Cliente = "{9F870958-DD68-5D3A-8DC2-FEDDCD21CA5B}";
inline constexpr const char* CLSID_cls_Contrato = "{F845F6F9-D793-554E-AF1F-9371DA5D87F9}";
inline constexpr const char* CLSID_cls_Parametro = "{085C7C85-8F5A-585A-AE3D-03DDF517991A}";
inline constexpr const char* CLSID_cls_ParametroA = "{38B7D8F1-098A-5EA3-BE7C-9BD28930B533}";
inline constexpr const char* CLSID_cls_Guia = "{A581A22F-733C-5FAA-A494-8BA8A2CF240B}";
inline constexpr const char* CLSID_cls_Ref_ADistribuicao = "{C27484E8-950A-5A01-A457-3ED7193A869D}";
inline constexpr const char* CLSID_cls_Ref_ESampling = "{579BF8B2-C43A-59AC-A74C-F708EB0B4C32}";
inline constexpr const char* CLSID_cls_Ref_Formato = "{E7064582-0FB1-5E4B-946A-017DC6F48992}";
inline constexpr const char* CLSID_cls_Ref_Produto = "{746E4477-E45B-53FF-BB34-0A6323B515A5}";
inline constexpr const char* CLSID_cls_Ref_SEspeciais = "{33F35416-9D18-5B28-8881-AF2A1445FC39}";
inline constexpr const char* CLSID_cls_Ref_Velocidade = "{25AB0F27-9866-5BB0-932A-0EC58D174074}";
inline constexpr const char* CLSID_cls_Ref_ZTaxacao = "{ABCCAF5F-B24D-51F6-AC72-C8164DF89679}";
inline constexpr const char* CLSID_cls_Ref_Descontos = "{73F6FC70-17CC-5FA7-94BB-10E9FED87532}";
inline constexpr const char* CLSID_cls_Ref_Conteudos = "{DBCFEE7A-091D-5265-90CA-77A9B09DAC01}";
inline constexpr const char* CLSID_cls_Ref_RefCliente = "{6FC272C8-BEA2-5649-89C5-02D5EE01F56E}";
inline constexpr const char* CLSID_cls_Ref_PreTratamento = "{4FF4CF18-0499-5578-8058-4BD64C09C28D}";
inline constexpr const char* CLSID_cls_Impressao = "{AC8AAC9A-39B1-520F-8D18-032575174508}";
inline constexpr const char* CLSID_cls_ImpressaoA = "{3BC60318-2F95-512D-AD46-ECFAE3EC18D3}";
inline constexpr const char* CLSID_cls_ValProdutosA = "{4FE62B55-C342-412C-85D6-D41615380DD2}";
inline constexpr const char* CLSID_cls_ValProdutos = "{78B8E8E9-2F8B-51BB-B223-3A3375E40A0E}";

}  // namespace Orvane_Quillar
