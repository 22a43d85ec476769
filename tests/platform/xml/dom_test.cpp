// The DOM document the library reads its code-table documents with: loading,
// selecting rows and columns, text of plain and CDATA content, variables, and
// the same members reached by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/object.h"
#include "xml/dom.h"

using com::Ref;
using com::Variant;
using xml::DOMDocument;
using xml::DOMNode;
using xml::DOMNodeList;

namespace {

// Three rows in the system's row shape: plain, CDATA and empty values.
const std::string kList =
    "<LIST>"
    "<ITEM><CODIGO>0</CODIGO><DESIGNACAO><![CDATA[]]></DESIGNACAO><ACTIVO>TRUE</ACTIVO></ITEM>"
    "<ITEM><CODIGO>01</CODIGO><DESIGNACAO><![CDATA[Objectos  RSF incluido]]></DESIGNACAO><ACTIVO>TRUE</ACTIVO></ITEM>"
    "<ITEM><CODIGO>C07</CODIGO><DESIGNACAO><![CDATA[Envio & Retorno <Nacional>]]></DESIGNACAO><ACTIVO>FALSE</ACTIVO>"
    "</ITEM>"
    "</LIST>";

// A failed load fails the test and shows the parser's reason, but the document is still returned.
Ref<DOMDocument> Load(const std::string& text) {
    Ref<DOMDocument> d = DOMDocument::New();
    EXPECT_TRUE(d->loadXML(text)) << d->parseErrorReason();
    return d;
}

// Collects each item's Text in list order, for comparing whole lists at once.
std::vector<std::string> Texts(const Ref<DOMNodeList>& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list->length(); ++i) out.push_back(list->item(i)->Text());
    return out;
}

