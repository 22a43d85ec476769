/*
 * Parses the rule documents and the possible-values documents once into hash tables, so a line
 * check becomes a few look-ups. ReadRows turns a document's LIST/ITEM elements into XmlRow
 * name/text lists. RuleIndex's constructor reads each of the ten rule documents into its own set
 * or map and flags which of them parsed. PossibleValuesIndex does the same for nine
 * possible-values documents, grouping their rows by product. Each Shipped() builds its index from
 * the GlobalXML texts on the first call and keeps it for later calls. Only the weight test keeps
 * its rows in document order, because which row answers depends on where it stands.
 */
#include "validation/rule_index.h"

#include "ruletables/GlobalXML.h"
#include "vb/convert.h"
#include "xml/dom.h"

namespace validation {

namespace {

// Text returns a reference to this when an element is missing, so it has to outlive every caller.
const std::string kNoText;

// The key of a (rule id, code) pair; the separator cannot occur in XML text.
std::string PairKey(const std::string& id, const std::string& code) {
    // With the separator, ("V1", "02") and ("V10", "2") give different keys; joined directly, both
    // would give "V102".
    std::string key;
    key.reserve(id.size() + code.size() + 1);
    key += id;
    key += '\x1f';
    key += code;
    return key;
}

// A bound compared with a number: a missing element counts as 0, a text
// that is not a number cannot be compared.
std::optional<double> NumberOf(const std::string* text) {
    if (!text) return 0.0;
    try {
        // Any exception from the conversion becomes nullopt, so a bound that is present but not a
        // number is told apart from a missing one, which gives 0.
        return vb::CDbl(com::Variant(*text));
    } catch (...) {
        return std::nullopt;
    }
}

// A bound converted to a whole number, as the possible-values lookups do.
std::optional<int32_t> WholeNumberOf(const std::string* text) {
    if (!text) return 0;
    try {
        // This catches the same way as NumberOf, so an unconvertible bound gives nullopt rather
        // than 0.
        return vb::CLng(com::Variant(*text));
    } catch (...) {
        return std::nullopt;
    }
}

bool IsC38OrC39(const std::string& product) { return product == "C38" || product == "C39"; }

}  // namespace

// ---------------------------------------------------------------- reading documents

const std::string* XmlRow::Find(std::string_view name) const {
    // This is a linear scan returning the first match; ReadRows keeps a single cell for each name.
    for (const auto& [n, v] : cells)
        if (n == name) return &v;
    return nullptr;
}

const std::string& XmlRow::Text(std::string_view name) const {
    const std::string* v = Find(name);
    // Through Text, a missing element and an empty one look the same; use Find to tell them apart.
    return v ? *v : kNoText;
}

std::optional<std::vector<XmlRow>> ReadRows(const std::string& text) {
    try {
        com::Ref<xml::DOMDocument> doc = xml::DOMDocument::New();
        // A parse failure and a thrown exception both give nullopt, so callers see a single
        // "unreadable" state.
        if (!doc->loadXML(text)) return std::nullopt;
        com::Ref<xml::DOMNodeList> items = doc->selectNodes("LIST/ITEM");
        std::vector<XmlRow> rows;
        rows.reserve(static_cast<size_t>(items->length()));
        for (int32_t i = 0; i < items->length(); ++i) {
            com::Ref<xml::DOMNodeList> children = items->item(i)->selectNodes("*");
            XmlRow row;
            for (int32_t c = 0; c < children->length(); ++c) {
                com::Ref<xml::DOMNode> child = children->item(c);
                std::string name = child->nodeName();
                if (row.Find(name)) continue;  // the first element of a name is the one read
                row.cells.emplace_back(std::move(name), child->Text());
            }
            rows.push_back(std::move(row));
        }
        return rows;
    } catch (...) {
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- rule documents

RuleDocuments RuleDocuments::Shipped() {
    RuleDocuments d;
    d.rules = GlobalXML::getXML_getIDCodValidacao();
    d.zones = GlobalXML::getXML_DoValZonaTaxacao();
    d.weights = GlobalXML::getXML_DoValPeso();
    d.speeds = GlobalXML::getXML_DoValVelocidade();
    d.formats = GlobalXML::getXML_DoValFormato();
    d.pretreatments = GlobalXML::getXML_DoValPreTratamento();
    d.discounts = GlobalXML::getXML_DoValDesconto();
    d.scopes = GlobalXML::getXML_DoValAmbitoDist();
    d.samplings = GlobalXML::getXML_DoValEntrega_Sampling();
    d.services = GlobalXML::getXML_DoValServEsp();
    return d;
}

RuleIndex::RuleIndex(const RuleDocuments& docs) {
    // A document that parses with no rows still counts as readable, but then ActiveRules gives
    // nullptr for every product.
    if (auto rows = ReadRows(docs.rules)) {
        rulesReadable_ = true;
        for (const XmlRow& r : *rows) {
            // Only the exact text "TRUE" counts; "true" or "1" leaves the rule inactive.
            if (r.Text("ACTIVO") != "TRUE") continue;
            const std::string* id = r.Find("CODVALIDACAO");
            // A row without an id still takes its slot as nullopt, which keeps the product's list
            // in document order and the rows counted.
            activeRules_[r.Text("CODPRODUTO")].push_back(id ? std::optional<std::string>(*id) : std::nullopt);
        }
    }

    // This order must follow CodeFilter's, because Admits indexes codes_ by the enum's value, from
    // Zona = 0 to EntregaSampling = 5.
    const std::pair<const std::string*, const char*> filters[6] = {
        {&docs.zones, "CODZTAXACAO"},       {&docs.speeds, "CODVELOCIDADE"},
        {&docs.formats, "CODFORMATO"},      {&docs.discounts, "CODDESCONTO"},
        {&docs.scopes, "CODDAMBITODIST"},   {&docs.samplings, "CODDENTREGASAMPLING"},
    };
    for (int f = 0; f < 6; ++f) {
        auto rows = ReadRows(*filters[f].first);
        if (!rows) continue;
        codes_[f].readable = true;
        // A missing element contributes the empty text, so a pair such as (id, "") can be
        // admitted.
        for (const XmlRow& r : *rows) codes_[f].pairs.insert(PairKey(r.Text("CODVALIDACAO"), r.Text(filters[f].second)));
    }

    if (auto rows = ReadRows(docs.pretreatments)) {
        pretreatmentsReadable_ = true;
        // Only the rule id is kept; the row's other cells are not read.
        for (const XmlRow& r : *rows) pretreatmentRules_.insert(r.Text("CODVALIDACAO"));
    }

    if (auto rows = ReadRows(docs.weights)) {
        weightsReadable_ = true;
        for (const XmlRow& r : *rows) {
            WeightRow w;
            w.id = r.Text("CODVALIDACAO");
            // Rows of C38 and C39 stay in weightRows_ for the whole-table walk but are left out of
            // weightRowsById_.
            w.special = IsC38OrC39(r.Text("CODPRODUTO"));
            w.min = NumberOf(r.Find("CESCALAOMIN"));
            w.max = NumberOf(r.Find("CESCALAOMAX"));
            const size_t at = weightRows_.size();
            if (!w.special) {
                // For example, if ordinary rows sit at positions 0 (numeric bounds) and 3 (a bound
                // that is not a number), this becomes 3 and later rows are never reached.
                if ((!w.min || !w.max) && firstBadWeightRow_ == static_cast<size_t>(-1)) firstBadWeightRow_ = at;
                weightRowsById_[w.id].push_back(at);
            }
            weightRows_.push_back(std::move(w));
        }
    }

    if (auto rows = ReadRows(docs.services)) {
        servicesReadable_ = true;
        for (const XmlRow& r : *rows) services_[r.Text("CODVALIDACAO")].push_back(r.Text("CODSERVICOE"));
    }
}

const RuleIndex& RuleIndex::Shipped() {
    // A function-local static, so the documents are parsed by the first caller only.
    static const RuleIndex index(RuleDocuments::Shipped());
    return index;
}

const std::vector<std::optional<std::string>>* RuleIndex::ActiveRules(const std::string& product) const {
    auto it = activeRules_.find(product);
    // Only products with at least one active rule are keys, so nullptr also covers an unreadable
    // document.
    return it == activeRules_.end() ? nullptr : &it->second;
}

bool RuleIndex::Admits(CodeFilter filter, const std::string& ruleId, const std::string& code) const {
    const CodeSet& set = codes_[static_cast<int>(filter)];
    // An unreadable document admits no pair.
    return set.readable && set.pairs.count(PairKey(ruleId, code)) > 0;
}

bool RuleIndex::HasPreTreatment(const std::string& ruleId) const {
    return pretreatmentsReadable_ && pretreatmentRules_.count(ruleId) > 0;
}

bool RuleIndex::WeightAdmits(const std::string& ruleId, int32_t weight, const std::string& zone,
                             const std::string& product, int32_t& code) const {
    if (!weightsReadable_) return false;
    const double w = weight;

    if (!IsC38OrC39(product)) {
        // Rows of C38 and C39 say nothing about other products: the first
        // row of the rule that admits the weight wins, unless a row whose
        // bounds cannot be compared comes before it.
        auto it = weightRowsById_.find(ruleId);
        if (it == weightRowsById_.end()) return false;
        for (size_t at : it->second) {
            const WeightRow& r = weightRows_[at];
            // A document-order walk stops at the first bad ordinary row, so any row of this rule
            // after it fails; the bad row itself is caught by the next line.
            if (at > firstBadWeightRow_) return false;
            if (!r.min || !r.max) return false;
            // The lower bound is exclusive: with min 0 and max 100, a weight of 100 passes and a
            // weight of 0 fails.
            if (*r.min < w && w <= *r.max) return true;
        }
        return false;
    }

    // Lines of C38 and C39 walk every row.
    bool answer = false;
    // Ordinary rows answer here too: a bad bound anywhere before a match ends with false, and a
    // matching row of the rule wins even for a line of C38 or C39.
    for (const WeightRow& r : weightRows_) {
        if (!r.special) {
            if (!r.min || !r.max) return false;
            if (r.id == ruleId && *r.min < w && w <= *r.max) return true;
            continue;
        }
        // This stays false when no C38 or C39 row is passed, so the result is true only once such
        // a row has judged the line without failing.
        answer = true;
        if (product == "C38") {
            // Example: C38 in zone "01" with weight 5 sets -1; weight 0 lets this row pass.
            if (zone == "01" && weight != 0) {
                code = -1;
                return false;
            }
            if (zone == "04") {
                // A missing bound reads as 0, so only a bound that is not a number returns false
                // here, and it leaves code untouched.
                if (!r.min) return false;
                if (*r.min >= w) {
                    code = -2;
                    return false;
                }
                if (!r.max) return false;
                if (w > *r.max) {
                    code = -4;
                    return false;
                }
            }
        } else if (zone == "01" && weight != 0) {  // C39
            code = -3;
            return false;
        }
    }
    return answer;
}

const std::vector<std::string>& RuleIndex::ServicesOf(const std::string& ruleId) const {
    // This static empty list keeps the returned reference valid for unknown ids and for an
    // unreadable document.
    static const std::vector<std::string> none;
    auto it = services_.find(ruleId);
    return it == services_.end() ? none : it->second;
}

// ---------------------------------------------------------------- possible values

PossibleValuesDocuments PossibleValuesDocuments::Shipped() {
    PossibleValuesDocuments d;
    // These slots follow PossibleLevel's order, which Table uses as the index.
    d.texts[0] = GlobalXML::GetXMLPossibleValues_ZonaTaxacao();
    d.texts[1] = GlobalXML::GetXMLPossibleValues_Peso();
    d.texts[2] = GlobalXML::GetXMLPossibleValues_Velocidade();
    d.texts[3] = GlobalXML::GetXMLPossibleValues_Formato();
    d.texts[4] = GlobalXML::GetXMLPossibleValues_PreTratamento();
    d.texts[5] = GlobalXML::GetXMLPossibleValues_Desconto();
    d.texts[6] = GlobalXML::GetXMLPossibleValues_AmbitoDistribuicao();
    d.texts[7] = GlobalXML::GetXMLPossibleValues_EntregaSampling();
    d.texts[8] = GlobalXML::GetXMLPossibleValues_ServicosEspeciais();
    return d;
}

PossibleValuesIndex::PossibleValuesIndex(const PossibleValuesDocuments& docs) {
    for (int level = 0; level < kPossibleLevels; ++level) {
        PossibleValuesTable& t = tables_[level];
        auto rows = ReadRows(docs.texts[level]);
        // An unparseable level leaves its table unreadable and empty; the other levels are still
        // read.
        if (!rows) continue;
        t.readable = true;
        t.rows.reserve(rows->size());
        for (XmlRow& r : *rows) {
            PossibleValuesTable::Row row;
            row.min = WholeNumberOf(r.Find("CESCALAOMIN"));
            row.max = WholeNumberOf(r.Find("CESCALAOMAX"));
            // The row is kept even when a bound is bad; the flag only marks that some bound is not
            // a number.
            if (!row.min || !row.max) t.anyBadBound = true;
            // The position is taken before push_back, so it equals the row's index; CODPRODUTO is
            // read before r is moved away on the next line.
            t.byProduct[r.Text("CODPRODUTO")].push_back(t.rows.size());
            row.cells = std::move(r);
            t.rows.push_back(std::move(row));
        }
    }
}

const PossibleValuesIndex& PossibleValuesIndex::Shipped() {
    static const PossibleValuesIndex index(PossibleValuesDocuments::Shipped());
    return index;
}

}  // namespace validation
