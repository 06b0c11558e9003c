#pragma once

#include <string>
#include <string_view>

enum class NavigationLayout {
    Offline, // the root alone: every page needs the device
    Standard,
    Optimized, // for firmware with the optimized data exchange
};

// The layout description of the navigation tree. The suffix follows the device's name in the root.
std::wstring DescribeNavigation(NavigationLayout layout, std::wstring_view rootSuffix);
