/*
 * Holds the operator's code lists and validation rules as compact text tables and expands them, on
 * first use, into the structures the document builders read. Each code list becomes a vector of
 * CodeRow, kept in a map by Domain. ExpandCodes reads each rule row's code columns
 * (blank-separated words and x-y ranges) into one code vector per Kind. Rules(), Codes(),
 * SharedFourRowList(), Kinds() and the zone-exception map are function-local statics. Each is
 * built on the first call and returned by reference for the life of the process.
 * PossibleValuesZones and ContentsOf derive per-rule zone and content lists from the expanded
 * rules.
 */
#include "ruletables/rule_source.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace ruletables {

namespace {

// ---------------------------------------------------------------- code lists

struct CodeText {
    // The code as written in the documents, leading zeros included. Lookups compare it as text, so
    // "1" and "01" are different codes.
    const char* code;
    // Empty for the "0" row of every list but pre-treatment, so Designation returns "" for those
    // rows.
    const char* designation;
    // Copied into CodeRow.active and written as ACTIVO TRUE/FALSE by the list-of-values documents;
    // the rules never consult it.
    bool active;
};

// Product codes; the table order, with "0" first, is the row order of the product list-of-values
// document.
constexpr CodeText kProdutos[] = {
    {"0", "", true},
    {"C01", "Correio Prioritário", true},
    {"C02", "Correio Normal", true},
    {"C03", "Brasquel", true},
    {"C04", "Cobrança Postal", false},
    {"C05", "Jornal/Publicação Periodica", true},
    {"C06", "Livro", true},
    {"C07", "Dravon", true},
    {"C10", "Saco Multi-Postal", true},
    {"C11", "Correio Expresso", false},
    {"C12", "Correio Internacional Económico", true},
    {"C13", "Correio Registado", true},
    {"C14", "Correio Registado Simples", true},
    {"C15", "Correio Registado Pessoal", false},
    {"C16", "Citação Via Postal", true},
    {"C17", "Notificação Via Postal", true},
    {"C18", "Notificação Via Postal Simples", true},
    {"C19", "Citação Via Postal 2ª Tentativa", true},
    {"C20", "Envio para os cegos", true},
    {"C21", "Fennick", true},
    {"C22", "Gorvath", false},
    {"C23", "Hestrel", true},
    {"C24", "Vale Postal", true},
    {"C25", "Encartes", false},
    {"C27", "Correio Oficial Simples", false},
    {"C28", "Correio Oficial em mão", false},
    {"C31", "Vandrel", true},
    {"C36", "Entrega Urbana por Distância", true},
    {"C37", "Entrega Urbana por Distância Hora Certa", true},
    {"C38", "Correio Empresarial", false},
    {"C39", "Correio Empresarial com Informação", false},
    {"C40", "Publicidade Endereçada Standard", true},
    {"C41", "Publicidade Endereçada Plus", true},
    {"C42", "Dravon ECO", true},
    {"C43", "Fennick ECO", true},
    {"C44", "Hestrel ECO", true},
    {"C45", "Publicidade Endereçada Standard ECO", true},
    {"C46", "Publicidade Endereçada Plus ECO", true},
    {"C47", "Jovrel", true},
    {"C50", "JPP Credenciado", true},
    {"E01", "Encomenda", true},
    {"E02", "Encomenda Expresso", false},
    {"E03", "Tesmar", false},
    {"E04", "Devolução Encomendas", true},
    {"E05", "Devolução Encomenda Expresso", false},
    {"E06", "Devolução Tesmar", false},
    {"E07", "Encomenda Económica", true},
    {"P01", "Serviço Base", true},
    {"P02", "Restituição ao Operador", false},
    {"P03", "Entrega em Apartados de Vorezavondências", false},
    {"P04", "Entrega em Apartados de Encomendas", false},
    {"P09", "Serviço Prioritário Nacional", true},
    {"P10", "Serviço Editorial Livros Nacional", true},
    {"P11", "Serviço Editorial JPP Nacional", true},
    {"P12", "Serviço Editorial Nacional", true},
    {"P13", "P13P", true},
    {"P14", "Serviço Registado Nacional", true},
};

// Tariff zones; the flag marks the national ones.
struct ZoneText {
    const char* code;
    const char* designation;
    // Read only by IsNationalZone; the zone list that Codes builds marks every zone active
    // instead.
    bool national;
};

// Zone "0" counts as national. A code absent from this table counts as not national in
// IsNationalZone.
constexpr ZoneText kZonas[] = {
    {"0", "", true},
    {"01", "Continente, Açores e Madeira", true},
    {"02", "Espanha", false},
    {"03", "Guiné Bissau, S.Tomé e Príncipe", false},
    {"04", "Europa", false},
    {"05", "Resto do Mundo", false},
    {"06", "Até 5Km", true},
    {"07", "Mais de 5 até 10Km", true},
    {"08", "Mais de 10 até 20Km", true},
    {"09", "Mais de 20 até 30Km", true},
    {"10", "Mais de 30 até 40Km", true},
    {"16", "Zona Interna Encomendas", true},
    {"17", "Nacional Superfície T1", true},
    {"18", "Nacional Superfície T2", true},
    {"19", "Açores - Continente", true},
    {"20", "Madeira - Continente", true},
    {"21", "Açores - Madeira", true},
    {"22", "Entre Ilhas dos Açores", true},
    {"23", "Entre Ilhas da Madeira", true},
    {"24", "Madeira - Açores", true},
    {"25", "Continente - Madeira", true},
    {"26", "Continente - Açores", true},
    {"27", "Z1 - Paises União Europeia", false},
    {"28", "Z2 - Paises União Europeia", false},
    {"29", "Z3 - Zona Internacional 3", false},
    {"30", "Z4 - Zona Internacional 4", false},
    {"31", "Continente, A/A, M/M", true},
    {"32", "CAM", true},
    {"33", "Zona A", true},
    {"34", "Zona B", true},
    {"37", "Z1 - Europa - Países extra UE", false},
    {"38", "Z2 - Europa - Países extra UE", false},
    {"42", "Territórios de Espanha", false},
    {"44", "Europa - Países UE", false},
    {"45", "Europa - Países extracomunitários", false},
    {"48", "Z2 - Países extra Europa", false},
    {"49", "Estados Unidos", false},
    {"50", "BCE Nacional", true},
    {"51", "BCE Nacional- Zona A", true},
    {"52", "BCE Nacional- Zona B", true},
    {"53", "BCE Regional", true},
    {"54", "BCE Regional - Zona A", true},
    {"55", "BCE Regional - Zona B", true},
    {"56", "BCE Local", true},
    {"57", "Loja", true},
    {"91", "Zona 1 - Lisboa e Porto", true},
};

// Gives the designations at the speed levels of the possible-values documents; the speed
// list-of-values document uses the shared four-row list instead.
constexpr CodeText kVelocidades[] = {
    {"0", "", true},
    {"01", "Prioritário", true},
    {"02", "Normal", true},
    {"03", "Económico - Superficie", true},
};

// Gives the designations at the Formato level; the format list-of-values document uses the shared
// four-row list instead.
constexpr CodeText kFormatos[] = {
    {"0", "", true},
    {"01", "Normalizado", true},
    {"02", "Não Normalizado", true},
    {"03", "Pacote Postal", true},
    {"04", "Carta", true},
    {"08", "Não", true},
    {"09", "Pré e pós mailing", true},
};

// The only list whose "0" row has a designation. It is also the one level whose possible-values
// document has no DESIGNACAO column. Its one-digit codes match rule columns such as "1 2" and "8
// 9" directly.
constexpr CodeText kPreTratamentos[] = {
    {"0", "Sem Pré-Trat", true},
    {"1", "Pré-Trat Nível 1", true},
    {"2", "Pré-Trat Nível 2", true},
    {"8", "Pré-Trat Base", true},
    {"9", "Pré-Trat Artéria", true},
};

// Also the base of SharedFourRowList, which keeps these rows but replaces row 02.
constexpr CodeText kDescontos[] = {
    {"0", "", true},
    {"01", "Objectos  RSF incluido", true},
    {"02", "Não", true},
    {"03", "Produção Própria de Código de barras", true},
};

// Row 02 of the shared four-row list, in place of the discount list's own.
constexpr CodeText kSharedRow02 = {"02", "Produção Própria Correio Prioritário", false};

// Read by the scope list-of-values document and for designations at the AmbitoDistribuicao level.
constexpr CodeText kAmbitos[] = {
    {"0", "", true},
    {"01", "Local", false},
    {"02", "Standard", true},
    {"03", "Entrega em Dia Certo", false},
};

// Gives the designations at the EntregaSampling level; the sampling list-of-values document uses
// the shared four-row list instead.
constexpr CodeText kSamplings[] = {
    {"0", "", true},
    {"01", "Geral", true},
    {"02", "Segmentada", true},
    {"03", "Porta-Folhetos", true},
    {"04", "Plus", true},
    {"05", "Gold", true},
};

// Read by the special-services list-of-values document and for designations at the
// ServicosEspeciais level.
constexpr CodeText kServicos[] = {
    {"0", "", true},
    {"01", "Registo de Saco Multipostal", true},
    {"02", "Aviso de Recepção", true},
    {"03", "Entrega ao Domicilio", true},
    {"04", "Contra-Reembolso", true},
    {"05", "Contra Reembolso em Numerário", true},
    {"06", "Serviço Especial de Registo", true},
    {"07", "Valor Declarado", true},
    {"08", "Quilómetros Extra-Urbanos", false},
    {"09", "Opção de Devolução Tesmar", false},
    {"10", "Entrega ao Próprio", true},
    {"11", "Entrega ao Domicílio Fora de Horas", false},
    {"12", "Armazenagem de Encomenda", true},
    {"13", "Valor Declarado Encomenda", true},
    {"14", "Segundo Aviso Tesmar", false},
    {"15", "Tratamento sobre objetos", true},
};

// Reached only through Codes(Domain::Conteudo); its three codes are the ones ContentsOf can
// return.
constexpr CodeText kConteudos[] = {
    {"0", "", true},
    {"01", "Bens", true},
    {"02", "Documentos", true},
};

// ---------------------------------------------------------------- rules

// One rule as the operator states it. Code columns list codes separated by
// blanks; "x-y" stands for every code from x to y, written with as many
// digits as x; "-" means the rule admits no code of that kind.
struct RuleText {
    // Copied to Rule.id and written as CODVALIDACAO. It is also the key PossibleValuesZones uses
    // to find zone exceptions.
    int32_t id;
    const char* product;  // nullptr: not a rule of the rule list
    // Written as ACTIVO in the rule list only. Inactive rules still give rows in every other
    // document, because no builder filters on this flag.
    bool active;
    // The weight range, copied unchanged: rule 1 has 0..50 and rule 2 50..100, written as
    // CESCALAOMIN and CESCALAOMAX.
    int32_t min, max;
    // Expanded into the Zona codes. PossibleValuesZones may replace them per level for the rules
    // listed in kZoneExceptions.
    const char* zones;
    const char* speeds;
    const char* formats;
    // One-digit codes from kPreTratamentos. Rule 74 has only this column filled, so it appears
    // only in the pre-treatment rule-to-code document.
    const char* pretreatments;
    const char* discounts;
    const char* scopes;
    const char* sampling;
    // Expanded like the other columns: "0 01-05" gives 0, 01, 02, 03, 04 and 05.
    const char* services;
};

// In the order of the rule list: ascending, but for 128 (after 91) and the
// block after 127.
constexpr RuleText kRules[] = {
    // id  product  active min     max  zones               speeds  formats  pre   discount scope  sampling  services
    {  0, "",      true,    0,   20000, "-",                 "-",     "-",     "0 2", "-",     "-",    "-",        "-"},
    {  1, "C01",   true,    0,      50, "01",                "0",     "01-03", "1 2", "0",     "0",    "0",        "0"},
    {  2, "C01",   true,   50,     100, "01",                "0",     "02 03", "1 2", "0",     "0",    "0",        "0"},
    {  3, "C01",   true,    0,      50, "05 44 45 49",       "0",     "01-03", "1 2", "0",     "0",    "0",        "0"},
    {  4, "C02",   true,    0,      50, "01",                "0",     "01-03", "1 2", "0",     "0",    "0",        "0"},
    {  5, "C02",   true,    0,      50, "33 34",             "0",     "01 02", "1",   "0",     "0",    "0",        "0"},
    {  6, "C02",   true,    0,      50, "02 05 42 44 45 49", "02",    "01-03", "1 2", "0",     "0",    "0",        "0"},
    {  7, "C03",   true,    0,    2000, "01",                "0",     "0",     "1",   "0",     "0",    "0",        "0"},
    {  8, "C03",   true,    0,    2000, "03-05",             "02 03", "0",     "1",   "0",     "0",    "0",        "0"},
    {  9, "C02",   true,    0,      50, "03",                "02 03", "01-03", "1 2", "0",     "0",    "0",        "0"},
    { 10, "C02",   true,   50,     100, "03",                "02 03", "02 03", "1 2", "0",     "0",    "0",        "0"},
    { 11, "C05",   true,    0,    2000, "03-05",             "02 03", "0",     "1",   "0",     "0",    "0",        "0"},
    { 12, "C50",   true,    0,    2000, "01",                "01 02", "0",     "1",   "0",     "0",    "0",        "0"},
    { 13, "C50",   true,    0,    2000, "03-05",             "0",     "0",     "1",   "0",     "0",    "0",        "0"},
    { 14, "C06",   true,    0,    5000, "03 05 44 45",       "02 03", "0",     "1",   "0",     "0",    "0",        "0 02 04 06"},
    { 15, "C07",   true,   20,    2000, "01",                "0",     "0",     "1 2", "01 02", "0",    "0",        "0 15"},
    { 16, "C07",   true,    0,    2000, "02 05 42 44 45",    "0",     "0",     "1 2", "0",     "0",    "0",        "0 15"},
    { 17, "C21",   true,    0,      50, "01 33 34",          "0",     "0",     "1 2", "0",     "0",    "0",        "0 15"},
    { 18, "C02",   true,  100,    2000, "03",                "02 03", "03",    "1 2", "0",     "0",    "0",        "0"},
    { 19, "C23",   true,    0,    2000, "01",                "0",     "0",     "1 2", "0",     "0",    "0",        "0 15"},
    { 20, "C10",   true,    0,   30000, "31 32",             "0",     "0",     "-",   "0",     "0",    "0",        "0 01-05"},
    { 21, "C10",   true,    0,   30000, "03 05 44 45",       "02 03", "0",     "-",   "0",     "0",    "0",        "0 01 02 04"},
    { 22, "C02",   true,  100,    2000, "01",                "0",     "03",    "1 2", "0",     "0",    "0",        "0"},
    { 23, "C12",   true,    0,      50, "02 04 05",          "0",     "01",    "1",   "0",     "0",    "0",        "0"},
    { 24, "C13",   true,    0,     100, "01",                "0",     "03 04", "1 2", "02 03", "0",    "0",        "0 02 04 05 07 10"},
    { 25, "C13",   true,    0,     100, "05 44 45 49",       "0",     "03 04", "1 2", "02 03", "0",    "0",        "0 02 04 07 10"},
    { 26, "C14",   true,    0,     100, "01",                "0",     "03 04", "1 2", "02 03", "0",    "0",        "0"},
    { 27, "C15",   false,   0,    2000, "01",                "0",     "0",     "-",   "0 03",  "0",    "0",        "0 04 07"},
    { 28, "C15",   false,   0,    2000, "04 05",             "0",     "0",     "-",   "0 03",  "0",    "0",        "0 04 07"},
    { 29, "C16",   true,    0,    5000, "01",                "0",     "0",     "1 2", "02 03", "0",    "0",        "0"},
    { 30, "C17",   true,    0,    5000, "01",                "0",     "0",     "1 2", "02 03", "0",    "0",        "0"},
    { 31, "C18",   true,    0,    2000, "01",                "0",     "0",     "1 2", "02 03", "0",    "0",        "0"},
    { 32, "C19",   true,    0,    5000, "01",                "0",     "0",     "1 2", "02 03", "0",    "0",        "0"},
    { 33, "C20",   true,    0,    7000, "01",                "0",     "0",     "-",   "0",     "0",    "0",        "0 02 04-06"},
    { 34, "C24",   true,    0,      20, "33 34",             "02",    "01",    "1 2", "0",     "0",    "0",        "0"},
    { 35, "C25",   false,   0,    2000, "03-05",             "02 03", "0",     "-",   "0",     "0",    "0",        "0"},
    { 36, "C27",   true,    0,    2000, "01",                "02",    "0",     "-",   "0 03",  "0",    "0",        "0"},
    { 37, "C28",   true,    0,    2000, "01",                "02",    "0",     "-",   "0 03",  "0",    "0",        "0"},
    { 38, "C31",   true,    0,     100, "01",                "0",     "0",     "1",   "0",     "02",   "03",       "0"},
    { 39, "C36",   true,    0,  100000, "06-10",             "0",     "0",     "-",   "0",     "0",    "0",        "0"},
    { 40, "E01",   true,    0,   10000, "17 18",             "0",     "0",     "-",   "0",     "0",    "0",        "0 03 13"},
    { 41, "E01",   true,    0,   30000, "27-30 37 38 48",    "0",     "0",     "-",   "0",     "0",    "0",        "0 02 04 13"},
    { 42, "E02",   true,    0,   30000, "16",                "03",    "0",     "-",   "0",     "0",    "0",        "0 02-04 11"},
    { 43, "E02",   true,    0,   30000, "19-21 24-26",       "03",    "0",     "-",   "0",     "0",    "0",        "0 02-04 11"},
    { 44, "E03",   false,   0,    3000, "16 19-21 24-26",    "03",    "0",     "-",   "0",     "0",    "0",        "0 03 14"},
    { 45, "E04",   true,    0,   10000, "17 18",             "0",     "0",     "-",   "0",     "0",    "0",        "0 03 12"},
    { 46, "E04",   false,   0,   10000, "-",                 "0",     "0",     "-",   "0",     "0",    "0",        "0 03 12"},
    { 47, "E05",   true,    0,   30000, "16",                "03",    "0",     "-",   "0",     "0",    "0",        "0"},
    { 48, "E05",   true,    0,   30000, "19-21 24-26",       "03",    "0",     "-",   "0",     "0",    "0",        "0"},
    { 49, "E06",   false,   0,   30000, "16 19-21 24-26",    "03",    "0",     "-",   "0",     "0",    "0",        "0 03"},
    { 50, "E07",   true,    0,   10000, "17 18",             "0",     "0",     "-",   "0",     "0",    "0",        "0 03"},
    { 51, "E07",   true,    0,   10000, "19-26",             "0",     "0",     "-",   "0",     "0",    "0",        "0 03"},
    { 55, "E01",   false,   0,   10000, "-",                 "0",     "0",     "-",   "0",     "0",    "0",        "0 03 13"},
    { 56, "E01",   true,    0,   10000, "19-26",             "0",     "0",     "-",   "0",     "0",    "0",        "0 03 13"},
    { 57, "E04",   true,    0,   10000, "19-26",             "0",     "0",     "-",   "0",     "0",    "0",        "0 03 12"},
    { 58, "E07",   false,   0,   10000, "-",                 "0",     "0",     "-",   "0",     "0",    "0",        "0 03"},
    { 59, "C31",   true,    0,     500, "01",                "0",     "0",     "1",   "0",     "02",   "01 02 04", "0"},
    { 60, "C31",   true,    0,    2000, "01",                "0",     "0",     "1",   "0",     "02",   "05",       "0"},
    { 61, "C05",   true,    0,    2000, "01",                "01 02", "0",     "1",   "0",     "0",    "0",        "0"},
    { 62, "C06",   true,    0,    5000, "31 32",             "0",     "0",     "1",   "0",     "0",    "0",        "0 02 04-06"},
    { 63, "C25",   false,   0,    2000, "01",                "02",    "0",     "-",   "0",     "0",    "0",        "0"},
    { 64, "C40",   true,    0,     300, "01 19-26 91",       "0",     "0",     "1",   "0",     "02",   "0",        "0"},
    { 65, "C41",   true,    0,     300, "01 19-26 91",       "0",     "0",     "1",   "0",     "02",   "0",        "0"},
    { 66, "C42",   true,    0,      20, "01",                "0",     "08 09", "1 2", "01 02", "0",    "0",        "0 15"},
    { 67, "C43",   true,    0,      50, "01 33 34",          "0",     "0",     "1 2", "0",     "0",    "0",        "0 15"},
    { 68, "C44",   true,    0,    2000, "01",                "0",     "0",     "1 2", "0",     "0",    "0",        "0 15"},
    { 69, "C45",   true,    0,     300, "01 19-26 91",       "0",     "0",     "1",   "0",     "0 02", "0",        "0"},
    { 70, "C46",   true,    0,     300, "01 19-26 91",       "0",     "0",     "1",   "0",     "0 02", "0",        "0"},
    { 71, "C02",   true,   50,     100, "02 05 42 44 45 49", "02",    "02 03", "1 2", "0",     "0",    "0",        "0"},
    { 72, "E01",   false,   0,   10000, "-",                 "0",     "02",    "-",   "0",     "0",    "0",        "0 03 13"},
    { 73, "C01",   true,   50,     100, "05 44 45 49",       "0",     "02 03", "1 2", "0",     "0",    "0",        "0"},
    // Rule 74 is not in the rule list; only its pre-treatment rows exist.
    { 74, nullptr, false,   0,       0, "-",                 "-",     "-",     "1 2", "-",     "-",    "-",        "-"},
    { 75, "C02",   true,  100,    2000, "02 05 42 44 45 49", "02",    "03",    "1 2", "0",     "0",    "0",        "0"},
    { 76, "C24",   true,    0,      20, "01",                "01",    "01",    "1 2", "0",     "0",    "0",        "0 02 06"},
    { 77, "C47",   true,    0,    2000, "02 05 42 44 45",    "0",     "0",     "1 2", "0",     "0",    "0",        "0 15"},
    { 78, "C07",   true,    0,      20, "01",                "0",     "08 09", "1 2", "01 02", "0",    "0",        "0 15"},
    { 79, "C06",   false,   0,    5000, "-",                 "-",     "-",     "-",   "-",     "-",    "-",        "-"},
    { 81, "C42",   true,   20,    2000, "01",                "0",     "0",     "1 2", "01 02", "0",    "0",        "0 15"},
    { 82, "C02",   true,   50,     100, "01",                "0",     "02 03", "1 2", "0",     "0",    "0",        "0"},
    { 83, "P01",   true,    0,      50, "01",                "0",     "01-03", "0",   "0",     "0",    "0",        "0"},
    { 84, "P01",   true,    0,      50, "51 52 54 55",       "0",     "01 02", "8",   "0",     "0",    "0",        "0"},
    { 85, "P01",   false,   0,      50, "-",                 "0",     "01 02", "-",   "0",     "0",    "0",        "0"},
    { 86, "P01",   false,  50,    2000, "-",                 "0",     "0",     "-",   "0",     "0",    "0",        "0"},
    { 87, "P02",   true,    0,    2000, "01",                "0",     "0",     "0",   "0",     "0",    "0",        "0"},
    { 88, "P03",   true,    0,    2000, "01",                "0",     "0",     "0",   "0",     "0",    "0",        "0"},
    { 89, "P04",   true,    0,   10000, "01",                "0",     "0",     "0",   "0",     "0",    "0",        "0"},
    { 90, "P01",   true,    0,      50, "56 57",             "0",     "03",    "9",   "0",     "0",    "0",        "0"},
    { 91, "C20",   true,    0,    7000, "02 03 05 42 44 45", "0",     "0",     "0",   "0",     "0",    "0",        "0 02 04 06"},
    {128, "C01",   true,  100,    2000, "01",                "0",     "03",    "1 2", "0",     "0",    "0",        "0"},
    { 92, "C37",   true,    0, 1000000, "06-10",             "0",     "0",     "0",   "0",     "0",    "0",        "0"},
    { 93, "P09",   true,    0,      50, "01",                "0",     "01-03", "0",   "0",     "0",    "0",        "0"},
    { 94, "P09",   true,    0,      50, "50",                "0",     "01-03", "8",   "0",     "0",    "0",        "0"},
    { 95, "P10",   true,    0,    2000, "01",                "0",     "0",     "0",   "0",     "0",    "0",        "-"},
    { 96, "P11",   true,    0,    2000, "01",                "01 02", "0",     "0",   "0",     "0",    "0",        "-"},
    { 97, "P12",   true,    0,    2000, "01",                "0",     "0",     "0",   "0",     "0",    "0",        "-"},
    { 98, "P13",   true,    0,     100, "01",                "0",     "03 04", "0",   "02 03", "0",    "0",        "0"},
    { 99, "P14",   true,    0,     100, "01",                "0",     "03 04", "0",   "02 03", "0",    "0",        "0 02"},
    {100, "P01",   true,    0,      50, "02 05 42 44 45 49", "0",     "01-03", "1 2", "0",     "0",    "0",        "-"},
    {101, "P01",   true,   50,     100, "02 05 42 44 45 49", "0",     "02 03", "1 2", "0",     "0",    "0",        "-"},
    {102, "P01",   true,   50,     100, "01",                "0",     "02 03", "0",   "0",     "0",    "0 01",     "-"},
    {103, "P01",   true,   50,     100, "50",                "0",     "02 03", "8",   "0",     "0",    "0",        "-"},
    {104, "P01",   true,   50,     100, "53",                "0",     "02 03", "8 9", "0",     "0",    "0",        "-"},
    {105, "P01",   true,   50,     100, "56 57",             "0",     "02 03", "9",   "0",     "0",    "0",        "-"},
    {106, "P09",   true,    0,      50, "53",                "0",     "01-03", "8 9", "0",     "0",    "0",        "-"},
    {107, "P09",   true,    0,      50, "56 57",             "0",     "01-03", "9",   "0",     "0",    "0",        "-"},
    {108, "P09",   true,   50,     100, "01",                "0",     "02 03", "0",   "0",     "0",    "0",        "-"},
    {109, "P09",   true,   50,     100, "50",                "0",     "02 03", "8",   "0",     "0",    "0",        "0"},
    {110, "P09",   true,   50,     100, "53",                "0",     "02 03", "8 9", "0",     "0",    "0",        "0"},
    {111, "P09",   true,   50,     100, "56 57",             "0",     "02 03", "9",   "0",     "0",    "0",        "0"},
    {112, "P10",   true,    0,    2000, "50",                "0",     "0",     "8",   "0",     "0",    "0",        "-"},
    {113, "P10",   true,    0,    2000, "53",                "0",     "0",     "8 9", "0",     "0",    "0",        "-"},
    {114, "P10",   true,    0,    2000, "56 57",             "0",     "0",     "9",   "0",     "0",    "0",        "-"},
    {115, "P11",   true,    0,    2000, "50",                "01 02", "0",     "8",   "0",     "0",    "0",        "-"},
    {116, "P11",   true,    0,    2000, "53",                "01 02", "0",     "8 9", "0",     "0",    "0",        "-"},
    {117, "P11",   true,    0,    2000, "56 57",             "01 02", "0",     "9",   "0",     "0",    "0",        "-"},
    {118, "P12",   true,    0,    2000, "50",                "0",     "0",     "8",   "0",     "0",    "0",        "-"},
    {119, "P12",   true,    0,    2000, "53",                "0",     "0",     "8 9", "0",     "0",    "0",        "-"},
    {120, "P12",   true,    0,    2000, "56 57",             "0",     "0",     "9",   "0",     "0",    "0",        "-"},
    {121, "P13",   true,    0,     100, "50",                "0",     "03 04", "8",   "02 03", "0",    "0",        "0"},
    {122, "P13",   true,    0,     100, "53",                "0",     "03 04", "8 9", "02 03", "0",    "0",        "0"},
    {123, "P13",   true,    0,     100, "56 57",             "0",     "03 04", "9",   "02 03", "0",    "0",        "0"},
    {124, "P14",   true,    0,     100, "50",                "0",     "03 04", "8",   "02 03", "0",    "0",        "0 02"},
    {125, "P14",   true,    0,     100, "53",                "0",     "03 04", "8 9", "02 03", "0",    "0",        "0 02"},
    {126, "P14",   true,    0,     100, "56 57",             "0",     "03 04", "9",   "02 03", "0",    "0",        "0 02"},
    {127, "C13",   true,  100,    2000, "01",                "0",     "03",    "1 2", "02 03", "0",    "0",        "0 02 04 05 07 10"},
    {129, "C01",   true,  100,    2000, "05 44 45 49",       "0",     "03",    "1 2", "0",     "0",    "0",        "0"},
    {134, "P01",   true,  100,    2000, "50",                "0",     "03",    "8",   "0",     "0",    "0",        "0"},
    {135, "P01",   true,  100,    2000, "53",                "0",     "03",    "8 9", "0",     "0",    "0",        "0"},
    {136, "P01",   true,  100,    2000, "56 57",             "0",     "03",    "9",   "0",     "0",    "0",        "0"},
    {137, "P01",   true,  100,    2000, "02 05 42 44 45 49", "0",     "03",    "1 2", "0",     "0",    "0",        "0"},
    {138, "P09",   true,  100,    2000, "01",                "0",     "03",    "0",   "0",     "0",    "0",        "0"},
    {139, "P09",   true,  100,    2000, "50",                "0",     "03",    "8",   "0",     "0",    "0",        "0"},
    {130, "C13",   true,  100,    2000, "05 44 45 49",       "0",     "03",    "1 2", "02 03", "0",    "0",        "0 02 04 07 10"},
    {133, "P01",   true,  100,    2000, "01",                "0",     "03",    "0",   "0",     "0",    "0",        "0"},
    {131, "P01",   true,    0,      50, "50",                "0",     "03",    "8",   "0",     "0",    "0",        "0"},
    {132, "P01",   true,    0,      50, "53",                "0",     "03",    "8 9", "0",     "0",    "0",        "0"},
    {140, "P09",   true,  100,    2000, "53",                "0",     "03",    "8 9", "0",     "0",    "0",        "0"},
    {141, "P09",   true,  100,    2000, "56 57",             "0",     "03",    "9",   "0",     "0",    "0",        "0"},
    {142, "P14",   true,  100,    2000, "01",                "0",     "03",    "0",   "02 03", "0",    "0",        "0 02"},
    {143, "P14",   true,  100,    2000, "50",                "0",     "03",    "8",   "02 03", "0",    "0",        "0 02"},
    {144, "P14",   true,  100,    2000, "53",                "0",     "03",    "8 9", "02 03", "0",    "0",        "0 02"},
    {145, "P14",   true,  100,    2000, "56 57",             "0",     "03",    "9",   "02 03", "0",    "0",        "0 02"},
};

// The zones of rules 101 and 137 in the possible-values documents: the lists
// those documents were made with, shorter than the rules' own.
struct ZoneException {
    // Matched against Rule.id together with the level as one map key.
    int32_t rule;
    Level level;
    const char* zones;
};

// Keyed by (rule, level), and a repeated pair would keep only the last entry's zones. At the
// Desconto level rule 101 gets 02, 44 and 49 in place of its own six zones.
constexpr ZoneException kZoneExceptions[] = {
    {101, Level::ZonaTaxacao, "02 05 44 49"},       {137, Level::ZonaTaxacao, "02 05 44 49"},
    {101, Level::Peso, "02 05 44 49"},              {137, Level::Peso, "02 05 44 49"},
    {101, Level::Velocidade, "02 05 44 49"},        {137, Level::Velocidade, "02 05 44 49"},
    {101, Level::Formato, "02 05 44 49"},           {137, Level::Formato, "02 44 49"},
    {101, Level::PreTratamento, "02 05 44 49"},     {137, Level::PreTratamento, "02 05 44 49"},
    {101, Level::Desconto, "02 44 49"},             {137, Level::Desconto, "02 44 49"},
    {101, Level::AmbitoDistribuicao, "02 44 49"},   {137, Level::AmbitoDistribuicao, "02 44 49"},
    {101, Level::EntregaSampling, "02 05 44 49"},   {137, Level::EntregaSampling, "02 05 44 49"},
    {101, Level::ServicosEspeciais, "02 05 44 49"}, {137, Level::ServicosEspeciais, "02 05 44 49"},
};

// ---------------------------------------------------------------- expansion

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        // Skips the empty span left when the text ends in spaces.
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// "0 01-03 15" -> 0, 01, 02, 03, 15; "-" -> nothing.
std::vector<std::string> ExpandCodes(const char* text) {
    std::vector<std::string> out;
    // Only a column that is exactly "-" means no codes; "" also gives none, because Words finds no
    // word.
    if (std::string(text) == "-") return out;
    for (const std::string& w : Words(text)) {
        // The first dash splits the word: "19-26" gives from "19" and to "26".
        const size_t dash = w.find('-');
        if (dash == std::string::npos) {
            out.push_back(w);
            continue;
        }
        const std::string from = w.substr(0, dash), to = w.substr(dash + 1);
        // Thrown while Rules() builds its static. A throwing static initialiser leaves the static
        // unset, so the next call tries again and throws again.
        if (from.size() != to.size()) throw std::logic_error("code range of mixed width: " + w);
        // std::stoi throws std::invalid_argument for a non-numeric bound, such as the empty sides
        // of a lone "-" inside a longer column. When from is greater than to, no codes are
        // produced.
        for (int n = std::stoi(from); n <= std::stoi(to); ++n) {
            std::string code = std::to_string(n);
            // Pads with zeros to the width of `from`: n = 2 in "01-03" gives "2", then "02". The
            // min keeps the pad count from wrapping if a number is wider.
            out.push_back(std::string(from.size() - std::min(from.size(), code.size()), '0') + code);
        }
    }
    return out;
}

// Copies each row's texts into strings, so the rows own their data.
std::vector<CodeRow> ToRows(const CodeText* begin, const CodeText* end) {
    std::vector<CodeRow> out;
    for (const CodeText* c = begin; c != end; ++c) out.push_back({c->code, c->designation, c->active});
    return out;
}

// N is deduced from the array, so each table is converted whole without a separate count.
template <size_t N>
std::vector<CodeRow> ToRows(const CodeText (&list)[N]) {
    return ToRows(list, list + N);
}

// Rules keep the table order, and the rule list, weight and rule-to-code documents follow it: 128
// comes after 91, and 130-133 come after 139.
std::vector<Rule> BuildRules() {
    std::vector<Rule> out;
    for (const RuleText& t : kRules) {
        Rule r;
        r.id = t.id;
        // Only a null product unlists a rule; rule 0, with product "", stays listed.
        r.listed = t.product != nullptr;
        r.product = t.product ? t.product : "";
        r.active = t.active;
        r.min = t.min;
        r.max = t.max;
        // The columns must stay in the order of the Kind values, because r.codes is indexed by
        // kind number, as Info indexes Kinds().
        const char* columns[kKindCount] = {t.zones,     t.speeds, t.formats,  t.pretreatments,
                                           t.discounts, t.scopes, t.sampling, t.services};
        for (int k = 0; k < kKindCount; ++k) r.codes[k] = ExpandCodes(columns[k]);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- code lists

const std::vector<CodeRow>& Codes(Domain domain) {
    // Built once on the first call; later calls only look up.
    static const std::map<Domain, std::vector<CodeRow>> lists = [] {
        std::map<Domain, std::vector<CodeRow>> m;
        m[Domain::Produto] = ToRows(kProdutos);
        std::vector<CodeRow> zones;
        // Zones become rows marked active whatever their national flag.
        for (const ZoneText& z : kZonas) zones.push_back({z.code, z.designation, true});
        m[Domain::ZonaTaxacao] = std::move(zones);
        m[Domain::Velocidade] = ToRows(kVelocidades);
        m[Domain::Formato] = ToRows(kFormatos);
        m[Domain::PreTratamento] = ToRows(kPreTratamentos);
        m[Domain::Descontos] = ToRows(kDescontos);
        m[Domain::AmbitoDistribuicao] = ToRows(kAmbitos);
        m[Domain::EntregaSampling] = ToRows(kSamplings);
        m[Domain::ServicosEspeciais] = ToRows(kServicos);
        m[Domain::Conteudo] = ToRows(kConteudos);
        return m;
    }();
    // std::map::at throws std::out_of_range for a Domain given no list above.
    return lists.at(domain);
}

const std::string& Designation(Domain domain, const std::string& code) {
    // A miss returns this shared empty string. The reference stays valid because both it and the
    // lists are statics.
    static const std::string none;
    // Linear search; the first row with an equal code wins.
    for (const CodeRow& r : Codes(domain))
        if (r.code == code) return r.designation;
    return none;
}

bool IsNationalZone(const std::string& zone) {
    for (const ZoneText& z : kZonas)
        if (zone == z.code) return z.national;
    // An unknown zone is not national, so ContentsOf treats a rule holding it as international.
    return false;
}

const std::vector<CodeRow>& SharedFourRowList() {
    static const std::vector<CodeRow> list = [] {
        // The rows stay in the discount list's order 0, 01, 02, 03; only the designation and flag
        // of 02 change.
        std::vector<CodeRow> rows = ToRows(kDescontos);
        for (CodeRow& r : rows)
            if (r.code == kSharedRow02.code) r = {kSharedRow02.code, kSharedRow02.designation, kSharedRow02.active};
        return rows;
    }();
    return list;
}

// ---------------------------------------------------------------- rules

const std::array<KindInfo, kKindCount>& Kinds() {
    // Entries must follow the Kind values' order, because Info indexes this array by the kind's
    // number. The element string names the column of the rule-to-code documents, and the domain
    // selects the list used for designations.
    static const std::array<KindInfo, kKindCount> kinds = {{
        {Kind::Zona, "CODZTAXACAO", "tbl_Val_ZTaxacao", "CodZtaxacao", "Tbl_A_ZonaTaxacao", Domain::ZonaTaxacao},
        {Kind::Velocidade, "CODVELOCIDADE", "tbl_Val_Velocidade", "CodVelocidade", "Tbl_E_Velocidade",
         Domain::Velocidade},
        {Kind::Formato, "CODFORMATO", "tbl_Val_Formato", "CodFormato", "Tbl_F_Formato", Domain::Formato},
        {Kind::PreTratamento, "PRETRATAMENTO", "tbl_Val_PreTratamento", "Pre_Tratamento", "Tbl_PreTratamento",
         Domain::PreTratamento},
        {Kind::Desconto, "CODDESCONTO", "tbl_Val_Desconto", "CodDesconto", "Tbl_H_Descontos", Domain::Descontos},
        {Kind::AmbitoDist, "CODDAMBITODIST", "tbl_Val_AmbitoDist", "CodAmbitoDist", "Tbl_N_AmbitoDistribuicao",
         Domain::AmbitoDistribuicao},
        {Kind::EntregaSampling, "CODDENTREGASAMPLING", "tbl_Val_EntregaSampling", "CodEntregaSampling",
         "Tbl_K_EntregaSampling", Domain::EntregaSampling},
        {Kind::ServicoE, "CODSERVICOE", "tbl_Val_ServicoE", "CodServicoE", "Tbl_I_ServicosEspeciais",
         Domain::ServicosEspeciais},
    }};
    return kinds;
}

// No bounds check: a kind value outside 0..kKindCount-1 indexes outside the array.
const KindInfo& Info(Kind kind) { return Kinds()[static_cast<int>(kind)]; }

const std::vector<Rule>& Rules() {
    // The first caller expands every rule; later callers share the same vector.
    static const std::vector<Rule> rules = BuildRules();
    return rules;
}

std::vector<std::string> ContentsOf(const Rule& rule) {
    const std::vector<std::string>& zones = rule.of(Kind::Zona);
    // A rule whose zone column is "-" admits no contents at all.
    if (zones.empty()) return {};
    const bool international = std::any_of(zones.begin(), zones.end(), [](const std::string& z) {
        return !IsNationalZone(z);
    });
    // Rule 3's zones 05, 44, 45 and 49 are not national, so it gets 0, 01 and 02; rule 1, with
    // zone 01 only, gets just "0".
    if (international) return {"0", "01", "02"};
    return {"0"};
}

const std::vector<std::string>& PossibleValuesZones(const Rule& rule, Level level) {
    // Each exception's zone text is expanded once, when the map is first needed.
    static const std::map<std::pair<int32_t, Level>, std::vector<std::string>> exceptions = [] {
        std::map<std::pair<int32_t, Level>, std::vector<std::string>> m;
        for (const ZoneException& e : kZoneExceptions) m[{e.rule, e.level}] = ExpandCodes(e.zones);
        return m;
    }();
    auto it = exceptions.find({rule.id, level});
    // The reference points either into the static map or into the rule itself, so the rule must
    // outlive its use, as the rules held by Rules() do.
    return it == exceptions.end() ? rule.of(Kind::Zona) : it->second;
}

}  // namespace ruletables
