#include "platform/window/Controls.h"
#include "platform/window/Panel.h"
#include "platform/window/Splitter.h"
#include "platform/window/Timer.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

struct WindowTest : testing::Test {
    win::Window top{{.style = WS_POPUP | WS_VISIBLE, .bounds = {0, 0, 400, 300}}};
    win::Panel panel{top, win::kNoId, {0, 0, 200, 100}};
};

TEST_F(WindowTest, AHandlerMayThrowOrDestroyItsWindow)
{
    auto button = std::make_unique<win::Button>(panel, 1, L"Go");
    const HWND handle = button->Handle();

    button->onClick = [] { throw std::runtime_error("failed"); };
    SendMessageW(handle, BM_CLICK, 0, 0);
    button->onClick = [&] { button.reset(); };
    SendMessageW(handle, WM_KEYDOWN, VK_RETURN, 0);

    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowTest, AnObjectOutlivesItsWindowHarmlessly)
{
    win::Edit edit(panel, 1, L"text");
    win::Timer timer(edit, [] {});
    top.Destroy();

    edit.SetText(L"other");
    timer.Start(10ms);

    EXPECT_EQ(edit.Handle(), nullptr);
    EXPECT_EQ(edit.Text(), L"");
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(WindowTest, AnEditReportsOnlyWhatTheUserDoes)
{
    win::Edit edit(panel, 1, {}, {0, 0, 100, 20});
    std::string events;
    edit.onChange = [&] { events += 'c'; };
    edit.onEnter = [&] { events += 'e'; };
    edit.filter = [](wchar_t typed) { return typed == L'x' ? std::nullopt : std::optional(typed); };

    edit.SetText(L"1");
    edit.Send(WM_CHAR, L'x');
    edit.Send(WM_CHAR, L'2');
    MSG enter{edit.Handle(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    IsDialogMessageW(panel.Handle(), &enter);

    EXPECT_EQ(events, "ce");
    EXPECT_EQ(edit.Text(), L"21");
}

// A handle that is gone may come back for a new window, which must not inherit the old tip.
TEST_F(WindowTest, AToolTipLetsGoOfEachWindowThatGoes)
{
    win::Label kept(panel, 1, L"kept", {0, 0, 50, 20});
    auto destroyed = std::make_unique<win::Label>(panel, 2, L"destroyed", win::Rect{0, 30, 50, 20});
    const HWND handle = destroyed->Handle();
    auto tips = std::make_unique<win::ToolTip>(top.Handle());
    tips->Set(kept.Handle(), L"first");
    tips->Set(handle, L"second");
    ASSERT_EQ(tips->Send(TTM_GETTOOLCOUNT), 2);

    destroyed.reset();
    EXPECT_EQ(tips->Send(TTM_GETTOOLCOUNT), 1);
    EXPECT_EQ(tips->TextOf(handle), L"");
    EXPECT_EQ(tips->TextOf(kept.Handle()), L"first");

    // The tooltip goes before the window that it watched, which then goes without it.
    tips.reset();
    kept.Destroy();
    EXPECT_EQ(kept.Handle(), nullptr);
}

TEST_F(WindowTest, APanelScrollsWhileItIsSmallerThanItsContent)
{
    const win::Rect place{20, 400, 80, 24};
    auto& button = panel.Add<win::Button>(1, L"Far", place);
    const auto isInView = [&] {
        RECT shown{};
        RECT pane{};
        GetWindowRect(button.Handle(), &shown);
        GetWindowRect(panel.Handle(), &pane);
        return shown.top >= pane.top && shown.bottom <= pane.bottom;
    };
    const auto bars = [&] { return GetWindowLongW(panel.Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL); };

    panel.FitContent(10);
    EXPECT_EQ(bars(), WS_VSCROLL);
    EXPECT_FALSE(isInView());

    panel.ScrollIntoView(button.Handle());
    EXPECT_TRUE(isInView());
    EXPECT_EQ(button.Bounds(), place);

    panel.Send(WM_VSCROLL, SB_TOP);
    EXPECT_FALSE(isInView());

    panel.Send(WM_VSCROLL, SB_BOTTOM);
    panel.SetBounds({0, 0, 110, 434});
    EXPECT_EQ(bars(), 0);
    EXPECT_TRUE(isInView());
}

TEST_F(WindowTest, AdvancedTimersTickInTheirOrder)
{
    win::Panel inner(panel, win::kNoId);
    std::string ticks;
    win::Timer fast(panel, [&] { ticks += 'f'; });
    win::Timer late(panel, [&] { ticks += 'l'; });
    win::Timer once(inner, [&] {
        ticks += 'o';
        late.StartOnce(4s);
    });
    fast.Start(3s);
    once.StartOnce(4s);

    win::AdvanceTimers(top.Handle(), 8999ms);
    EXPECT_EQ(ticks, "fofl");
    win::AdvanceTimers(top.Handle(), 1ms);
    EXPECT_EQ(ticks, "foflf");
    fast.Stop();
    win::AdvanceTimers(top.Handle(), 1min);
    EXPECT_EQ(ticks, "foflf");
}

TEST(MessageWindowTest, OwnsTimersThatTickInRealAndInAdvancedTime)
{
    win::MessageWindow window;
    int ticks = 0;
    win::Timer timer(window, [&] { ++ticks; });

    timer.StartOnce(1h);
    win::AdvanceMessageWindowTimers(1h);
    EXPECT_EQ(ticks, 1);

    timer.StartOnce(10ms);
    for (MSG message{}; ticks == 1 && GetMessageW(&message, nullptr, 0, 0);)
        DispatchMessageW(&message);
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(WindowTest, TheSplitterFollowsTheMouseAndKeepsRoomForTheRightPane)
{
    win::Splitter splitter(top);
    win::Panel left(splitter, win::kNoId);
    win::Panel right(splitter, win::kNoId);
    splitter.SetLeftPane(left.Handle());
    splitter.SetRightPane(right.Handle());
    splitter.SetPosition(100);
    splitter.SetBounds({0, 0, 400, 300});

    splitter.Send(WM_LBUTTONDOWN, 0, MAKELPARAM(win::ToPixels(102), 5));
    splitter.Send(WM_MOUSEMOVE, 0, MAKELPARAM(win::ToPixels(152), 5));
    EXPECT_EQ(left.Bounds().width, 150);
    splitter.Send(WM_MOUSEMOVE, 0, MAKELPARAM(win::ToPixels(900), 5));
    splitter.Send(WM_LBUTTONUP);
    EXPECT_GT(right.Bounds().width, 0);

    splitter.HideLeftPane(true);
    EXPECT_FALSE(left.IsShown());
    EXPECT_EQ(right.Bounds().width, splitter.ClientSize().width);
}

} // namespace
