/*
 * Checks that a number field keeps its value between its limits, whether it is changed by keys, by
 * its arrows or by typing.
 */
#include "platform/instruments/SpinEdit.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace instruments {
namespace {

TEST(SpinEditTest, KeysArrowsAndTypingStayWithinTheLimits)
{
    win::Window window({.style = WS_POPUP});
    SpinEdit spin(window, 1, {0, 0, 80, 22}, {.minimum = 1, .maximum = 60, .page = 10});
    // Starting at 1: down stays, up gives 2, a page up 12, down 11, a page down 1.
    for (const auto& [key, value] : {std::pair{VK_DOWN, 1}, {VK_UP, 2}, {VK_PRIOR, 12}, {VK_DOWN, 11}, {VK_NEXT, 1}}) {
        spin.Send(WM_KEYDOWN, key);
        EXPECT_EQ(spin.Value(), value);
    }

    const HWND arrows = FindWindowExW(spin.Handle(), nullptr, UPDOWN_CLASSW, nullptr);
    for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP})
        SendMessageW(arrows, message, 0, MAKELPARAM(6, 2));
    EXPECT_EQ(spin.Text(), L"2");

    // Typed text is corrected when the focus leaves.
    for (const auto& [typed, shown] : {std::pair{L"99", L"60"}, {L"", L"1"}, {L"07", L"7"}}) {
        spin.SetText(typed);
        spin.Send(WM_KILLFOCUS);
        EXPECT_EQ(spin.Text(), shown);
    }
}

} // namespace
} // namespace instruments
