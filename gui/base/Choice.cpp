/*
 * Finds the entries of a combo box by position, as a copy, or by tag, which also moves the
 * selection.
 */
#include "gui/base/Choice.h"

#include <algorithm>

CChoice CChoiceCollection::At(int index) const
{
    // This also catches -1, the index while nothing is selected.
    if (index < 0 || index >= std::ssize(choices))
        return {.caption = {}, .tag = {}, .isPlaceholder = true};
    return choices[static_cast<std::size_t>(index)];
}

int CChoiceCollection::SelectByTag(std::wstring_view tag)
{
    const auto found = std::ranges::find(choices, tag, &CChoice::tag);
    if (found == choices.end())
        return -1;
    selectedIndex = static_cast<int>(found - choices.begin());
    return selectedIndex;
}
