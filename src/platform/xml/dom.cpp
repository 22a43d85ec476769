/*
 * Wraps pugixml documents as scriptable DOM objects: DOMDocument, DOMNode and DOMNodeList. Each
 * node or list holds a shared pointer to the pugixml document together with its xpath_node, so
 * results stay valid after the document object is reloaded or released. loadXML parses into a
 * fresh document and applies stricter checks than the parser. On any failure it swaps in an empty
 * document and keeps the message. Queries run through Evaluate or a plain-name fast path, and each
 * class exposes its members to scripts through a dispatch table built once on first use.
 */
#include "xml/dom.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstring>
#include <sstream>

#include "vb/convert.h"

namespace xml {

using com::Args;
using com::Object;
using com::Variant;

struct DOMNode::Impl {
    std::shared_ptr<pugi::xml_document> doc;  // keeps the node's storage alive
    // Either an ordinary node or an attribute; attribute() tells which.
    pugi::xpath_node node;
};

struct DOMNodeList::Impl {
    std::shared_ptr<pugi::xml_document> doc;
    // Nodes in document order, as Evaluate sorts them; the shared doc keeps them valid.
    std::vector<pugi::xpath_node> nodes;
};

Ref<DOMNode> MakeNode(std::unique_ptr<DOMNode::Impl> impl) { return Ref<DOMNode>(new DOMNode(std::move(impl))); }

namespace {

// Collects the text and CDATA under a node, depth first in document order; comments and processing
// instructions add nothing.
void AppendText(const pugi::xml_node& n, std::string& out) {
    switch (n.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
        out += n.value();
        break;
    case pugi::node_element:
    case pugi::node_document:
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) AppendText(c, out);
        break;
    default:
        break;
    }
}

// A plain element name: the query "NAME" is then the first child element of
// that name, found without compiling an expression.
bool IsPlainName(const std::string& s) {
    if (s.empty()) return false;
    // The first character must be an ASCII letter or '_', and the rest may add digits, '-' and
    // '.'; a ':' sends prefixed names down the XPath path.
    auto start = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto rest = [&](unsigned char c) { return start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    if (!start(static_cast<unsigned char>(s[0]))) return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!rest(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

pugi::xpath_node_set Evaluate(const pugi::xpath_node& context, const std::string& xpath, const Variables& variables) {
    pugi::xpath_variable_set vars;
    for (const auto& [name, value] : variables) {
        // Every variable is bound as a string; a name the set rejects raises kErrXPath.
        if (!vars.set(name.c_str(), value.c_str())) com::Raise(kErrXPath, "Variável XPath inválida: " + name);
    }
    try {
        pugi::xpath_query query(xpath.c_str(), variables.empty() ? nullptr : &vars);
        // A bad expression is caught either here, when the query reports failure, or by the catch
        // below when the library throws; both raise kErrXPath.
        if (!query) com::Raise(kErrXPath, std::string("Expressão XPath inválida: ") + query.result().description());
        // Expressions giving a number, string or boolean, such as count(x), raise, since only
        // nodes can be returned.
        if (query.return_type() != pugi::xpath_type_node_set)
            com::Raise(kErrXPath, "A expressão XPath não seleciona nós: " + xpath);
        pugi::xpath_node_set set = query.evaluate_node_set(context);
        // Sorting puts the nodes in document order, which selectSingleNode relies on for its first
        // match.
        set.sort();
        return set;
    } catch (const pugi::xpath_exception& e) {
        com::Raise(kErrXPath, std::string("Expressão XPath inválida: ") + e.what());
    }
}

// An entity or character reference that XML itself defines starts at s[i].
bool IsReference(std::string_view s, size_t i) {
    // The name runs to the next ';': "&amp;" and "&#x41;" pass, while "&#;", "&#X41;" and "&nbsp;"
    // do not.
    const size_t end = s.find(';', i);
    if (end == std::string_view::npos) return false;
    const std::string_view name = s.substr(i + 1, end - i - 1);
    if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") return true;
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    for (char c : digits) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(hex ? std::isxdigit(u) : std::isdigit(u))) return false;
    }
    return true;
}

// What the parser lets through but a conforming one refuses: a bare "&"
// (markup outside CDATA) and text outside the root element. Empty when the
// text is clean.
std::string MarkupProblem(std::string_view s) {
    // A UTF-8 byte order mark at the start is skipped.
    size_t i = s.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    // Element depth: 0 before the root opens and after it closes.
    int depth = 0;
    auto skipTo = [&](size_t from, std::string_view end) {
        const size_t e = s.find(end, from);
        return e == std::string_view::npos ? s.size() : e + end.size();
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '<') {
            // A CDATA section at depth 0 counts as text outside the root.
            if (s.compare(i, 9, "<![CDATA[") == 0) {
                if (depth == 0) return "Texto fora do elemento raiz";
                i = skipTo(i + 9, "]]>");
            } else if (s.compare(i, 4, "<!--") == 0) {
                i = skipTo(i + 4, "-->");
            } else if (s.compare(i, 2, "<?") == 0) {
                i = skipTo(i + 2, "?>");
            } else if (s.compare(i, 2, "<!") == 0) {
                // A declaration ends at the first '>' outside square brackets, so an internal
                // subset with its own declarations is skipped whole.
                int brackets = 0;
                size_t j = i + 2;
                for (; j < s.size(); ++j) {
                    if (s[j] == '[') ++brackets;
                    else if (s[j] == ']') --brackets;
                    else if (s[j] == '>' && brackets <= 0) break;
                }
                i = j + 1;
            } else {
                // Inside a tag, '&' is checked only within quoted attribute values, and '>' ends
                // the tag only outside quotes.
                const bool closing = i + 1 < s.size() && s[i + 1] == '/';
                char quote = 0;
                size_t j = i + 1;
                for (; j < s.size(); ++j) {
                    const char d = s[j];
                    if (quote) {
                        if (d == quote) quote = 0;
                        else if (d == '&' && !IsReference(s, j)) return "Carácter \"&\" isolado";
                    } else if (d == '"' || d == '\'') {
                        quote = d;
                    } else if (d == '>') {
                        break;
                    }
                }
                // A closing tag lowers the depth, and an opening tag raises it unless it ends in
                // "/>"; a tag with no '>' before the end of the text changes nothing.
                if (closing) --depth;
                else if (j < s.size() && s[j - 1] != '/') ++depth;
                i = j + 1;
            }
            continue;
        }
        // Outside tags, "1 & 2" fails at the bare '&', and "<a/>x" fails at the 'x' found at depth
        // 0; whitespace around the root is allowed.
        if (c == '&' && !IsReference(s, i)) return "Carácter \"&\" isolado";
        if (depth == 0 && !std::isspace(static_cast<unsigned char>(c))) return "Texto fora do elemento raiz";
        ++i;
    }
    return {};
}

std::string ArgText(Args& args, size_t i) {
    // A missing argument raises ArgNotOptional; any other value is converted with CStr.
    if (i >= args.size() || args[i].deref().isMissing()) com::Raise(com::err::ArgNotOptional);
    return vb::CStr(args[i].deref());
}

void AddGetter(com::DispatchTable& t, const char* name, int params, bool property,
               std::function<Variant(Object&, Args&)> fn) {
    com::Member& m = t.Add(name);
    m.params = params;
    m.property = property;
    // Each call first passes the arguments through com::FitArgs with the member's parameter count,
    // then runs fn.
    m.get = [params, fn = std::move(fn)](Object& o, Args& args) {
        com::FitArgs(args, static_cast<size_t>(params), "");
        return fn(o, args);
    };
}

// Members shared by the node and document tables; the two select methods pass no XPath variables.
void AddNodeMembers(com::DispatchTable& t) {
    AddGetter(t, "nodeName", 0, true, [](Object& o, Args&) { return Variant(static_cast<DOMNode&>(o).nodeName()); });
    AddGetter(t, "text", 0, true, [](Object& o, Args&) { return Variant(static_cast<DOMNode&>(o).Text()); });
    AddGetter(t, "xml", 0, true, [](Object& o, Args&) { return Variant(static_cast<DOMNode&>(o).xml()); });
    AddGetter(t, "selectNodes", 1, false, [](Object& o, Args& a) {
        return Variant(static_cast<DOMNode&>(o).selectNodes(ArgText(a, 0)));
    });
    AddGetter(t, "selectSingleNode", 1, false, [](Object& o, Args& a) {
        return Variant(static_cast<DOMNode&>(o).selectSingleNode(ArgText(a, 0)));
    });
}

}  // namespace

