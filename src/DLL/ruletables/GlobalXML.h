// Module GlobalXML: the operator's rules, code lists and possible-values
// lists as code-table documents, and the special services of one guide line.
// Internal to the library; no part of its component interface.
//
// A code-table document is one line of XML: <LIST>, one <ITEM> per row with
// one upper-case element per column, </LIST>; no declaration, attribute or
// white space between elements. Every builder returns the same text at every
// call; each is made once, from the rule source, and kept for the life of
// the process.
#pragma once

#include <cstdint>
#include <string>

#include "com/variant.h"

namespace GlobalXML {

// ---------------------------------------------------------------- rule documents
// Plain text, upper-cased through GlobalFrameWork::FormataXML.

// CODVALIDACAO, CODPRODUTO, ACTIVO ("TRUE"/"FALSE"): 141 rules in list order.
std::string getXML_getIDCodValidacao();
// CODZTAXACAO, CODVALIDACAO.
std::string getXML_DoValZonaTaxacao();
// CODVALIDACAO, CESCALAOMIN, CESCALAOMAX, CODPRODUTO: one row per rule, in list order.
std::string getXML_DoValPeso();
// CODVELOCIDADE, CODVALIDACAO.
std::string getXML_DoValVelocidade();
// CODFORMATO, CODVALIDACAO.
std::string getXML_DoValFormato();
// PRETRATAMENTO, CODVALIDACAO.
std::string getXML_DoValPreTratamento();
// CODDESCONTO, CODVALIDACAO.
std::string getXML_DoValDesconto();
// CODDAMBITODIST, CODVALIDACAO.
std::string getXML_DoValAmbitoDist();
// CODDENTREGASAMPLING, CODVALIDACAO.
std::string getXML_DoValEntrega_Sampling();
// CODSERVICOE, CODVALIDACAO.
std::string getXML_DoValServEsp();

// ---------------------------------------------------------------- list-of-values documents
// CODIGO, DESIGNACAO (CDATA), OBSERVACOES (empty CDATA), ACTIVO; row "0" first.

std::string getXML_ProdutoLOV();
std::string getXML_VelocidadeLOV();          // the shared four-row list
std::string getXML_FormatoLOV();             // the shared four-row list
std::string getXML_DescontosLOV();
std::string getXML_SEspeciaisLOV();
std::string getXML_EntregaSamplingLOV();     // the shared four-row list
std::string getXML_AmbitoDistribuicaoLOV();
std::string getXML_ZonaTaxacaoLOV();         // the shared four-row list

// ---------------------------------------------------------------- possible-values documents
// Every combination of codes the rules admit, level by level, with the
// designation of the level's code and the admitting rule's weight range.

std::string GetXMLPossibleValues_ZonaTaxacao();
std::string GetXMLPossibleValues_Peso();
std::string GetXMLPossibleValues_Velocidade();
std::string GetXMLPossibleValues_Formato();
std::string GetXMLPossibleValues_PreTratamento();
std::string GetXMLPossibleValues_Desconto();
std::string GetXMLPossibleValues_AmbitoDistribuicao();
std::string GetXMLPossibleValues_EntregaSampling();
std::string GetXMLPossibleValues_ServicosEspeciais();

// ---------------------------------------------------------------- special services of a line

// The rows of the special-services array (3 fields by n rows: line number,
// code, value) whose line number, read as a number, equals `linha`, as a new
// 3-field array in their order; Empty when none match or anything fails.
com::Variant getArrServEspByLinha(com::Variant arrServEsp, int32_t linha);

}  // namespace GlobalXML
