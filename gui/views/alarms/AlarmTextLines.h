#pragma once

#include <string_view>
#include <vector>

// What an alarm means and what to do about it, as lines for a list box.
struct AlarmTextLines {
    // Both answer the number of lines: 0 for an alarm without texts, -1 for a code that is no alarm's.
    int FillDescription(int code);
    int FillRecommendation(int code);

    std::vector<std::wstring_view> lines;
};
