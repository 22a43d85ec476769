// The operator's code lists and validation rules, held once, as data.
//
// Everything else is made from this: the library's rule, list-of-values and
// possible-values documents (GlobalXML) and the reference and rule tables of
// the delivered database (SeedReferenceAndRuleTables). A rule or a code is
// changed here and nowhere else, so documents and tables cannot disagree.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ado/ado.h"

namespace ruletables {

// ---------------------------------------------------------------- code lists

// One code of a code list; "0" is the empty entry of every list.
struct CodeRow {
    std::string code;
    std::string designation;
    bool active = true;
};

enum class Domain {
    Produto,
    ZonaTaxacao,
    Velocidade,
    Formato,
    PreTratamento,
    Descontos,
    AmbitoDistribuicao,
    EntregaSampling,
    ServicosEspeciais,
    Conteudo,
};

// The codes of a list, "0" first, in code order.
const std::vector<CodeRow>& Codes(Domain domain);
// The designation of a code; empty for "0" and for a code the list lacks.
const std::string& Designation(Domain domain, const std::string& code);

// The zones inside the country (mainland, islands, distance bands, national
// parcel and bulk zones). Every other zone is international.
bool IsNationalZone(const std::string& zone);

// The four-row list that the speed, format, sampling-delivery and zone
// list-of-values documents share: the discount codes, with a row 02 of its own.
const std::vector<CodeRow>& SharedFourRowList();

// ---------------------------------------------------------------- rules

// The kinds of code a rule admits, in the order of the line's levels.
enum class Kind { Zona, Velocidade, Formato, PreTratamento, Desconto, AmbitoDist, EntregaSampling, ServicoE };
inline constexpr int kKindCount = 8;

// Where each kind of code lives: its rule document, its rule table, its
// reference table and code list.
struct KindInfo {
    Kind kind;
    const char* element;     // code element of the rule document
    const char* table;       // rule table of the database
    const char* column;      // code column of that table
    const char* reference;   // reference table of the codes
    Domain domain;
};
const std::array<KindInfo, kKindCount>& Kinds();
const KindInfo& Info(Kind kind);

struct Rule {
    int32_t id = 0;
    bool listed = true;        // in the rule list and the weight document
    std::string product;       // empty for rule 0
    bool active = true;
    int32_t min = 0;           // weights w with min < w <= max
    int32_t max = 0;
    std::array<std::vector<std::string>, kKindCount> codes;  // by Kind

    const std::vector<std::string>& of(Kind k) const { return codes[static_cast<int>(k)]; }
};

// Every rule in the order of the rule list. One entry is not a listed rule:
// rule 74, of which only pre-treatment rows exist.
const std::vector<Rule>& Rules();

// The contents codes a rule admits in the database's contents rule table:
// "0" for a rule with zones, and "01" and "02" besides when one of its zones
// is international. No document carries contents.
std::vector<std::string> ContentsOf(const Rule& rule);

// ---------------------------------------------------------------- possible values

// The possible-values documents, each named after the level it ends at.
enum class Level {
    ZonaTaxacao,
    Peso,
    Velocidade,
    Formato,
    PreTratamento,
    Desconto,
    AmbitoDistribuicao,
    EntregaSampling,
    ServicosEspeciais,
};

// The zones a rule takes part with in a possible-values document: its own,
// except for the two P01 rules whose zone lists are shorter there.
const std::vector<std::string>& PossibleValuesZones(const Rule& rule, Level level);

// ---------------------------------------------------------------- database

// Fills the eleven reference tables and the ten rule tables of a database
// whose tables exist and are empty (customer references stay empty).
void SeedReferenceAndRuleTables(ado::Connection& conn);

}  // namespace ruletables
