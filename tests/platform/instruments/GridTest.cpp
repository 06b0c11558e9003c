#include "platform/instruments/Grid.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr instruments::Grid::Column kColumns[] = {{L"Alarm"}, {L"Priority", 80}};

// A grid that is filled at one go draws itself once the filling ends, with the scroll bar that its rows need.
TEST(GridTest, RowsAddedAtOneGoAreAllShownAndScroll)
{
    win::Window top{{.style = WS_POPUP | WS_VISIBLE, .bounds = {0, 0, 400, 300}}};
    instruments::Grid grid(top, 1, {0, 0, 300, 120}, kColumns);
    {
        const instruments::Grid::Filling filling(grid);
        for (int row = 0; row < 30; ++row)
            grid.AddRow({L"Alarm " + std::to_wstring(row), L"high"});
    }

    EXPECT_EQ(grid.RowCount(), 30);
    const LONG style = GetWindowLongW(grid.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_HSCROLL); // the elastic column leaves room for the vertical bar
    grid.Select(29);
    EXPECT_GT(grid.Send(LVM_GETTOPINDEX), 0);
}

} // namespace
