#pragma once

#include <string>

namespace soak {

// The value in a parameter's description, with its attribute's name; empty when there is none. The rest of a
// description changes by itself, as the value grows old.
inline std::wstring ValueIn(const std::wstring& description)
{
    constexpr std::wstring_view kName = L" value=\"";
    const std::size_t start = description.find(kName);
    if (start == description.npos)
        return {};
    return description.substr(start, description.find(L'"', start + kName.size()) + 1 - start);
}

} // namespace soak
