#include "gui/shell/ShellIds.h"
#include "gui/views/common/HeaderIds.h"
#include "tests/support/HighContrastScheme.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/frame/Bench.h"

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <set>
#include <type_traits>

using namespace std::chrono_literals;
using namespace testing;

namespace {

constexpr int kDashboard = 3003;
constexpr int kRampTest = 2080;
constexpr int kTuning = 2061; // above the units in the tree
constexpr int kUnits = 2062;

std::vector<HWND> UsableLists(HWND page)
{
    std::vector<HWND> lists = frame::Children(page);
    std::erase_if(lists, [](HWND child) { return !frame::IsOfClass(child, L"ComboBox") || !IsWindowEnabled(child); });
    return lists;
}

// The page that is left goes once the next one covers it, so the pane behind them is never drawn empty in between.
TEST(Shell, SwitchingPagesDrawsNoEmptyPaneBetweenThem)
{
    const auto erasures = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR counter)
                              WINAPI -> LRESULT {
        *reinterpret_cast<int*>(counter) += message == WM_ERASEBKGND;
        return DefSubclassProc(window, message, wParam, lParam);
    };
    frame::Bench bench;
    frame::View& view = bench.Start();
    const HWND pane = GetParent(view.Tree());
    // What the start drew, or left to draw, is no switch.
    bench.Settle();
    RedrawWindow(view.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    int erased = 0;
    SetWindowSubclass(pane, erasures, 1, reinterpret_cast<DWORD_PTR>(&erased));
    for (const int page : {kUnits, kTuning, kUnits, kDashboard}) {
        erased = 0;
        view.SelectPage(page);
        RedrawWindow(view.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_EQ(erased, 0) << page;
        std::vector<HWND> shown = frame::Children(pane);
        std::erase_if(shown, [&](HWND child) { return child == view.Tree() || !IsWindowVisible(child); });
        EXPECT_THAT(shown, ElementsAre(view.Page())) << page;
        EXPECT_EQ(view.PageId(), page);
        bench.Settle();
    }
    RemoveWindowSubclass(pane, erasures, 1);
}

// A page is built hidden and shown in the state that it starts in. What that state disables is made disabled, and what
// it hides is made hidden: each window disabled or hidden afterwards would cost the window system a round of messages
// and redraws before the page is drawn.
TEST(Shell, APageIsMadeWithWhatItsFirstStateDisablesOrHidesSo)
{
    static std::set<HWND> made; // before the switch
    static std::vector<std::wstring> disabled;
    static std::vector<std::wstring> hidden;
    const auto watch = [](int code, WPARAM wParam, LPARAM details) WINAPI -> LRESULT {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(details);
        const auto name = [&] {
            wchar_t kind[64]{};
            GetClassNameW(sent->hwnd, kind, 64);
            return std::to_wstring(GetDlgCtrlID(sent->hwnd)) + L" " + kind + L" " + frame::TextOf(sent->hwnd);
        };
        const bool isControl = GetWindowLongW(sent->hwnd, GWL_STYLE) & WS_CHILD; // not a tooltip of the page
        if (code == HC_ACTION && isControl && !made.contains(sent->hwnd)) {
            if (sent->message == WM_ENABLE && !sent->wParam)
                disabled.push_back(name());
            // Wine hides a window inside a hidden one by its style alone, after this message.
            if ((sent->message == WM_SHOWWINDOW && !sent->wParam) ||
                (sent->message == WM_WINDOWPOSCHANGING &&
                 reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_HIDEWINDOW))
                hidden.push_back(name());
        }
        return CallNextHookEx(nullptr, code, wParam, details);
    };
    frame::Bench bench;
    frame::View& view = bench.Start();
    bench.Settle();
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, watch, nullptr, GetCurrentThreadId());
    for (const int page : view.TreePages()) {
        if (page == view.PageId())
            continue;
        const std::vector<HWND> before = frame::Descendants(view.Window());
        made = {before.begin(), before.end()};
        disabled.clear();
        hidden.clear();
        view.SelectPage(page);
        EXPECT_THAT(disabled, IsEmpty()) << page;
        EXPECT_THAT(hidden, IsEmpty()) << page;
        bench.Settle();
    }
    UnhookWindowsHookEx(hook);
}

TEST(Shell, ARefusedLockLeavesAFormReadOnlyAndIsNotGivenBack)
{
    for (const bool granted : {true, false}) {
        frame::Bench bench;
        bench.dtm.Frame().answers.lockDataSet = granted;
        bench.ShowPage(kUnits);
        bench.Advance(2s);
        EXPECT_TRUE(frame::Shows(bench.GetView().Page(), L"bar"));
        EXPECT_EQ(!UsableLists(bench.GetView().Page()).empty(), granted);

        EXPECT_TRUE(bench.CloseView());
        EXPECT_EQ(!bench.dtm.Frame().CallsTo(L"UnlockDataSet").empty(), granted);
    }
}

TEST(Shell, AControlThatIsPreparedForReleaseLeavesThePositionerAlone)
{
    frame::Bench bench;
    bench.ShowPage(kDashboard);
    ASSERT_TRUE(bench.GetView().PrepareToRelease());
    bench.Settle();
    bench.channel->TakeTraffic();
    bench.Advance(10s, 1s);

    EXPECT_THAT(bench.channel->Traffic(), IsEmpty());
}

// The tree and the page are disabled then, and the keys must reach no more than a click does.
TEST(Shell, AControlThatIsPreparedForReleaseTakesNoKeysForThePages)
{
    frame::Bench bench;
    for (const int page : {kDashboard, kTuning, kUnits})
        bench.ShowPage(page);
    bench.Advance(2s);
    SetFocus(bench[header_id::kDashboard]);
    ASSERT_TRUE(bench.GetView().PrepareToRelease());
    bench.Settle();
    bench.channel->TakeTraffic();

    frame::Press(VK_RETURN);
    frame::Press(VK_TAB);
    frame::Press(VK_UP);
    bench.Advance(10s, 1s);
    EXPECT_EQ(bench.GetView().PageId(), kUnits);
    EXPECT_THAT(bench.channel->Traffic(), IsEmpty());
}

TEST(Shell, TheFrameMayCloseTheControlWhileAPageAsksForAFile)
{
    constexpr int kSave = 693;
    const TemporaryFolder folder;
    frame::Bench bench;
    bench.dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_TRUE);
    bench.device.Set("ServiceMode", 241);
    bench.ShowPage(kRampTest);
    bench.Advance(2s, 1s);

