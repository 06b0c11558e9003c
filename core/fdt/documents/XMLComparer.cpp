#include "core/fdt/documents/XMLComparer.h"

#include "platform/com/Error.h"

#include <set>
#include <string>
#include <utility>

namespace {

// Each attribute as its path and its value.
using Entries = std::multiset<std::pair<std::wstring, std::wstring>>;

void Collect(const xml::Node& node, const std::wstring& path, Entries& entries)
{
    for (const xml::Node& attribute : node.Attributes()) {
        const std::wstring name = attribute.Name();
        if (name.find(L"xmlns") == name.npos)
            entries.emplace(path + L"/@" + name, attribute.Text());
    }
    for (const xml::Node& child : node.Children())
        Collect(child, path + L'/' + child.Name(), entries);
}

Entries EntriesOf(const xml::Node& node)
{
    if (!node)
        throw com::Error(E_POINTER);
    Entries entries;
    Collect(node, {}, entries);
    return entries;
}

} // namespace

bool CXMLComparer::Compare(const xml::Node& a, const xml::Node& b)
{
    return EntriesOf(a) == EntriesOf(b);
}