// ---------------------------------------------------------------- DOMNode

DOMNode::DOMNode(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DOMNode::~DOMNode() = default;

std::string DOMNode::nodeName() const {
    const pugi::xpath_node& n = impl_->node;
    // An attribute reports its own name; other nodes use the DOM names for their types.
    if (n.attribute()) return n.attribute().name();
    switch (n.node().type()) {
    case pugi::node_document:
        return "#document";
    case pugi::node_pcdata:
        return "#text";
    case pugi::node_cdata:
        return "#cdata-section";
    case pugi::node_comment:
        return "#comment";
    default:
        return n.node().name();
    }
}

std::string DOMNode::Text() const {
    const pugi::xpath_node& n = impl_->node;
    // An attribute gives its value; any other node gives the concatenation built by AppendText.
    if (n.attribute()) return n.attribute().value();
    std::string out;
    AppendText(n.node(), out);
    return out;
}

std::string DOMNode::xml() const {
    const pugi::xpath_node& n = impl_->node;
    // An attribute is rendered as name="value" from its stored value.
    if (n.attribute()) return std::string(n.attribute().name()) + "=\"" + n.attribute().value() + "\"";
    std::ostringstream s;
    // For the document, each top-level child is printed in turn; format_raw adds no indentation or
    // line breaks.
    if (n.node().type() == pugi::node_document) {
        for (pugi::xml_node c = n.node().first_child(); c; c = c.next_sibling())
            c.print(s, "", pugi::format_raw, pugi::encoding_utf8);
    } else {
        n.node().print(s, "", pugi::format_raw, pugi::encoding_utf8);
    }
    return s.str();
}

Ref<DOMNodeList> DOMNode::selectNodes(const std::string& xpath, const Variables& variables) const {
    auto impl = std::make_unique<DOMNodeList::Impl>();
    // The list shares this node's document, so its nodes outlive this node.
    impl->doc = impl_->doc;
    pugi::xpath_node_set set = Evaluate(impl_->node, xpath, variables);
    impl->nodes.assign(set.begin(), set.end());
    return Ref<DOMNodeList>(new DOMNodeList(std::move(impl)));
}

Ref<DOMNode> DOMNode::selectSingleNode(const std::string& xpath, const Variables& variables) const {
    pugi::xpath_node found;
    // Fast path: a plain name with no variables selects the first child element of that name
    // without compiling an expression, the same node the query would select first.
    if (variables.empty() && IsPlainName(xpath)) {
        // Attributes and text nodes have no child elements.
        if (!impl_->node.attribute()) {
            if (pugi::xml_node c = impl_->node.node().child(xpath.c_str())) found = pugi::xpath_node(c);
        }
    } else {
        pugi::xpath_node_set set = Evaluate(impl_->node, xpath, variables);
        if (!set.empty()) found = set.first();
    }
    // No match gives a null reference.
    if (!found) return nullptr;
    return MakeNode(std::make_unique<Impl>(Impl{impl_->doc, found}));
}

const com::DispatchTable* DOMNode::Table() const {
    // Built once, on the first call, and shared by every DOMNode.
    static const com::DispatchTable t = [] {
        com::DispatchTable table;
        AddNodeMembers(table);
        return table;
    }();
    return &t;
}

// ---------------------------------------------------------------- DOMDocument

namespace {
std::unique_ptr<DOMNode::Impl> EmptyDocument() {
    auto doc = std::make_shared<pugi::xml_document>();
    // The root is the document node itself, so queries on an empty document find nothing.
    pugi::xpath_node root(*doc);
    return std::make_unique<DOMNode::Impl>(DOMNode::Impl{std::move(doc), root});
}
}  // namespace

DOMDocument::DOMDocument() : DOMNode(EmptyDocument()) {}

Ref<DOMDocument> DOMDocument::New() { return Ref<DOMDocument>(new DOMDocument()); }

bool DOMDocument::loadXML(const std::string& text) {
    auto doc = std::make_shared<pugi::xml_document>();
    // Parsed as UTF-8 into a new document, so the current one is untouched until every check
    // passes.
    const pugi::xml_parse_result r =
        doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    std::string error;
    if (!r) {
        // The parser's message with the byte offset where it stopped.
        error = std::string(r.description()) + " (posição " + std::to_string(r.offset) + ")";
    } else {
        // One root element, and nothing but markup around it.
        int elements = 0;
        for (pugi::xml_node c = doc->first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element) ++elements;
            // Top-level text or CDATA forces the count to 2, so it is reported as more than one
            // root element.
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) elements = 2;
        }
        // "<a/><b/>" counts 2; with exactly one root, the raw text is checked by MarkupProblem.
        if (elements == 0) error = "O documento não tem elemento raiz";
        else if (elements > 1) error = "O documento tem mais do que um elemento raiz";
        else error = MarkupProblem(text);
    }
    if (!error.empty()) {
        // On failure the previous content is dropped as well: the document becomes empty and
        // parseError_ holds the message.
        impl_ = EmptyDocument();
        parseError_ = std::move(error);
        return false;
    }
    pugi::xpath_node root(*doc);
    // Replacing impl_ releases this object's share of the old document; nodes taken from it keep
    // it alive.
    impl_ = std::make_unique<Impl>(Impl{std::move(doc), root});
    parseError_.clear();
    return true;
}

