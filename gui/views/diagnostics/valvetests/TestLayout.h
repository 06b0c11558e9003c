/*
 * Derives the boxes from one another at compile time, so that a new size of kSettings moves its
 * neighbours and leaves the chart the remaining height.
 */
#pragma once

#include "gui/views/common/PageLayout.h"

// The boxes of the four test pages
namespace test_layout {

inline constexpr win::Rect kSettings{layout::kContent.x, layout::kContentTop, 456,
                                     layout::GroupHeight(layout::RowsHeight(4))};
inline constexpr win::Rect kStatus = layout::RightOf(kSettings, 204);
inline constexpr win::Rect kHelp = layout::RightOf(kStatus, layout::kContent.Right() - kStatus.Right() - layout::kGap);

inline constexpr win::Rect kTestActions = layout::Below(kSettings, layout::GroupHeight(layout::kButtonSize.height));
// Reaches from the left edge of kStatus to the right edge of kHelp.
inline constexpr win::Rect kGraphActions = layout::RightOf(kTestActions, kHelp.Right() - kStatus.x);

inline constexpr int kChartTop = kTestActions.Bottom() + layout::kGap;
inline constexpr win::Rect kWideChart = layout::Band(kChartTop, layout::kContent.Bottom() - kChartTop);
// Ends where kStatus ends, which leaves kResults the column under kHelp.
inline constexpr win::Rect kChart{kWideChart.x, kChartTop, kStatus.Right() - kWideChart.x, kWideChart.height};
inline constexpr win::Rect kResults = layout::RightOf(kChart, kHelp.width);

} // namespace test_layout
