/*
 * Implements the nodes of the DOM wrapper: reading, path queries, and changes to attributes and
 * elements. Results of MSXML calls become Node values through Dom::Wrap, where a null pointer
 * turns into an empty Node; Dom::Of goes the other way and throws for an empty one. Most reads
 * therefore accept an empty node and give an empty result, while changes throw. Paths go through
 * RunQuery, which may add prefixes to the document's selection namespaces. Nodes are moved by
 * InsertBefore, which puts a copy in place of a node that already has a parent, so callers should
 * go on with the node it returns.
 */
#include "platform/com/Bstr.h"
#include "platform/com/Error.h"
#include "platform/com/Variant.h"
#include "platform/xml/Dom.h"

#include <cwctype>
#include <set>

namespace xml {
namespace {

constexpr std::wstring_view kDeclaration = L"xmlns";
// Stands in for a prefix without a known namespace, so that the path can be compiled.
constexpr wchar_t kNoSuchNamespace[] = L"urn:undeclared";

// Reads a string property given as a pointer to its getter. An empty node reads as empty text
// instead of throwing.
std::wstring ReadText(const Node& node, HRESULT (STDMETHODCALLTYPE IXMLDOMNode::*property)(BSTR*))
{
    com::Bstr text;
    if (node)
        com::Check((Dom::Of(node)->*property)(text.Put()));
    return text.Text();
}

// Follows a link such as the parent or the next sibling. Both an empty start and a missing target
// give an empty node, which is what ends the loops built on this.
Node Follow(const Node& node, HRESULT (STDMETHODCALLTYPE IXMLDOMNode::*link)(IXMLDOMNode**))
{
    com::Ptr<IXMLDOMNode> target;
    if (node)
        com::Check((Dom::Of(node)->*link)(target.Put()));
    return Dom::Wrap(target);
}

// MSXML hands out no map for nodes that can't have attributes, such as text; that becomes
// E_INVALIDARG here.
com::Ptr<IXMLDOMNamedNodeMap> AttributeMap(const Node& element)
{
    com::Ptr<IXMLDOMNamedNodeMap> attributes;
    com::Check(Dom::Of(element)->get_attributes(attributes.Put()));
    if (!attributes)
        throw com::Error(E_INVALIDARG);
    return attributes;
}

// True for xmlns and xmlns:p, but not for a name that merely begins with those letters.
bool IsDeclaration(std::wstring_view name)
{
    return name == kDeclaration || Dom::PrefixOf(name) == kDeclaration;
}

// The first attribute that matches. Namespace declarations are listed too, and some MSXMLs fail to hand those out.
template <class Predicate>
Node FirstAttribute(const Node& element, Predicate matches)
{
    if (!element.IsElement())
        return {};
    const com::Ptr<IXMLDOMNamedNodeMap> attributes = AttributeMap(element);
    long count = 0;
    com::Check(attributes->get_length(&count));
    for (long i = 0; i < count; ++i) {
        com::Ptr<IXMLDOMNode> item;
        // An item that can't be had is passed over rather than ending the walk, so the attributes
        // after it are still found.
        if (attributes->get_item(i, item.Put()) != S_OK)
            continue;
        if (const Node attribute = Dom::Wrap(item); matches(attribute))
            return attribute;
    }
    return {};
}

// MSXML's own lookups by name do not treat prefixes alike on every system. A name without one, which isn't a
// namespace declaration, is one attribute of no namespace, and the element finds it by itself: far faster than a walk
// through its attributes, each a call and a copy of its name.
com::Ptr<IXMLDOMElement> ElementForPlainName(const Node& element, std::wstring_view name)
{
    // Null sends the caller to the slower way by FirstAttribute or the attribute map. It is the
    // answer for prefixed names, declarations and nodes that aren't elements.
    if (!Dom::PrefixOf(name).empty() || IsDeclaration(name) || !element.IsElement())
        return nullptr;
    return com::Ptr<IXMLDOMNode>(Dom::Of(element)).As<IXMLDOMElement>();
}

Node FindAttribute(const Node& element, std::wstring_view name)
{
    if (const com::Ptr<IXMLDOMElement> plain = ElementForPlainName(element, name)) {
        com::Ptr<IXMLDOMAttribute> attribute;
        com::Check(plain->getAttributeNode(com::Bstr(name), attribute.Put()));
        return Dom::Wrap(com::Ptr<IXMLDOMNode>(attribute.Get()));
    }
    // Compares names as written: p:id isn't found as q:id, even if both prefixes mean the same
    // namespace.
    return FirstAttribute(element, [&](const Node& attribute) { return attribute.Name() == name; });
}

// What the prefix means at the node. A detached node may also use the prefixes of its document's root.
std::wstring ResolvePrefix(const Node& node, std::wstring_view prefix)
{
    // Nearest element first, so that an inner declaration hides an outer one. The root comes last,
    // as a fallback; for a node in the tree it is listed twice, which changes nothing.
    std::vector<Node> scope;
    for (Node ancestor = node; ancestor.IsElement(); ancestor = ancestor.Parent())
        scope.push_back(ancestor);
    if (const Node root = node.Owner().Root())
        scope.push_back(root);

    for (const Node& element : scope) {
        // An element that uses the prefix itself answers at once, without the clone and text scan
        // that Dom::Declarations costs. This also covers the default namespace: for an empty
        // prefix, an unprefixed element gives its own namespace.
        if (Dom::PrefixOf(element.Name()) == prefix)
            return element.NamespaceUri();
        const Dom::Namespaces declared = Dom::Declarations(element);
        if (const auto found = declared.find(prefix); found != declared.end())
            return found->second;
    }
    // An undeclared default namespace just means no namespace, whereas a prefix that nobody
    // declares is an error.
    if (!prefix.empty())
        throw com::Error(E_INVALIDARG);
    return {};
}

// The new node belongs to the document of `context`, but has no parent until it is inserted.
Node CreateNode(const Node& context, DOMNodeType type, std::wstring_view name, std::wstring_view namespaceUri)
{
    com::Ptr<IXMLDOMNode> node;
    com::Check(Dom::DocumentOf(context)->createNode(com::Variant(static_cast<long>(type)), com::Bstr(name),
                                                    com::Bstr(namespaceUri), node.Put()));
    return Dom::Wrap(node);
}

// The prefixes of a path's names; what stands in quotes is no name.
std::set<std::wstring> PrefixesIn(std::wstring_view path)
{
    std::set<std::wstring> prefixes;
    std::wstring name;
    wchar_t quote = 0;
    // For `p:a[@q:b='r:c']` the result is p and q. A colon closes the name gathered so far, any
    // other character that can't be in a name discards it, and so does each character within
    // quotes, which keeps r out.
    for (const wchar_t c : path) {
        if (c == quote)
            quote = 0;
        else if (!quote && (c == L'\'' || c == L'"'))
            quote = c;
        if (!quote && c == L':' && !name.empty())
            prefixes.insert(name);
        if (!quote && (std::iswalnum(c) || c == L'_' || c == L'-' || c == L'.'))
            name += c;
        else
            name.clear();
    }
    return prefixes;
}

// The next node in document order within a tree, whose walk is `depth` levels below its top.
Node NextInTree(const Node& node, int& depth)
{
    // Goes down first, then sideways, then up to the nearest ancestor with a next sibling. `depth`
    // rises and falls with the walk, and the climb stops at 0, so the siblings of the top are
    // never visited. The caller starts it at 0 and must pass the same variable each time.
    if (Node child = Follow(node, &IXMLDOMNode::get_firstChild)) {
        ++depth;
        return child;
    }
    for (Node at = node; depth > 0; --depth, at = at.Parent()) {
        if (Node sibling = Follow(at, &IXMLDOMNode::get_nextSibling))
            return sibling;
    }
    return {};
}

// The first element or attribute of the tree below `top`, in document order, whose name has this prefix. A walk that
// stops there: a path that unites all nodes of a document costs some MSXMLs the square of their number.
Node FirstWithPrefix(const Node& top, std::wstring_view prefix)
{
    const auto named = [&](const Node& node) { return Dom::PrefixOf(node.Name()) == prefix; };
    int depth = 0;
    // The top itself is examined too, which matters for a detached element; a document node is
    // passed over as no element.
    for (Node node = top; node; node = NextInTree(node, depth)) {
        if (!node.IsElement())
            continue;
        if (named(node))
            return node;
        if (Node attribute = FirstAttribute(node, named))
            return attribute;
    }
    return {};
}

bool IsInDocument(const Node& node)
{
    Node top = node;
    for (Node parent = node.Parent(); parent; parent = parent.Parent())
        top = parent;
    return Dom::TypeOf(top) == NODE_DOCUMENT;
}

// The namespace of the first name with this prefix, in the node's document or below a detached node.
std::optional<std::wstring> FindNamespace(const Node& context, std::wstring_view prefix)
{
    // A detached node can't be reached from the document, so its own tree is searched as a second
    // try.
    Node found = FirstWithPrefix(context.Owner(), prefix);
    if (!found && !IsInDocument(context))
        found = FirstWithPrefix(context, prefix);
    return found ? std::optional(found.NamespaceUri()) : std::nullopt;
}

// Not every MSXML takes a path's prefixes from the document: one that refuses the path is told what they mean, and
// asked again. A prefix that the document lacks matches nothing, but may yet be added, so it is not remembered.
template <class Query>
void RunQuery(const Node& context, std::wstring_view path, Query query)
{
    // The first attempt changes nothing. If it fails, each prefix of the path that isn't declared
    // yet is looked up: a p found in the document is added to `known` and stays, while a q without
    // a match goes to `missing` for a single query. A path that is wrong for another reason fails
    // twice, and the second result is reported.
    const com::Bstr text(path);
    if (SUCCEEDED(query(text)))
        return;

    std::wstring known = Dom::SelectionNamespaces(context);
    std::wstring missing;
    for (const std::wstring& prefix : PrefixesIn(path)) {
        if (known.find(L"xmlns:" + prefix + L'=') != known.npos)
            continue;
        const std::optional<std::wstring> uri = FindNamespace(context, prefix);
        Dom::Declare(uri ? known : missing, prefix, uri.value_or(kNoSuchNamespace));
    }
    Dom::SetSelectionNamespaces(context, known + missing);
    const HRESULT result = query(text);
    // The placeholders are taken back before the result is checked; a throw in between would leave
    // them in the document, and a prefix added later would still match nothing.
    if (!missing.empty())
        Dom::SetSelectionNamespaces(context, known);
    com::Check(result);
}

// A node that is in a tree leaves it as a copy, which declares the prefixes that the node had from its ancestors.
Node SelfContained(const Node& node)
{
    return node.Parent() ? node.Clone() : node;
}

} // namespace

Node Dom::Wrap(const com::Ptr<IXMLDOMNode>& node)
{
    Node wrapped;
    if (node)
        wrapped.m_node = Share(node);
    return wrapped;
}

IXMLDOMNode* Dom::Of(const Node& node)
{
    if (!node)
        throw com::Error(E_POINTER);
    return node.m_node.get();
}

com::Ptr<IXMLDOMDocument2> Dom::DocumentOf(const Node& node)
{
    // Goes through Owner, so it accepts any node, the document included, and throws for an empty
    // one.
    return com::Ptr<IXMLDOMNode>(Of(node.Owner())).Query<IXMLDOMDocument2>();
}

DOMNodeType Dom::TypeOf(const Node& node)
{
    DOMNodeType type = NODE_INVALID;
    if (node)
        com::Check(Of(node)->get_nodeType(&type));
    return type;
}

std::wstring Dom::ValueOf(const Node& node)
{
    com::Variant value;
    com::Check(Of(node)->get_nodeValue(value.Put()));
    return value.ToText();
}

// The result points into `name`. Given a temporary, it may be used only within the same full
// expression.
std::wstring_view Dom::PrefixOf(std::wstring_view name)
{
    const std::size_t colon = name.find(L':');
    return colon == name.npos ? std::wstring_view() : name.substr(0, colon);
}

// Read from the start tag as MSXML writes it: not every MSXML lists the declarations among the attributes correctly.
Dom::Namespaces Dom::Declarations(const Node& element)
{
    // A shallow clone leaves only the start tag to be searched, not the markup of all descendants.
    com::Ptr<IXMLDOMNode> withoutChildren;
    com::Check(Of(element)->cloneNode(VARIANT_FALSE, withoutChildren.Put()));
    const std::wstring tag = ReadText(Wrap(withoutChildren), &IXMLDOMNode::get_xml);

    Namespaces declared;
    // In `<p:a xmlns:p="urn:a" id="1"/>` the first '=' gives the name back to the space before it,
    // xmlns:p, and the value between the quotes. The search goes on behind the closing quote, so
    // an '=' inside a value isn't taken for another attribute. This relies on MSXML writing no
    // spaces around '='.
    for (std::size_t equals = tag.find(L'='); equals != tag.npos;) {
        const std::size_t nameStart = tag.rfind(L' ', equals) + 1;
        const std::size_t valueStart = equals + 2;
        const std::size_t valueEnd = tag.find(tag[equals + 1], valueStart);
        const std::wstring name = tag.substr(nameStart, equals - nameStart);
        if (IsDeclaration(name)) {
            const std::wstring prefix = name == kDeclaration ? L"" : name.substr(kDeclaration.size() + 1);
            declared[prefix] = tag.substr(valueStart, valueEnd - valueStart);
        }
        equals = tag.find(L'=', valueEnd);
    }
    return declared;
}

bool Node::IsElement() const
{
    return Dom::TypeOf(*this) == NODE_ELEMENT;
}

std::wstring Node::Name() const
{
    return ReadText(*this, &IXMLDOMNode::get_nodeName);
}

std::wstring Node::BaseName() const
{
    const std::wstring name = Name();
    // Without a colon find gives npos, and npos + 1 wraps to 0, so the whole name is returned.
    return name.substr(name.find(L':') + 1);
}

std::wstring Node::NamespaceUri() const
{
    return ReadText(*this, &IXMLDOMNode::get_namespaceURI);
}

std::wstring Node::Text() const
{
    if (Dom::TypeOf(*this) != NODE_ATTRIBUTE)
        return ReadText(*this, &IXMLDOMNode::get_text);
    // An attribute's text is trimmed; its value is not.
    return Dom::ValueOf(*this);
}

std::wstring Node::WrittenText() const
{
    switch (Dom::TypeOf(*this)) {
    case NODE_ELEMENT:
    case NODE_ENTITY_REFERENCE: {
        std::wstring text;
        // Joins the untrimmed values of all text below: `<a>x <!--c--><b>y</b></a>` gives "x y",
        // with the space kept and the comment left out.
        for (const Node& child : ChildNodes())
            text += child.WrittenText();
        return text;
    }
    case NODE_ATTRIBUTE:
    case NODE_TEXT:
    case NODE_CDATA_SECTION:
        return Dom::ValueOf(*this);
    default: // comments and instructions
        return {};
    }
}

std::wstring Node::Xml() const
{
    // An element within a tree is written from a copy, so that its markup can stand alone.
    return ReadText(IsElement() ? SelfContained(*this) : *this, &IXMLDOMNode::get_xml);
}

Document Node::Owner() const
{
    // MSXML gives a document no owner, so it stands for itself here. An empty node has an empty
    // Document as its owner.
    if (!m_node || Dom::TypeOf(*this) == NODE_DOCUMENT)
        return Dom::AsDocument(*this);
    com::Ptr<IXMLDOMDocument> document;
    com::Check(m_node->get_ownerDocument(document.Put()));
    return Dom::AsDocument(Dom::Wrap(document));
}

Node Node::Parent() const
{
    return Follow(*this, &IXMLDOMNode::get_parentNode);
}

std::vector<Node> Node::ChildNodes() const
{
    // The list is complete before the caller sees it, so children may be removed or moved while
    // going through it.
    std::vector<Node> children;
    for (Node child = Follow(*this, &IXMLDOMNode::get_firstChild); child;
         child = Follow(child, &IXMLDOMNode::get_nextSibling))
        children.push_back(child);
    return children;
}

std::vector<Node> Node::Children() const
{
    std::vector<Node> children = ChildNodes();
    std::erase_if(children, [](const Node& child) { return !child.IsElement(); });
    return children;
}

std::vector<Node> Node::Attributes() const
{
    std::vector<Node> attributes;
    // FirstAttribute serves as a plain loop here: the predicate collects and never matches, so
    // every attribute is visited.
    FirstAttribute(*this, [&](const Node& attribute) {
        if (!IsDeclaration(attribute.Name()))
            attributes.push_back(attribute);
        return false;
    });
    return attributes;
}

Node Node::Select(std::wstring_view path) const
{
    com::Ptr<IXMLDOMNode> match;
    if (m_node)
        RunQuery(*this, path, [&](BSTR text) { return m_node->selectSingleNode(text, match.Put()); });
    return Dom::Wrap(match);
}

std::vector<Node> Node::SelectAll(std::wstring_view path) const
{
    if (!m_node)
        return {};
    com::Ptr<IXMLDOMNodeList> matches;
    RunQuery(*this, path, [&](BSTR text) { return m_node->selectNodes(text, matches.Put()); });
    long count = 0;
    com::Check(matches->get_length(&count));
    std::vector<Node> nodes;
    for (long i = 0; i < count; ++i) {
        com::Ptr<IXMLDOMNode> match;
        com::Check(matches->get_item(i, match.Put()));
        nodes.push_back(Dom::Wrap(match));
    }
    return nodes;
}

Node Node::SelectWhere(std::wstring_view path, std::wstring_view attribute, std::wstring_view value) const
{
    for (const Node& match : SelectAll(path)) {
        // The value is compared here instead of being put into the path, so quotes in it need no
        // care. A missing attribute differs from an empty one: with an empty `value`, elements
        // without the attribute don't match.
        if (match.Attribute(attribute) == value)
            return match;
    }
    return {};
}

std::optional<std::wstring> Node::Attribute(std::wstring_view name) const
{
    const Node attribute = FindAttribute(*this, name);
    return attribute ? std::optional(attribute.Text()) : std::nullopt;
}

std::wstring Node::AttributeOr(std::wstring_view name, std::wstring_view fallback) const
{
    // The fallback is for a missing attribute only; one that is present but empty gives an empty
    // string.
    return Attribute(name).value_or(std::wstring(fallback));
}

const Node& Node::SetAttribute(std::wstring_view name, std::wstring_view value) const
{
    // For a plain name setAttribute both creates and overwrites. The rest is for prefixed names
    // and declarations: one that exists gets a new value, otherwise a new one is made in the
    // namespace that the prefix has at this element. An unknown prefix throws before the element
    // is changed.
    if (const com::Ptr<IXMLDOMElement> plain = ElementForPlainName(*this, name)) {
        com::Check(plain->setAttribute(com::Bstr(name), com::Variant(Printable(value))));
        return *this;
    }
    if (const Node existing = FindAttribute(*this, name)) {
        existing.SetText(value);
        return *this;
    }
    const std::wstring_view prefix = Dom::PrefixOf(name);
    const Node attribute = CreateNode(*this, NODE_ATTRIBUTE, name, prefix.empty() ? L"" : ResolvePrefix(*this, prefix));
    attribute.SetText(value);
    com::Ptr<IXMLDOMNode> added;
    com::Check(AttributeMap(*this)->setNamedItem(Dom::Of(attribute), added.Put()));
    return *this;
}

void Node::RemoveAttribute(std::wstring_view name) const
{
    if (const com::Ptr<IXMLDOMElement> plain = ElementForPlainName(*this, name)) {
        com::Check(plain->removeAttribute(com::Bstr(name)));
        return;
    }
    // Fetched before the search, so that a node that can't have attributes throws, while an
    // attribute that is merely absent is ignored.
    const com::Ptr<IXMLDOMNamedNodeMap> attributes = AttributeMap(*this);
    if (const Node attribute = FindAttribute(*this, name)) {
        com::Ptr<IXMLDOMNode> removed;
        com::Check(attributes->removeQualifiedItem(com::Bstr(attribute.BaseName()), com::Bstr(attribute.NamespaceUri()),
                                                   removed.Put()));
    }
}

void Node::SetText(std::wstring_view text) const
{
    // Setting the text of an element replaces all its children, not just its text.
    if (Dom::TypeOf(*this) == NODE_ATTRIBUTE)
        com::Check(m_node->put_nodeValue(com::Variant(Printable(text))));
    else
        com::Check(Dom::Of(*this)->put_text(com::Bstr(Printable(text))));
}

Node Node::CreateElement(std::wstring_view name, std::optional<std::wstring_view> namespaceUri) const
{
    // Without a namespace argument the name is resolved at this node, so an unprefixed child takes
    // the default namespace in force here. An empty argument is different: it asks for no
    // namespace.
    return CreateNode(*this, NODE_ELEMENT, name,
                      namespaceUri ? std::wstring(*namespaceUri) : ResolvePrefix(*this, Dom::PrefixOf(name)));
}

Node Node::AppendElement(std::wstring_view name) const
{
    return Append(CreateElement(name));
}

Node Node::Clone() const
{
    com::Ptr<IXMLDOMNode> copy;
    com::Check(Dom::Of(*this)->cloneNode(VARIANT_TRUE, copy.Put()));
    return Dom::Wrap(copy);
}

Node Node::Append(const Node& child) const
{
    return InsertBefore(child, {});
}

Node Node::Prepend(const Node& child) const
{
    return InsertBefore(child, Follow(*this, &IXMLDOMNode::get_firstChild));
}

Node Node::InsertBefore(const Node& child, const Node& sibling) const
{
    // Noted before the insertion, since a detached child is inserted itself and has a parent
    // afterwards. Testing later would take it out again.
    const bool moves = static_cast<bool>(child.Parent());
    const Node node = SelfContained(child);
    // An empty variant makes insertBefore append at the end. Append relies on that, and so does
    // Prepend for a node without children.
    const com::Variant before = sibling ? com::Variant(Dom::Of(sibling)) : com::Variant();
    com::Ptr<IXMLDOMNode> inserted;
    com::Check(Dom::Of(*this)->insertBefore(Dom::Of(node), before, inserted.Put()));
    // The original goes only after its copy is in, so a failed insertion leaves it where it was.
    // From then on `child` refers to the detached original.
    if (moves)
        child.Remove();
    return node;
}

Node Node::ReplaceWith(const Node& replacement) const
{
    const Node parent = Parent();
    // A node without a parent takes this branch too, where InsertBefore on the empty parent throws
    // before anything is changed.
    if (!parent || parent.IsElement()) {
        const Node inserted = parent.InsertBefore(replacement, *this);
        Remove();
        return inserted;
    }
    // A document cannot hold two roots, not even for a moment.
    Remove();
    return parent.Append(replacement);
}

void Node::Remove() const
{
    com::Ptr<IXMLDOMNode> removed;
    // A node without a parent throws here, by way of Dom::Of. After the removal this Node still
    // holds the detached tree, which can be inserted again.
    com::Check(Dom::Of(Parent())->removeChild(Dom::Of(*this), removed.Put()));
}

} // namespace xml