Ref<DOMNode> DOMDocument::documentElement() const {
    // The first element child of the document; an empty or failed document gives a null reference.
    pugi::xml_node e = impl_->doc->document_element();
    if (!e) return nullptr;
    return MakeNode(std::make_unique<Impl>(Impl{impl_->doc, pugi::xpath_node(e)}));
}

const com::DispatchTable* DOMDocument::Table() const {
    // Node members plus loadXML and documentElement, built once.
    static const com::DispatchTable t = [] {
        com::DispatchTable table;
        AddNodeMembers(table);
        AddGetter(table, "loadXML", 1, false, [](Object& o, Args& a) {
            return Variant(static_cast<DOMDocument&>(o).loadXML(ArgText(a, 0)));
        });
        AddGetter(table, "documentElement", 0, true,
                  [](Object& o, Args&) { return Variant(static_cast<DOMDocument&>(o).documentElement()); });
        return table;
    }();
    return &t;
}

// ---------------------------------------------------------------- DOMNodeList

DOMNodeList::DOMNodeList(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DOMNodeList::~DOMNodeList() = default;

// Cast to the 32-bit integer the script sees.
int32_t DOMNodeList::length() const { return static_cast<int32_t>(impl_->nodes.size()); }

Ref<DOMNode> DOMNodeList::item(int32_t index) const {
    // The index is 0-based; an index outside the list gives a null reference instead of raising.
    if (index < 0 || static_cast<size_t>(index) >= impl_->nodes.size()) return nullptr;
    return MakeNode(std::make_unique<DOMNode::Impl>(DOMNode::Impl{impl_->doc, impl_->nodes[index]}));
}

const com::DispatchTable* DOMNodeList::Table() const {
    static const com::DispatchTable t = [] {
        com::DispatchTable table;
        AddGetter(table, "length", 0, true,
                  [](Object& o, Args&) { return Variant(static_cast<DOMNodeList&>(o).length()); });
        AddGetter(table, "item", 1, false, [](Object& o, Args& a) {
            if (a[0].deref().isMissing()) com::Raise(com::err::ArgNotOptional);
            // The index is converted with CLng before the lookup.
            return Variant(static_cast<DOMNodeList&>(o).item(vb::CLng(a[0].deref())));
        });
        return table;
    }();
    return &t;
}

}  // namespace xml
