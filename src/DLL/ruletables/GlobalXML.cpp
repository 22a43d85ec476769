/*
 * Builds the code-table documents from the rule tables: the rule list, weight and rule-to-code
 * documents, the list-of-values documents and the possible-values documents. It also filters a
 * special-services array by line. All text is built through ListWriter, which appends one ITEM per
 * row and escapes each value or wraps it in CDATA. Rule documents go through FormataXML, which
 * upper-cases the whole text, element names and values alike. The list and possible-values
 * documents keep their case. Each public getter builds its document once into a function-local
 * static and returns a copy of it on every call.
 */
#include "ruletables/GlobalXML.h"

#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "ruletables/GlobalFrameWork.h"
#include "ruletables/rule_source.h"
#include "vb/convert.h"

using com::Variant;
using ruletables::CodeRow;
using ruletables::Kind;
using ruletables::Level;
using ruletables::Rule;

namespace GlobalXML {

namespace {

// ---------------------------------------------------------------- writing

// Writes a code-table document row by row.
class ListWriter {
public:
    // The document starts as "<LIST>". Item/EndItem pairs and the column calls between them
    // follow, and Finish closes it once.
    ListWriter() { out_ = "<LIST>"; }
    void Item() { out_ += "<ITEM>"; }
    void EndItem() { out_ += "</ITEM>"; }
    // Only &, < and > are escaped. No attributes are written, so quotes can stay as they are.
    void Plain(std::string_view element, std::string_view value) {
        Open(element);
        for (char c : value) {
            if (c == '&') out_ += "&amp;";
            else if (c == '<') out_ += "&lt;";
            else if (c == '>') out_ += "&gt;";
            else out_ += c;
        }
        Close(element);
    }
    // The value is kept verbatim inside CDATA, so accents and markup characters need no escaping.
    void Cdata(std::string_view element, std::string_view value) {
        Open(element);
        out_ += "<![CDATA[";
        // "]]>" would end the section early: it is split across two.
        for (size_t i = 0; i < value.size(); ++i) {
            if (value.compare(i, 3, "]]>") == 0) {
                // "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>": the first section holds "a]]",
                // and the second opens with ">".
                out_ += "]]]]><![CDATA[>";
                i += 2;
            } else {
                out_ += value[i];
            }
        }
        out_ += "]]>";
        Close(element);
    }
    std::string Finish() {
        out_ += "</LIST>";
        // The text is moved out, so the writer must not be used after Finish.
        return std::move(out_);
    }

private:
    void Open(std::string_view e) {
        out_ += '<';
        out_ += e;
        out_ += '>';
    }
    void Close(std::string_view e) {
        out_ += "</";
        out_ += e;
        out_ += '>';
    }
    std::string out_;
};

// Built on the first call, kept for the life of the process.
#define OQ_KEPT_DOCUMENT(Builder)            \
    static const std::string text = Builder; \
    return text

// ---------------------------------------------------------------- rule documents

std::string BuildRuleList() {
    // Only listed rules get a row, so rule 74, with no product, is left out; rule 0 with product
    // "" is kept.
    ListWriter w;
    for (const Rule& r : ruletables::Rules()) {
        if (!r.listed) continue;
        w.Item();
        w.Plain("CODVALIDACAO", std::to_string(r.id));
        w.Plain("CODPRODUTO", r.product);
        // "True"/"False" reach the document as TRUE/FALSE through FormataXML.
        w.Plain("ACTIVO", r.active ? "True" : "False");
        w.EndItem();
    }
    return GlobalFrameWork::FormataXML(Variant(w.Finish()));
}

std::string BuildWeights() {
    ListWriter w;
    for (const Rule& r : ruletables::Rules()) {
        if (!r.listed) continue;
        w.Item();
        w.Plain("CODVALIDACAO", std::to_string(r.id));
        w.Plain("CESCALAOMIN", std::to_string(r.min));
        w.Plain("CESCALAOMAX", std::to_string(r.max));
        w.Plain("CODPRODUTO", r.product);
        w.EndItem();
    }
    return GlobalFrameWork::FormataXML(Variant(w.Finish()));
}

// The rule-to-code document of one kind: code first, rule id second.
std::string BuildRuleCodes(Kind kind) {
    // The element name comes from Kinds(), so the scope and sampling documents use the double-D
    // names, unlike the possible-values documents.
    const char* element = ruletables::Info(kind).element;
    ListWriter w;
    // There is no listed check here, so rule 74 still contributes PRETRATAMENTO rows 1 and 2. A
    // column written "-" gives no rows.
    for (const Rule& r : ruletables::Rules()) {
        // One row per admitted code: rule 8's zones 03-05 give three rows, each with CODVALIDACAO
        // 8.
        for (const std::string& code : r.of(kind)) {
            w.Item();
            w.Plain(element, code);
            w.Plain("CODVALIDACAO", std::to_string(r.id));
            w.EndItem();
        }
    }
    return GlobalFrameWork::FormataXML(Variant(w.Finish()));
}

// ---------------------------------------------------------------- list-of-values documents

std::string BuildList(const std::vector<CodeRow>& rows) {
    ListWriter w;
    for (const CodeRow& r : rows) {
        w.Item();
        w.Plain("CODIGO", r.code);
        w.Cdata("DESIGNACAO", r.designation);
        // Always an empty CDATA section.
        w.Cdata("OBSERVACOES", "");
        // Written in capitals directly, because these documents skip FormataXML.
        w.Plain("ACTIVO", r.active ? "TRUE" : "FALSE");
        w.EndItem();
    }
    // Not upper-cased, so designations keep their case and accents.
    return w.Finish();
}

const std::string& SharedList() {
    // Built once and shared by the speed, format, sampling and zone list getters.
    static const std::string text = BuildList(ruletables::SharedFourRowList());
    return text;
}

// ---------------------------------------------------------------- possible-values documents

// Element names of the possible-values documents, by kind (one D in the
// scope and sampling elements, unlike the rule documents).
const char* PossibleValuesElement(Kind k) {
    // Differs from Kinds() only for the scope and sampling levels, which have one D here.
    switch (k) {
    case Kind::Zona: return "CODZTAXACAO";
    case Kind::Velocidade: return "CODVELOCIDADE";
    case Kind::Formato: return "CODFORMATO";
    case Kind::PreTratamento: return "PRETRATAMENTO";
    case Kind::Desconto: return "CODDESCONTO";
    case Kind::AmbitoDist: return "CODAMBITODIST";
    case Kind::EntregaSampling: return "CODENTREGASAMPLING";
    case Kind::ServicoE: return "CODSERVICOE";
    }
    // Reached only for a value outside the listed Kind values; it yields an element with no name.
    return "";
}

struct PossibleValuesDef {
    // Passed to PossibleValuesZones, which may swap the rule's zones for this level's exception
    // list.
    Level level;
    std::vector<Kind> kinds;   // the levels after the product, in column order
    bool ruleId;               // CODVALIDACAO in front (weight document)
    bool weight;               // CESCALAOMIN and CESCALAOMAX at the end
    const char* plainColumn;   // the one column written without CDATA, or ""
};

const PossibleValuesDef& Def(Level level) {
    using K = Kind;
    static const std::vector<PossibleValuesDef> defs = {
        {Level::ZonaTaxacao, {K::Zona}, false, false, ""},
        {Level::Peso, {K::Zona}, true, true, "CODVALIDACAO"},
        {Level::Velocidade, {K::Zona, K::Velocidade}, false, true, ""},
        {Level::Formato, {K::Zona, K::Velocidade, K::Formato}, false, true, "CODPRODUTO"},
        {Level::PreTratamento, {K::Zona, K::Velocidade, K::Formato, K::PreTratamento}, false, true, "CODFORMATO"},
        {Level::Desconto, {K::Zona, K::Velocidade, K::Formato, K::PreTratamento, K::Desconto}, false, true,
         "CODPRODUTO"},
        {Level::AmbitoDistribuicao,
         {K::Zona, K::Velocidade, K::Formato, K::PreTratamento, K::Desconto, K::AmbitoDist}, false, true,
         "CODPRODUTO"},
        {Level::EntregaSampling,
         {K::Zona, K::Velocidade, K::Formato, K::PreTratamento, K::Desconto, K::AmbitoDist, K::EntregaSampling},
         false, true, "CODPRODUTO"},
        {Level::ServicosEspeciais,
         {K::Zona, K::Velocidade, K::Formato, K::PreTratamento, K::Desconto, K::AmbitoDist, K::ServicoE}, false,
         true, "CODFORMATO"},
    };
    // Indexed by the level's numeric value, so each entry must stay at the index of its Level
    // value.
    return defs[static_cast<size_t>(level)];
}

// One row: the codes (product first), the weight range, and for the weight
// document the admitting rule. Rows sort by rule id, then the codes as
// texts, then the range as numbers; equal rows are one row.
struct PossibleRow {
    int32_t rule = 0;
    std::vector<std::string> codes;
    int32_t min = 0;
    int32_t max = 0;
    // Codes compare as texts, element by element, so "10" sorts before "9". Rule ids and ranges
    // compare as numbers.
    friend bool operator<(const PossibleRow& a, const PossibleRow& b) {
        if (a.rule != b.rule) return a.rule < b.rule;
        if (a.codes != b.codes) return a.codes < b.codes;
        if (a.min != b.min) return a.min < b.min;
        return a.max < b.max;
    }
};

std::set<PossibleRow> DeriveRows(const PossibleValuesDef& def) {
    std::set<PossibleRow> rows;
    for (const Rule& r : ruletables::Rules()) {
        // Unlisted rules give no rows here, unlike the rule-to-code documents.
        if (!r.listed) continue;
        // The codes of each level this document carries; a level without
        // codes means the rule gives no row.
        std::vector<const std::vector<std::string>*> levels;
        for (Kind k : def.kinds)
            levels.push_back(k == Kind::Zona ? &ruletables::PossibleValuesZones(r, def.level) : &r.of(k));
        PossibleRow row;
        // Outside the weight document rule and range stay 0. Rows of different rules with the same
        // codes then merge into one.
        row.rule = def.ruleId ? r.id : 0;
        row.min = def.weight ? r.min : 0;
        row.max = def.weight ? r.max : 0;
        // Slot 0 holds the product and each further slot one level, in the order of def.kinds.
        row.codes.assign(levels.size() + 1, std::string());
        row.codes[0] = r.product;
        // Depth-first walk over every combination. `row` is reused, and each finished combination
        // is copied into the set, which drops duplicates.
        std::function<void(size_t)> walk = [&](size_t depth) {
            if (depth == levels.size()) {
                rows.insert(row);
                return;
            }
            for (const std::string& code : *levels[depth]) {
                row.codes[depth + 1] = code;
                walk(depth + 1);
            }
        };
        // For rule 8 at the Velocidade level: product C03, zones 03, 04, 05 and speeds 02, 03 give
        // six rows.
        walk(0);
    }
    return rows;
}

std::string BuildPossibleValues(Level level) {
    const PossibleValuesDef& def = Def(level);
    const std::string plain = def.plainColumn;
    // The last level decides which code list the DESIGNACAO column reads; every definition has at
    // least one kind.
    const Kind last = def.kinds.back();
    // The pre-treatment level is the only one written without a DESIGNACAO column.
    const bool designated = last != Kind::PreTratamento;
    const ruletables::Domain domain = ruletables::Info(last).domain;

    ListWriter w;
    auto column = [&](const char* element, const std::string& value) {
        // Only the definition's one plain column skips CDATA. At the Formato level CODPRODUTO is
        // plain, while codes and ranges are wrapped.
        if (plain == element) w.Plain(element, value);
        else w.Cdata(element, value);
    };
    for (const PossibleRow& row : DeriveRows(def)) {
        w.Item();
        if (def.ruleId) column("CODVALIDACAO", std::to_string(row.rule));
        column("CODPRODUTO", row.codes[0]);
        for (size_t i = 0; i < def.kinds.size(); ++i) column(PossibleValuesElement(def.kinds[i]), row.codes[i + 1]);
        // Looks up the last code of the row. A code missing from the list, or a "0" row with an
        // empty designation, gives an empty section.
        if (designated) column("DESIGNACAO", ruletables::Designation(domain, row.codes.back()));
        if (def.weight) {
            column("CESCALAOMIN", std::to_string(row.min));
            column("CESCALAOMAX", std::to_string(row.max));
        }
        w.EndItem();
    }
    // Not upper-cased, unlike the rule documents.
    return w.Finish();
}

}  // namespace

// ---------------------------------------------------------------- rule documents

std::string getXML_getIDCodValidacao() { OQ_KEPT_DOCUMENT(BuildRuleList()); }
// The macro returns a copy of a static built on the first call. Initialisation of a function-local
// static runs once even when several threads call.
std::string getXML_DoValZonaTaxacao() { OQ_KEPT_DOCUMENT(BuildRuleCodes(Kind::Zona)); }
std::string getXML_DoValPeso() { OQ_KEPT_DOCUMENT(BuildWeights()); }
std::string getXML_DoValVelocidade() { OQ_KEPT_DOCUMENT(BuildRuleCodes(Kind::Velocidade)); }
std::string getXML_DoValFormato() { OQ_KEPT_DOCUMENT(BuildRuleCodes(Kind::Formato)); }
std::string getXML_DoValPreTratamento() { OQ_KEPT_DOCUMENT(BuildRuleCodes(Kind::PreTratamento)); }
std::string getXML_DoValDesconto() { OQ_KEPT_DOCUMENT(BuildRuleCodes(Kind::Desconto)); }
std::string getXML_DoValAmbitoDist() { OQ_KEPT_DOCUMENT(BuildRuleCodes(Kind::AmbitoDist)); }
std::string getXML_DoValEntrega_Sampling() { OQ_KEPT_DOCUMENT(BuildRuleCodes(Kind::EntregaSampling)); }
std::string getXML_DoValServEsp() { OQ_KEPT_DOCUMENT(BuildRuleCodes(Kind::ServicoE)); }

// ---------------------------------------------------------------- list-of-values documents

std::string getXML_ProdutoLOV() {
    // Read straight from the product table, so its row "0" comes first with an empty designation,
    // and each row keeps that table's active flag.
    OQ_KEPT_DOCUMENT(BuildList(ruletables::Codes(ruletables::Domain::Produto)));
}
// These four getters return the same text: the discount codes with row 02 replaced.
std::string getXML_VelocidadeLOV() { return SharedList(); }
std::string getXML_FormatoLOV() { return SharedList(); }
std::string getXML_DescontosLOV() {
    OQ_KEPT_DOCUMENT(BuildList(ruletables::Codes(ruletables::Domain::Descontos)));
}
std::string getXML_SEspeciaisLOV() {
    OQ_KEPT_DOCUMENT(BuildList(ruletables::Codes(ruletables::Domain::ServicosEspeciais)));
}
std::string getXML_EntregaSamplingLOV() { return SharedList(); }
std::string getXML_AmbitoDistribuicaoLOV() {
    OQ_KEPT_DOCUMENT(BuildList(ruletables::Codes(ruletables::Domain::AmbitoDistribuicao)));
}
std::string getXML_ZonaTaxacaoLOV() { return SharedList(); }

// ---------------------------------------------------------------- possible-values documents

std::string GetXMLPossibleValues_ZonaTaxacao() { OQ_KEPT_DOCUMENT(BuildPossibleValues(Level::ZonaTaxacao)); }
std::string GetXMLPossibleValues_Peso() { OQ_KEPT_DOCUMENT(BuildPossibleValues(Level::Peso)); }
std::string GetXMLPossibleValues_Velocidade() { OQ_KEPT_DOCUMENT(BuildPossibleValues(Level::Velocidade)); }
std::string GetXMLPossibleValues_Formato() { OQ_KEPT_DOCUMENT(BuildPossibleValues(Level::Formato)); }
std::string GetXMLPossibleValues_PreTratamento() { OQ_KEPT_DOCUMENT(BuildPossibleValues(Level::PreTratamento)); }
std::string GetXMLPossibleValues_Desconto() { OQ_KEPT_DOCUMENT(BuildPossibleValues(Level::Desconto)); }
std::string GetXMLPossibleValues_AmbitoDistribuicao() {
    OQ_KEPT_DOCUMENT(BuildPossibleValues(Level::AmbitoDistribuicao));
}
std::string GetXMLPossibleValues_EntregaSampling() {
    OQ_KEPT_DOCUMENT(BuildPossibleValues(Level::EntregaSampling));
}
std::string GetXMLPossibleValues_ServicosEspeciais() {
    OQ_KEPT_DOCUMENT(BuildPossibleValues(Level::ServicosEspeciais));
}

// ---------------------------------------------------------------- special services of a line

Variant getArrServEspByLinha(Variant arrServEsp, int32_t linha) {
    try {
        const Variant& v = arrServEsp.deref();
        // Anything other than a two-dimensional array gives Empty.
        if (!v.isArray() || v.array().dims() != 2) return Variant();
        const com::Array& a = v.array();
        // Source fields are read relative to the first dimension's lower bound, so a source
        // numbered from 1 works too; the result is numbered from 0.
        const int32_t f0 = a.LBound(1);
        Variant result;
        int32_t next = 0;
        for (int32_t row = a.LBound(2); row <= a.UBound(2); ++row) {
            if (vb::CDbl(a.at(f0, row)) != static_cast<double>(linha)) continue;
            // The first match leaves `next` at 0, and each later match takes the row after the
            // current last bound.
            if (result.isArray()) next = result.array().UBound(2) + 1;
            // The first match creates fields 0..2 with row 0, and a second match grows the array
            // to rows 0..1, keeping row 0.
            GlobalFrameWork::InitArray(result, Variant(int32_t{2}), Variant(next));
            com::Array& out = result.arrayMut();
            out.at(1, next) = a.at(f0 + 1, row);
            out.at(2, next) = a.at(f0 + 2, row);
            // Field 0 copies the source line number, so each result row still carries `linha`.
            out.at(0, next) = a.at(f0, row);
        }
        return result;
    } catch (...) {
        return Variant();
    }
}

}  // namespace GlobalXML