// Success is checked three ways, which must agree: loadXML's result, an empty parseErrorReason and
// a documentElement. A bare "&", an undeclared entity, text outside the root or a second root all
// fail; a prolog, comments, CDATA and character references pass.
TEST(DomLoad, AcceptsOneWellFormedDocumentOnly) {
    struct Case {
        std::string text;
        bool ok;
    };
    const std::vector<Case> cases = {
        {kList, true},
        {"<LIST></LIST>", true},
        {"<LIST/>", true},
        {"<?xml version=\"1.0\"?><LIST/>", true},
        {"", false},
        {"LIST", false},
        {"<LIST><ITEM></LIST>", false},
        {"<LIST/><LIST/>", false},
        {"<LIST>x & y</LIST>", false},
        {"texto<LIST/>", false},
        {"<LIST/>texto", false},
        {"<LIST a=\"x & y\"/>", false},
        {"<LIST a=\"x &amp; y &#233; &#xE9;\"/>", true},
        {"<LIST><![CDATA[x & y]]></LIST>", true},
        {"<!-- nota & mais --><LIST/>\n", true},
        {"<LIST>&naoexiste;</LIST>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Ref<DOMDocument> d = DOMDocument::New();
        EXPECT_EQ(d->loadXML(c.text), c.ok);
        EXPECT_EQ(d->parseErrorReason().empty(), c.ok);
        EXPECT_EQ(static_cast<bool>(d->documentElement()), c.ok);
    }
}

// A failed load empties the document, so selectNodes finds nothing and Text is "". Lists and nodes
// taken before the failed load keep the earlier tree and stay readable.
TEST(DomLoad, AFailedLoadEmptiesTheDocumentButNotNodesTakenBefore) {
    Ref<DOMDocument> d = Load(kList);
    Ref<DOMNodeList> rows = d->selectNodes("LIST/ITEM");
    Ref<DOMNode> second = rows->item(1);
    EXPECT_FALSE(d->loadXML("<LIST>"));
    EXPECT_EQ(d->selectNodes("LIST/ITEM")->length(), 0);
    EXPECT_EQ(d->Text(), "");
    // Nodes of the earlier text stay readable.
    EXPECT_EQ(rows->length(), 3);
    EXPECT_EQ(second->selectSingleNode("CODIGO")->Text(), "01");
    // And a later good text replaces the content.
    ASSERT_TRUE(d->loadXML("<LIST><ITEM><CODIGO>9</CODIGO></ITEM></LIST>"));
    EXPECT_EQ(Texts(d->selectNodes("LIST/ITEM/CODIGO")), std::vector<std::string>{"9"});
}

// The path is relative to the document, so it starts at the root element's name.
TEST(DomSelect, RowsComeInDocumentOrderAndColumnsByName) {
    Ref<DOMDocument> d = Load(kList);
    Ref<DOMNodeList> rows = d->selectNodes("LIST/ITEM");
    ASSERT_EQ(rows->length(), 3);
    // An index out of range, past the end or negative, gives a null node rather than raising.
    EXPECT_FALSE(rows->item(3));
    EXPECT_FALSE(rows->item(-1));

    struct Row {
        std::string codigo, designacao, activo;
    };
    const std::vector<Row> expected = {
        {"0", "", "TRUE"},
        {"01", "Objectos  RSF incluido", "TRUE"},
        {"C07", "Envio & Retorno <Nacional>", "FALSE"},
    };
    for (int32_t i = 0; i < rows->length(); ++i) {
        SCOPED_TRACE(i);
        Ref<DOMNode> row = rows->item(i);
        EXPECT_EQ(row->nodeName(), "ITEM");
        EXPECT_EQ(row->selectSingleNode("CODIGO")->Text(), expected[i].codigo);
        EXPECT_EQ(row->selectSingleNode("DESIGNACAO")->Text(), expected[i].designacao);
        EXPECT_EQ(row->selectSingleNode("ACTIVO")->Text(), expected[i].activo);
        // A child that is absent gives a null node.
        EXPECT_FALSE(row->selectSingleNode("OBSERVACOES"));
        // Element names are case-sensitive.
        EXPECT_FALSE(row->selectSingleNode("codigo"));
    }
}

// Text joins all descendant text in document order, plain, CDATA and child elements alike, keeping
// spaces and decoding entities: "a", CDATA "b", "c" and <Y>d</Y> give "abcd".
TEST(DomText, PlainAndCdataContentReadTheSame) {
    struct Case {
        std::string element;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"<X>Produção Própria</X>", "Produção Própria"},
        {"<X><![CDATA[Produção Própria]]></X>", "Produção Própria"},
        {"<X>Vale &amp; Postal</X>", "Vale & Postal"},
        {"<X><![CDATA[Vale & Postal]]></X>", "Vale & Postal"},
        {"<X></X>", ""},
        {"<X/>", ""},
        {"<X><![CDATA[]]></X>", ""},
        {"<X>  dois  espaços  </X>", "  dois  espaços  "},
        {"<X>a<![CDATA[b]]>c<Y>d</Y></X>", "abcd"},
        {"<X>Citação 2ª e 3º</X>", "Citação 2ª e 3º"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // Each element is wrapped in LIST/ITEM, so the same two lookups find it in every case.
        Ref<DOMDocument> d = Load("<LIST><ITEM>" + c.element + "</ITEM></LIST>");
        Ref<DOMNode> x = d->selectSingleNode("LIST/ITEM")->selectSingleNode("X");
        ASSERT_TRUE(x);
        EXPECT_EQ(x->Text(), c.text);
    }
}

// A value bound to $a is compared only as a literal string. Matching is case-sensitive, so "true"
// finds nothing, and quotes, brackets and "|" in a value stay part of the value and match no row.
TEST(DomSelect, VariablesCarryValuesThatWouldBreakAnExpression) {
    Ref<DOMDocument> d = Load(kList);
    struct Case {
        std::string value;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases = {
        {"TRUE", {"0", "01"}},
        {"FALSE", {"C07"}},
        {"true", {}},
        {"' or '1'='1", {}},
        {"\"] | //ITEM[\"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Ref<DOMNodeList> hits = d->selectNodes("LIST/ITEM[ACTIVO = $a]/CODIGO", {{"a", c.value}});
        EXPECT_EQ(Texts(hits), c.codes);
    }
    // A variable matches a CDATA value holding "&" and "<" exactly as written, with no escaping.
    Ref<DOMNode> one = d->selectSingleNode("LIST/ITEM[DESIGNACAO = $d]/CODIGO", {{"d", "Envio & Retorno <Nacional>"}});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Text(), "C07");
    EXPECT_FALSE(d->selectSingleNode("LIST/ITEM[CODIGO = $c]", {{"c", "02"}}));
}

TEST(DomSelect, BadExpressionsRaise) {
    Ref<DOMDocument> d = Load(kList);
    // An unclosed predicate, an expression whose result is a number, an undeclared variable and
    // "///" must each raise xml::kErrXPath from selectNodes; selectSingleNode must raise
    // com::Error for the same texts.
    for (const std::string bad : {"LIST/ITEM[", "count(LIST/ITEM)", "LIST/ITEM[CODIGO=$undeclared]", "///"}) {
        SCOPED_TRACE(bad);
        try {
            d->selectNodes(bad);
            ADD_FAILURE() << "accepted";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), xml::kErrXPath);
        }
        EXPECT_THROW(d->selectSingleNode(bad), com::Error);
    }
}

