#include "platform/window/Controls.h"
#include "platform/window/Gdi.h"
#include "platform/window/Panel.h"
#include "platform/window/Splitter.h"
#include "platform/window/Timer.h"
#include "tests/support/Waiting.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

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

// The text of a field of one line stands in the middle, as that of the label beside it; that of a box of several lines
// starts at the top.
TEST_F(WindowTest, AFieldOfOneLineCentresItsText)
{
    const auto margins = [](const win::Window& window) {
        RECT outer{};
        RECT inner{};
        GetWindowRect(window.Handle(), &outer);
        GetClientRect(window.Handle(), &inner);
        MapWindowPoints(window.Handle(), nullptr, reinterpret_cast<POINT*>(&inner), 2);
        return std::pair{inner.top - outer.top, outer.bottom - inner.bottom};
    };
    win::Edit field(panel, 1, L"text", {0, 0, 80, 40});
    auto [above, below] = margins(field);
    EXPECT_GT(above, 8);
    EXPECT_LE(std::abs(above - below), 1);

    field.SetFont(win::DialogFont(win::FontStyle::Heading));
    const auto [headingAbove, headingBelow] = margins(field);
    EXPECT_LT(headingAbove, above);
    EXPECT_LE(std::abs(headingAbove - headingBelow), 1);

    const win::Edit box(panel, 2, L"text", {0, 50, 80, 40}, ES_MULTILINE);
    std::tie(above, below) = margins(box);
    EXPECT_EQ(above, below);
    EXPECT_LT(above, 4);
}

// Left to itself, the system makes a closed drop-down list lower than the fields in its row.
TEST_F(WindowTest, AClosedListIsAsHighAsTheFieldBesideIt)
{
    const auto heightOf = [](const win::Window& window) {
        RECT bounds{};
        GetWindowRect(window.Handle(), &bounds);
        return bounds.bottom - bounds.top;
    };
    win::Edit edit(panel, 1, {}, {0, 0, 80, 22});
    win::ComboBox list(panel, 2, {88, 0, 100, 22});
    EXPECT_EQ(heightOf(list), heightOf(edit));

    edit.SetBounds({0, 30, 80, 26});
    list.SetBounds({88, 30, 100, 26});
    EXPECT_EQ(heightOf(list), heightOf(edit));

    // Later boxes start from the field that fitted an earlier one of their height; a new height is measured.
    for (const int height : {26, 22, 30}) {
        edit.SetBounds({0, 60, 80, height});
        const win::ComboBox next(panel, 3, {88, 60, 100, height});
        EXPECT_EQ(heightOf(next), heightOf(edit)) << height;
    }

    // Above 96 dots per inch the edges of a row fall between pixels, and several heights in pixels read as one height.
    for (const int top : {11, 13, 91}) {
        for (const int height : {21, 22, 23}) {
            edit.SetBounds({0, top, 80, height});
            const win::ComboBox next(panel, 3, {88, top, 100, height});
            EXPECT_EQ(heightOf(next), heightOf(edit)) << top << ", " << height;
            list.SetBounds({88, top, 100, height});
            EXPECT_EQ(heightOf(list), heightOf(edit)) << top << ", " << height;
        }
    }
}

// The system's box lays itself and its list out anew for every font that it is given, and each move of the list is
// work for the window server. The box keeps the font for its own drawing instead.
TEST_F(WindowTest, AClosedListTakesAFontWithoutMovingItsList)
{
    const auto moves = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR counter)
                           WINAPI -> LRESULT {
        *reinterpret_cast<int*>(counter) += message == WM_WINDOWPOSCHANGING;
        return DefSubclassProc(window, message, wParam, lParam);
    };
    win::ComboBox list(panel, 1, {0, 0, 100, 22});
    COMBOBOXINFO info{.cbSize = sizeof info};
    ASSERT_TRUE(GetComboBoxInfo(list.Handle(), &info));
    int moved = 0;
    SetWindowSubclass(info.hwndList, moves, 1, reinterpret_cast<DWORD_PTR>(&moved));

    list.SetFont(win::FontStyle::Bold);
    list.SetFont(win::FontStyle::Normal);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(list.Send(WM_GETFONT), reinterpret_cast<LRESULT>(win::DialogFont()));
    RemoveWindowSubclass(info.hwndList, moves, 1);
}

// How often the dropped lists of drop-down boxes, which are windows of the desktop, are moved while the work runs.
int ListMovesDuring(const std::function<void()>& work)
{
    static int moves;
    const auto count = [](int code, WPARAM wParam, LPARAM details) WINAPI -> LRESULT {
        wchar_t name[32]{};
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(details);
        if (code == HC_ACTION && sent->message == WM_WINDOWPOSCHANGING && GetClassNameW(sent->hwnd, name, 32) &&
            std::wstring_view(name).ends_with(L"ComboLBox"))
            ++moves;
        return CallNextHookEx(nullptr, code, wParam, details);
    };
    moves = 0;
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, count, nullptr, GetCurrentThreadId());
    work();
    UnhookWindowsHookEx(hook);
    return moves;
}

