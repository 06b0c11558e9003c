#pragma once

#include "gui/views/common/PageLayout.h"
#include "gui/views/common/ViewHeader.h"

// What the pages that show the valve's past have in common.
namespace history {

constexpr HeaderOptions HeaderOf(std::wstring_view title)
{
    return {.title = title, .back = ViewId::Diagnostics, .backTip = L"{REDIRECT_MAINDIAG}"};
}

// A page with one large display: the display, and below it a row of progress bar, status line and buttons.
inline constexpr int kActionsHeight = layout::GroupHeight(layout::kButtonSize.height);
inline constexpr win::Rect kDisplayArea =
    layout::Band(layout::kContentTop, layout::kContent.height - kActionsHeight - layout::kGap);
inline constexpr win::Rect kActionsBox = layout::Below(kDisplayArea, kActionsHeight);
inline constexpr win::Rect kActions = layout::Inside(kActionsBox);
inline constexpr win::Rect kProgress{kActions.x, kActions.y + (kActions.height - layout::kProgressHeight) / 2, 160,
                                     layout::kProgressHeight};

constexpr win::Rect StatusPlace(int buttons)
{
    const int left = kProgress.Right() + layout::kGap;
    return {left, kActions.y, layout::LeftOfButtons(kActions, buttons).Right() - left, kActions.height};
}

} // namespace history