// xml() writes the nodes back with no added whitespace and keeps CDATA sections, so the loaded
// text comes back unchanged. The document node's name is "#document".
TEST(DomXml, WritesTheNodeBackOnOneLine) {
    Ref<DOMDocument> d = Load(kList);
    EXPECT_EQ(d->xml(), kList);
    EXPECT_EQ(d->selectSingleNode("LIST/ITEM/CODIGO")->xml(), "<CODIGO>0</CODIGO>");
    EXPECT_EQ(d->nodeName(), "#document");
}

// Each member is reached by name through com::Get, and names are case-insensitive ("Text" and
// "text"). A missing element comes back as an object Variant holding null. A text that does not
// load gives False, but a bad expression still raises.
TEST(DomLateBound, MembersAnswerByNameAsTheReadersCallThem) {
    Variant doc{Ref<com::Object>(DOMDocument::New())};
    EXPECT_EQ(com::Get(doc, "loadXML", {kList}).boolean(), true);
    Variant rows = com::Get(doc, "selectNodes", {"LIST/ITEM"});
    ASSERT_TRUE(rows.isObject());
    EXPECT_EQ(com::Get(rows, "length").lng(), 3);
    Variant row = com::Get(rows, "item", {int32_t{2}});
    Variant code = com::Get(row, "selectSingleNode", {"CODIGO"});
    EXPECT_EQ(com::Get(code, "Text").str(), "C07");
    EXPECT_EQ(com::Get(code, "text").str(), "C07");
    // A missing element is Nothing, not an error.
    Variant none = com::Get(row, "selectSingleNode", {"NADA"});
    ASSERT_TRUE(none.isObject());
    EXPECT_FALSE(none.object());
    // The list's default member is its item.
    com::Args args{int32_t{1}};
    // Invoking the list's default member with index 1 returns the second row, as a late-bound
    // rows(1) would.
    Variant viaDefault = rows.object()->Invoke(rows.object()->DefaultMember(), com::CallKind::Get, args);
    EXPECT_EQ(com::Get(com::Get(viaDefault, "selectSingleNode", {"CODIGO"}), "Text").str(), "01");
    // A text that does not load answers False.
    EXPECT_EQ(com::Get(doc, "loadXML", {"<LIST>"}).boolean(), false);
    EXPECT_THROW(com::Get(doc, "selectNodes", {"LIST/ITEM["}), com::Error);
}

}  // namespace