// The system measures a box as it makes it, and lays the box and its list out again for each later correction of its
// height. A box of a font and height that an earlier one has fitted is measured with what fitted: its list moves no
// more than that of a box whose height is left to the system.
TEST_F(WindowTest, AListOfAFittedHeightIsMadeAtItsHeight)
{
    const auto heightOf = [](HWND window) {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        return bounds.bottom - bounds.top;
    };
    const win::Edit edit(panel, 1, {}, {0, 0, 80, 27});
    const int unfitted = ListMovesDuring([&] { const win::ComboBox list(panel, 2, {88, 30, 100, 0}); });
    std::optional<win::ComboBox> list;
    ListMovesDuring([&] { list.emplace(panel, 3, win::Rect{88, 0, 100, 27}); });
    list.reset();

    EXPECT_EQ(ListMovesDuring([&] { list.emplace(panel, 4, win::Rect{88, 0, 100, 27}); }), unfitted);
    EXPECT_EQ(heightOf(list->Handle()), heightOf(edit.Handle()));
    TEXTMETRICW metrics{};
    const win::MemoryDc dc;
    const win::Selection font(dc, list->GetFont());
    ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
    EXPECT_EQ(list->Send(CB_GETITEMHEIGHT, 0), metrics.tmHeight);
}

// Where the window's picture holds dark pixels, between its borders and in its left half: the picture on the screen,
// or the one that the window draws of itself when asked to print, as for a snapshot.
RECT InkOf(HWND window, bool printed = false)
{
    RECT outer{};
    GetWindowRect(window, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const win::Bitmap picture = win::MakeBitmap({width, height});
    const win::MemoryDc copy;
    const win::Selection selected(copy, picture.get());
    if (printed) {
        win::Fill(copy, {0, 0, width, height}, RGB(255, 255, 255));
        SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(HDC{copy}),
                     PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    } else {
        const HDC shown = GetWindowDC(window);
        BitBlt(copy, 0, 0, width, height, shown, 0, 0, SRCCOPY);
        ReleaseDC(window, shown);
    }

    constexpr int kBorder = 3;
    constexpr int kDark = 3 * 128;
    RECT ink{width, height, -1, -1};
    for (int y = kBorder; y < height - kBorder; ++y) {
        for (int x = kBorder; x < width / 2; ++x) {
            const COLORREF pixel = GetPixel(copy, x, y);
            if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < kDark)
                ink = {std::min(ink.left, LONG{x}), std::min(ink.top, LONG{y}), std::max(ink.right, LONG{x}),
                       std::max(ink.bottom, LONG{y})};
        }
    }
    return ink;
}