    // Only the dialog's own message loop can deliver this.
    const win::MessageWindow closer([&](const win::Message& message) -> win::Answer {
        if (message.id != WM_APP)
            return {};
        EXPECT_TRUE(bench.CloseView());
        CoFreeUnusedLibrariesEx(0, 0);
        return 0;
    });
    closer.Post(WM_APP);
    bench.dialogs.answers = {std::filesystem::path(folder / L"chart.txt")};
    frame::Click(bench[kSave]);

    EXPECT_THAT(bench.dialogs.seen, SizeIs(1));
    EXPECT_FALSE(std::filesystem::exists(folder / L"chart.txt"));
    EXPECT_EQ(bench.Start().PageId(), kDashboard);
}

// A frame's top-level window that leaves the news of new colours to itself, as the default handling does.
class SilentFrame {
public:
    explicit SilentFrame(HWND control)
        : m_control(control), m_before(GetParent(control)),
          m_window(CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                   frame::Bench::kViewSize.width, frame::Bench::kViewSize.height, nullptr, nullptr,
                                   nullptr, nullptr))
    {
        SetParent(m_control, m_window.get());
    }
    ~SilentFrame() { SetParent(m_control, m_before); }

private:
    struct Destroy {
        void operator()(HWND window) const { DestroyWindow(window); }
    };
    HWND m_control;
    HWND m_before;
    std::unique_ptr<std::remove_pointer_t<HWND>, Destroy> m_window;
};

// Its corner is the logo's transparent colour. Some frames pass the news on to the windows inside them, as ours
// does, and some don't.
TEST(Shell, TheLogoTakesTheSchemeThatTheUserChoosesWhileTheControlIsOpen)
{
    for (const bool framePassesItOn : {true, false}) {
        SCOPED_TRACE(framePassesItOn);
        frame::Bench bench;
        bench.ShowPage(kDashboard);
        std::optional<SilentFrame> silent;
        if (!framePassesItOn)
            silent.emplace(bench.GetView().Window());
        std::vector<HWND> logo = frame::Children(frame::FindById(bench.GetView().Window(), shell_id::kActionArea));
        std::erase_if(logo, [](HWND child) { return !IsWindowVisible(child) || frame::IsOfClass(child, L"Button"); });
        ASSERT_THAT(logo, SizeIs(1));
        EXPECT_EQ(ShownColor(logo.front(), {0, 0}), GetSysColor(COLOR_BTNFACE));

        const HighContrastScheme scheme;
        EXPECT_EQ(ShownColor(logo.front(), {0, 0}), HighContrastScheme::kBackground);
    }
}

} // namespace
