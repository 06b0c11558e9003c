#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct IXMLDOMNode;
struct IXMLDOMSchemaCollection;

// XML on MSXML 3. Usable on every thread that has joined a COM apartment; one document has one user at a time.
//
// Paths are in MSXML's default selection language: names match as the document writes them, prefix included, [0] is
// the first, and there are no XPath functions. Write //*[@a='3'], never //.[@a='3'].
namespace xml {

class Document;

// The text with U+FFFD for each control character that XML cannot hold. Escape and the setters of Node do this.
std::wstring Printable(std::wstring_view text);

// The text as it must stand in an attribute value (in either kind of quotes) or between tags.
std::wstring Escape(std::wstring_view text);

// The text as a quoted literal for a path. The selection language cannot express a backslash or both kinds of quotes
// in one literal: those throw std::invalid_argument. Node::SelectWhere takes any value.
std::wstring Literal(std::wstring_view text);

// How many documents the process has made. One costs as much as loading dozens of small texts into a document that
// exists: reuse them where texts come often.
std::size_t DocumentsMade();

// A text or file that is not well-formed, is not valid, or has a DOCTYPE; also a text with a NUL that anything but
// NULs follows. Positions are 0 when unknown.
struct ParseError : std::runtime_error {
    ParseError() : std::runtime_error("Invalid XML format") {}

    long code = 0;
    long line = 0;
    long linePosition = 0;
    long filePosition = 0;
    std::wstring reason;
    std::wstring sourceText;
    std::wstring url;
};

// MSXML is not installed, or the thread is in no COM apartment.
struct Unavailable : std::runtime_error {
    Unavailable() : std::runtime_error("MSXML 3 is not available") {}
};

// A reference to an element, attribute or other node, or to none. Copies refer to the same node and keep its document
// alive. Reading from no node gives nothing, so lookups chain: doc.Select(L"//Device").Attribute(L"tag").
// Editing no node, and an edit or a path that MSXML refuses, throw com::Error.
class Node {
public:
    Node() = default;
    explicit operator bool() const { return m_node != nullptr; }

    bool IsElement() const;
    std::wstring Name() const;     // with its prefix
    std::wstring BaseName() const; // without
    std::wstring NamespaceUri() const;
    std::wstring Text() const;        // an attribute's value, or all the text inside an element but its end blanks
    std::wstring WrittenText() const; // the same with those blanks
    std::wstring Xml() const;         // well-formed on its own: inherited prefixes are declared

    Document Owner() const;
    Node Parent() const;
    std::vector<Node> Children() const;   // the child elements
    std::vector<Node> ChildNodes() const; // also texts and comments
    std::vector<Node> Attributes() const; // without namespace declarations

    Node Select(std::wstring_view path) const; // the first match
    std::vector<Node> SelectAll(std::wstring_view path) const;
    // The first match whose attribute has exactly this value: the safe way to look up an outside value.
    Node SelectWhere(std::wstring_view path, std::wstring_view attribute, std::wstring_view value) const;

    // Attributes go by their full name, such as "fdt:tag".
    std::optional<std::wstring> Attribute(std::wstring_view name) const;
    std::wstring AttributeOr(std::wstring_view name, std::wstring_view fallback = {}) const;
    const Node& SetAttribute(std::wstring_view name, std::wstring_view value) const;
    void RemoveAttribute(std::wstring_view name) const;
    void SetText(std::wstring_view text) const;

    // A detached element of this node's document. Its namespace is the one given, or else the one that its prefix (or
    // the lack of one) has at this node.
    Node CreateElement(std::wstring_view name, std::optional<std::wstring_view> namespaceUri = {}) const;
    Node AppendElement(std::wstring_view name) const;
    Node Clone() const; // deep and detached

    // These move the node, also out of another document. Go on with the one they return: it is in the new place.
    Node Append(const Node& child) const;
    Node Prepend(const Node& child) const;
    Node InsertBefore(const Node& child, const Node& sibling) const; // appends when there is no sibling
    Node ReplaceWith(const Node& replacement) const;
    void Remove() const;

private:
    friend struct Dom;
    std::shared_ptr<IXMLDOMNode> m_node;
};

// Schemas by namespace, for validating loads. Copies refer to the same cache.
class SchemaCache {
public:
    SchemaCache();

    bool Contains(std::wstring_view namespaceUri) const;
    void Add(std::wstring_view namespaceUri, const std::filesystem::path& file);

private:
    friend struct Dom;
    std::shared_ptr<IXMLDOMSchemaCollection> m_schemas;
};

// The prefix that paths give the names of a namespace; an empty one stands for the default namespace.
struct Prefix {
    std::wstring_view prefix;
    std::wstring_view namespaceUri;
};

// The root of a tree; none until it is loaded. Loads throw ParseError, and validate when they are given schemas.
class Document : public Node {
public:
    Document() = default;

    static Document Parse(std::wstring_view text, const SchemaCache* schemas = nullptr);
    static Document ParseFile(const std::filesystem::path& file, const SchemaCache* schemas = nullptr);

    // Replaces the content, for every copy. Much cheaper than Parse from the second time on.
    void Load(std::wstring_view text);

    Node Root() const;
    std::vector<std::wstring> DeclaredNamespaces() const;

    // Lets paths use a prefix that the document itself does not declare.
    void DeclarePrefix(std::wstring_view prefix, std::wstring_view namespaceUri) const;

    // Paths match names as they are written, but the prefixes are the sender's choice. This gives the names of these
    // namespaces the prefixes that paths use, in a new document; names of other namespaces keep theirs, or are given
    // new ones where they would take one of these. A document that writes its names so already is given back as it is.
    Document WithPrefixes(std::span<const Prefix> prefixes) const;

private:
    friend struct Dom;
    explicit Document(const Node& node) : Node(node) {}
};

} // namespace xml