// The system draws the text of a closed list at the top of its field and nearer its left edge, which stands out on
// screens above 96 dots per inch.
TEST_F(WindowTest, AClosedListPlacesItsTextAsTheFieldBesideIt)
{
    for (const int height : {22, 30}) {
        const win::Edit edit(panel, 1, L"Hg", {0, 0, 80, height});
        win::ComboBox list(panel, 2, {88, 0, 100, height});
        list.AddItem(L"Hg");
        list.Select(0);
        SetFocus(nullptr);
        RedrawWindow(top.Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);

        const RECT field = InkOf(edit.Handle());
        const RECT box = InkOf(list.Handle());
        ASSERT_LT(field.top, field.bottom) << height;
        EXPECT_EQ(box.bottom - box.top, field.bottom - field.top) << height;
        EXPECT_LE(std::abs(box.top - field.top), 1) << height;
        EXPECT_LE(std::abs(box.left - field.left), 1) << height;

        const RECT printed = InkOf(list.Handle(), true);
        EXPECT_TRUE(EqualRect(&printed, &box))
            << height << ": printed from " << printed.left << ", shown from " << box.left;
    }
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

    // A window that isn't ours is watched through a subclass.
    const HWND foreign =
        CreateWindowExW(0, L"STATIC", L"foreign", WS_CHILD, 0, 60, 50, 20, panel.Handle(), nullptr, nullptr, nullptr);
    tips->Set(foreign, L"third");
    ASSERT_EQ(tips->Send(TTM_GETTOOLCOUNT), 2);
    DestroyWindow(foreign);
    EXPECT_EQ(tips->Send(TTM_GETTOOLCOUNT), 1);
    EXPECT_EQ(tips->TextOf(foreign), L"");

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

// Our own windows hand the tip their mouse messages; any other window is watched through a subclass.
TEST_F(WindowTest, ATipShowsWhereTheMouseRests)
{
    auto& own = panel.Add<win::Button>(1, L"own", win::Rect{10, 10, 60, 20});
    const HWND other =
        CreateWindowExW(0, WC_BUTTONW, L"other", WS_CHILD | WS_VISIBLE, win::ToPixels(100), win::ToPixels(10),
                        win::ToPixels(60), win::ToPixels(20), panel.Handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    win::ToolTip tips(panel.Handle());
    tips.Send(TTM_SETDELAYTIME, TTDT_INITIAL, 1);
    tips.Set(own.Handle(), L"Tip of our own");
    tips.Set(other, L"Tip of another");
    const auto current = [&] {
        wchar_t text[64] = L"";
        TTTOOLINFOW tool{.cbSize = offsetof(TTTOOLINFOW, lpReserved), .lpszText = text};
        return IsWindowVisible(tips.Handle()) && tips.Send(TTM_GETCURRENTTOOLW, 0, &tool) ? std::wstring(text) : L"";
    };

    for (const auto& [tool, tip] : {std::pair{own.Handle(), L"Tip of our own"}, std::pair{other, L"Tip of another"}}) {
        RECT area{};
        GetWindowRect(tool, &area);
        SetCursorPos(area.left + 5, area.top + 5);
        SendMessageW(tool, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_TRUE(WaitUntil([&] { return current() == tip; }, 10s)) << current();
        tips.Send(TTM_POP);
    }

    tips.Remove(own.Handle());
    EXPECT_EQ(tips.TextOf(own.Handle()), L"");
    SendMessageW(own.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); // with nothing to tell
    DestroyWindow(other);
}

// The list is drawn only once it drops down. It is as high as its items, up to as many as it may show (thirty unless
// it is told otherwise), and follows them from one drop to the next; the closed box keeps its height.
TEST_F(WindowTest, AListDropsDownAsHighAsItsItems)
{
    auto& list = panel.Add<win::ComboBox>(1, win::Rect{10, 10, 100, 22});
    COMBOBOXINFO info{.cbSize = sizeof info};
    ASSERT_TRUE(GetComboBoxInfo(list.Handle(), &info));
    const auto height = [](HWND window) {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        return bounds.bottom - bounds.top;
    };
    const int closed = height(list.Handle());

    struct Case {
        int items;
        int most; // 0: as many as the system shows
        int shown;
    };
    for (const auto& [items, most, shown] :
         {Case{40, 0, 30}, {3, 0, 3}, {1, 0, 1}, {30, 0, 30}, {31, 0, 30}, {10, 7, 7}, {5, 7, 5}}) {
        if (most > 0)
            list.Send(CB_SETMINVISIBLE, most);
        std::vector<std::wstring> texts;
        for (int item = 0; item < items; ++item)
            texts.push_back(L"Item " + std::to_wstring(item));
        list.SetItems(texts);
        list.Select(items - 1);

        list.Send(CB_SHOWDROPDOWN, TRUE);
        EXPECT_TRUE(list.IsDroppedDown());
        EXPECT_TRUE(IsWindowVisible(info.hwndList));
        EXPECT_EQ(SendMessageW(info.hwndList, LB_GETCOUNT, 0, 0), items);
        RECT inside{};
        GetClientRect(info.hwndList, &inside);
        EXPECT_EQ(inside.bottom, shown * SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0)) << items;
        EXPECT_EQ((GetWindowLongW(info.hwndList, GWL_STYLE) & WS_VSCROLL) != 0, items > shown) << items;
        const LRESULT top = SendMessageW(info.hwndList, LB_GETTOPINDEX, 0, 0);
        EXPECT_TRUE(top <= items - 1 && items - 1 < top + shown) << items; // the selection is in view
        list.Send(CB_SHOWDROPDOWN, FALSE);
        EXPECT_EQ(height(list.Handle()), closed);
    }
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

// Moving a window costs calls to the window system even where it stays: a pane that is in place is left alone, and one
// made in the area that the splitter names is in place.
TEST_F(WindowTest, TheSplitterMovesOnlyAPaneThatIsOutOfPlace)
{
    const auto moves = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR counter)
                           WINAPI -> LRESULT {
        *reinterpret_cast<int*>(counter) += message == WM_WINDOWPOSCHANGING;
        return DefSubclassProc(window, message, wParam, lParam);
    };
    win::Splitter splitter(top);
    splitter.SetBounds({0, 0, 400, 300});
    win::Panel left(splitter, win::kNoId);
    splitter.SetLeftPane(left.Handle());
    splitter.SetPosition(100);
    const RECT area = splitter.RightPaneArea();
    win::Panel right(splitter.Handle(), win::kNoId, area);
    int leftMoves = 0;
    int rightMoves = 0;
    SetWindowSubclass(left.Handle(), moves, 1, reinterpret_cast<DWORD_PTR>(&leftMoves));
    SetWindowSubclass(right.Handle(), moves, 1, reinterpret_cast<DWORD_PTR>(&rightMoves));

    splitter.SetRightPane(right.Handle());
    splitter.SetRightPane(right.Handle());
    EXPECT_EQ(leftMoves, 0);
    EXPECT_EQ(rightMoves, 0);
    EXPECT_EQ(right.Bounds(), win::ToUnits(area));
    EXPECT_FALSE(right.IsShown());

    splitter.SetPosition(150);
    EXPECT_EQ(leftMoves, 1);
    EXPECT_EQ(rightMoves, 1);
    EXPECT_EQ(left.Bounds().width, 150);
    const RECT moved = splitter.RightPaneArea();
    EXPECT_EQ(right.Bounds(), win::ToUnits(moved));
    RemoveWindowSubclass(left.Handle(), moves, 1);
    RemoveWindowSubclass(right.Handle(), moves, 1);
}

} // namespace
