#pragma once

#include <string>
#include <string_view>
#include <vector>

// One entry of a combo box: what the user reads, and the value that the device model understands.
struct CChoice {
    std::wstring caption;
    std::wstring tag;
    bool isPlaceholder = false; // stands for "no entry" and is never written to the device

    bool operator==(const CChoice& other) const { return caption == other.caption && tag == other.tag; }
};

// The entries of a combo box and the selected one. Collections are equal when their entries are.
struct CChoiceCollection {
    std::vector<CChoice> choices;
    int selectedIndex = -1;

    // The placeholder for an index outside the list.
    CChoice At(int index) const;

    // Selects the first entry with that tag and returns its index; without one, -1 and the selection stays.
    int SelectByTag(std::wstring_view tag);

    bool operator==(const CChoiceCollection& other) const { return choices == other.choices; }
};
