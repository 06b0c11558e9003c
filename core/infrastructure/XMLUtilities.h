#pragma once

#include "platform/xml/Xml.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// Reading and editing documents with the core's error codes. Every path selects its first match; where an attribute
// is named, an empty path means the context itself. A missing node argument raises "Invalid function argument".
class CXMLUtilities {
public:
    CXMLUtilities() = delete;

    // What is missing gives the empty text or, when required, "Invalid XPath" or "Missing attribute in XML".
    static std::wstring GetNodeValue(const xml::Node& context, std::wstring_view path, bool required = false);
    // A name without prefix also finds a prefixed attribute: "tag" finds "fdt:tag".
    static std::wstring GetAttributeValue(const xml::Node& context, std::wstring_view path, std::wstring_view name,
                                          bool required = false);
    static bool NodeExists(const xml::Node& context, std::wstring_view path);

    // Both do nothing when the path selects nothing.
    static void SetNodeValue(const xml::Node& context, std::wstring_view path, std::wstring_view value);
    static void SetAttributeValue(const xml::Node& context, std::wstring_view path, std::wstring_view name,
                                  std::wstring_view value);

    static void RemoveXMLAttribute(const xml::Node& element, std::wstring_view name);
    static void RemoveXMLElement(const xml::Node& node);
    static void ReplaceXMLElement(const xml::Node& oldNode, const xml::Node& newNode);

    static void InsertNode(const xml::Node& parent, const xml::Node& node, bool clone = false, bool inFront = false);
    static void InsertNodeAt(const xml::Node& context, std::wstring_view path, const xml::Node& node,
                             bool clone = false, bool inFront = false);
    // Inserts behind the leading children that the schema's sequence puts first.
    static void InsertNodeInOrder(const xml::Node& parent, const xml::Node& node,
                                  std::span<const std::wstring_view> predecessors);
    static void InsertNodeInOrder(const xml::Node& parent, const xml::Node& node,
                                  std::initializer_list<std::wstring_view> predecessors)
    {
        InsertNodeInOrder(parent, node, std::span(predecessors));
    }

    // A detached deep copy of an element, under a new name if one is given.
    static xml::Node CloneNode(const xml::Node& source, std::wstring_view newName = {});
};
