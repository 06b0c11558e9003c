#pragma once

// Private to this folder: the bridge between the value types and MSXML's interfaces.

#include "platform/com/Ptr.h"
#include "platform/xml/Xml.h"

#include <msxml2.h>

#include <map>
#include <string>

// MinGW's header does not tie these to their IIDs.
__CRT_UUID_DECL(IXMLDOMDocument2, 0x2933BF95, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)
__CRT_UUID_DECL(IXMLDOMSchemaCollection, 0x373984C8, 0xB845, 0x449B, 0x91, 0xE7, 0x45, 0xAC, 0x83, 0x03, 0x6A, 0xDE)
__CRT_UUID_DECL(IXMLDOMElement, 0x2933BF86, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)

namespace xml {

struct Dom {
    // Namespace URIs by prefix; the empty prefix is the default namespace.
    using Namespaces = std::map<std::wstring, std::wstring, std::less<>>;

    static Node Wrap(const com::Ptr<IXMLDOMNode>& node);
    static Document AsDocument(const Node& node) { return Document(node); }

    // Both throw com::Error when there is no such node.
    static IXMLDOMNode* Of(const Node& node);
    static com::Ptr<IXMLDOMDocument2> DocumentOf(const Node& node);
    static IXMLDOMSchemaCollection* Of(const SchemaCache& cache) { return cache.m_schemas.get(); }

    // NODE_INVALID for no node.
    static DOMNodeType TypeOf(const Node& node);
    // The node's value, untrimmed: that of an attribute, or the text of a text node, comment or instruction.
    static std::wstring ValueOf(const Node& node);
    // The prefix of a qualified name; empty for a name without one.
    static std::wstring_view PrefixOf(std::wstring_view name);

    // The declarations that one element carries.
    static Namespaces Declarations(const Node& element);

    // The prefixes that paths may use, in the form of the attributes that would declare them.
    static std::wstring SelectionNamespaces(const Node& node);
    static void SetSelectionNamespaces(const Node& node, const std::wstring& declarations);
    static void Declare(std::wstring& declarations, std::wstring_view prefix, std::wstring_view namespaceUri);

    // The light public header cannot hold a com::Ptr to an interface that it only declares.
    template <class Interface>
    static std::shared_ptr<Interface> Share(const com::Ptr<Interface>& object)
    {
        const auto owner = std::make_shared<com::Ptr<Interface>>(object);
        return {owner, owner->Get()};
    }
};

} // namespace xml
