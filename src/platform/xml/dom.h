// A small XML DOM: the document, node and node-list objects the library reads
// its code-table documents with (loadXML, selectNodes, selectSingleNode,
// length, item by position, Text).
//
// The objects are reference counted and reachable by member name, so code
// written against the late-bound document object works unchanged:
//   doc.loadXML(text)            True when the text is one well-formed document
//   doc.selectNodes("LIST/ITEM") the matching nodes, in document order
//   nodes.length, nodes(i)       count, and the node at position i (from 0)
//   node.selectSingleNode("X")   the first match, or Nothing
//   node.Text                    the text of the node and its descendants,
//                                plain and CDATA content alike
//
// Values that a query needs go in as XPath variables ($name), bound by the
// caller, never pasted into the expression text:
//   doc->selectNodes("LIST/ITEM[CODPRODUTO = $p]", {{"p", product}})
//
// A node keeps its document alive. Loading another text into a document does
// not disturb nodes taken from the earlier text. No external entity or
// document is ever fetched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/object.h"

namespace xml {

using com::Ref;

// Text values bound to the variables of an XPath expression, by name
// (without the "$").
using Variables = std::vector<std::pair<std::string, std::string>>;

// An expression that is not valid XPath, or that does not give nodes where
// nodes are asked for (E_FAIL, as the parser reported it).
inline constexpr int32_t kErrXPath = static_cast<int32_t>(0x80004005);

class DOMNodeList;

class DOMNode : public com::Object {
public:
    ~DOMNode() override;
    std::string_view ClassName() const override { return "IXMLDOMNode"; }

    // Element or attribute name; "#document" for a document, "#text" and
    // "#cdata-section" for text nodes.
    std::string nodeName() const;
    // The text content: the node's own text and that of all its descendants,
    // CDATA sections read exactly like plain text.
    std::string Text() const;
    // The node written back as XML text, on one line.
    std::string xml() const;

    // The nodes the expression selects from this node, in document order.
    // Raises kErrXPath for an invalid expression or one that gives no nodes.
    Ref<DOMNodeList> selectNodes(const std::string& xpath, const Variables& variables = {}) const;
    // The first node the expression selects, or nullptr.
    Ref<DOMNode> selectSingleNode(const std::string& xpath, const Variables& variables = {}) const;

    struct Impl;  // the parser's node and its document (dom.cpp)

protected:
    explicit DOMNode(std::unique_ptr<Impl> impl);
    const com::DispatchTable* Table() const override;
    std::unique_ptr<Impl> impl_;

    friend class DOMNodeList;
    friend Ref<DOMNode> MakeNode(std::unique_ptr<Impl> impl);
};

class DOMDocument : public DOMNode {
public:
    static Ref<DOMDocument> New();
    std::string_view ClassName() const override { return "DOMDocument"; }

    // Replaces the content by the parsed text. True when the text is one
    // well-formed document with a single root element; otherwise False, and
    // the document is left empty (parseErrorReason tells why).
    bool loadXML(const std::string& text);
    // The root element, or nullptr for an empty document.
    Ref<DOMNode> documentElement() const;
    // Why the last loadXML failed; empty after a successful one.
    const std::string& parseErrorReason() const { return parseError_; }

protected:
    const com::DispatchTable* Table() const override;

private:
    DOMDocument();
    std::string parseError_;
};

class DOMNodeList : public com::Object {
public:
    ~DOMNodeList() override;
    std::string_view ClassName() const override { return "IXMLDOMSelection"; }
    std::string_view DefaultMember() const override { return "item"; }

    int32_t length() const;
    // The node at position 0..length-1; nullptr outside that range.
    Ref<DOMNode> item(int32_t index) const;

    struct Impl;

protected:
    const com::DispatchTable* Table() const override;

private:
    explicit DOMNodeList(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    friend class DOMNode;
};

}  // namespace xml
