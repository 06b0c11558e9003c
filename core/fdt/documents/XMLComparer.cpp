#include "core/fdt/documents/XMLComparer.h"

#include "platform/com/Error.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// An element as a text in which its attributes, and its child elements, stand in one order: so an attribute counts
// with the element that carries it, and that element with its parent. An element without attributes in all its tree
// says nothing, and has none.
std::optional<std::wstring> Canonical(const xml::Node& node, const std::wstring& name)
{
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    for (const xml::Node& attribute : node.Attributes()) {
        std::wstring attributeName = attribute.Name();
        if (attributeName.find(L"xmlns") == attributeName.npos)
            attributes.emplace_back(std::move(attributeName), attribute.Text());
    }
    std::vector<std::wstring> children;
    for (const xml::Node& child : node.Children()) {
        if (std::optional<std::wstring> text = Canonical(child, child.Name()))
            children.push_back(std::move(*text));
    }
    if (attributes.empty() && children.empty())
        return std::nullopt;

    std::ranges::sort(attributes);
    std::ranges::sort(children);
    std::wstring text = L'<' + name;
    for (const auto& [attributeName, value] : attributes) // a value stands behind its length, for it holds any text
        text += L' ' + attributeName + L'=' + std::to_wstring(value.size()) + L':' + value;
    text += L'>';
    for (const std::wstring& child : children)
        text += child;
    return text + L"</" + name + L'>';
}

// The node's own name counts for nothing: two elements of different names may say the same.
std::wstring CanonicalOf(const xml::Node& node)
{
    if (!node)
        throw com::Error(E_POINTER);
    return Canonical(node, {}).value_or(std::wstring());
}

} // namespace

bool CXMLComparer::Compare(const xml::Node& a, const xml::Node& b)
{
    return CanonicalOf(a) == CanonicalOf(b);
}
