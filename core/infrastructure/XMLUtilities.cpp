#include "core/infrastructure/XMLUtilities.h"

#include "core/infrastructure/BaseException.h"

#include <algorithm>

namespace {

void Require(bool argumentIsValid, std::source_location where = std::source_location::current())
{
    if (!argumentIsValid)
        throw CBaseException(ErrorCode::InvalidArgument, {}, where);
}

xml::Node Target(const xml::Node& context, std::wstring_view path)
{
    return path.empty() ? context : context.Select(path);
}

bool IsNamed(const xml::Node& node, std::wstring_view name)
{
    return node.BaseName() == name || node.Name() == name;
}

} // namespace

std::wstring CXMLUtilities::GetNodeValue(const xml::Node& context, std::wstring_view path, bool required)
{
    Require(static_cast<bool>(context));
    const xml::Node node = context.Select(path);
    if (!node && required)
        throw CBaseException(ErrorCode::InvalidXPath, path);
    return node.Text();
}

std::wstring CXMLUtilities::GetAttributeValue(const xml::Node& context, std::wstring_view path, std::wstring_view name,
                                              bool required)
{
    Require(static_cast<bool>(context));
    const xml::Node element = Target(context, path);
    if (!element.IsElement() && required)
        throw CBaseException(ErrorCode::InvalidXPath, path);
    for (const xml::Node& attribute : element.Attributes()) {
        if (IsNamed(attribute, name))
            return attribute.Text();
    }
    if (required)
        throw CBaseException(ErrorCode::MissingXmlAttribute, name);
    return {};
}

bool CXMLUtilities::NodeExists(const xml::Node& context, std::wstring_view path)
{
    return static_cast<bool>(context.Select(path));
}

void CXMLUtilities::SetNodeValue(const xml::Node& context, std::wstring_view path, std::wstring_view value)
{
    if (const xml::Node node = context.Select(path))
        node.SetText(value);
}

void CXMLUtilities::SetAttributeValue(const xml::Node& context, std::wstring_view path, std::wstring_view name,
                                      std::wstring_view value)
{
    Require(static_cast<bool>(context));
    if (const xml::Node element = Target(context, path))
        element.SetAttribute(name, value);
}

void CXMLUtilities::RemoveXMLAttribute(const xml::Node& element, std::wstring_view name)
{
    Require(element.IsElement());
    element.RemoveAttribute(name);
}

void CXMLUtilities::RemoveXMLElement(const xml::Node& node)
{
    Require(static_cast<bool>(node.Parent()));
    node.Remove();
}

void CXMLUtilities::ReplaceXMLElement(const xml::Node& oldNode, const xml::Node& newNode)
{
    Require(oldNode.Parent() && newNode);
    oldNode.ReplaceWith(newNode);
}

void CXMLUtilities::InsertNode(const xml::Node& parent, const xml::Node& node, bool clone, bool inFront)
{
    const xml::Node child = clone ? node.Clone() : node;
    if (inFront)
        parent.Prepend(child);
    else
        parent.Append(child);
}

void CXMLUtilities::InsertNodeAt(const xml::Node& context, std::wstring_view path, const xml::Node& node, bool clone,
                                 bool inFront)
{
    InsertNode(context.Select(path), node, clone, inFront);
}

void CXMLUtilities::InsertNodeInOrder(const xml::Node& parent, const xml::Node& node,
                                      std::span<const std::wstring_view> predecessors)
{
    for (const xml::Node& child : parent.Children()) {
        if (std::ranges::none_of(predecessors, [&](std::wstring_view name) { return IsNamed(child, name); })) {
            parent.InsertBefore(node, child);
            return;
        }
    }
    parent.Append(node);
}

xml::Node CXMLUtilities::CloneNode(const xml::Node& source, std::wstring_view newName)
{
    Require(static_cast<bool>(source));
    if (newName.empty())
        return source.Clone();
    const xml::Node copy = source.CreateElement(newName, source.NamespaceUri());
    for (const xml::Node& attribute : source.Attributes())
        copy.SetAttribute(attribute.Name(), attribute.Text());
    for (const xml::Node& child : source.ChildNodes())
        copy.Append(child.Clone());
    return copy;
}
