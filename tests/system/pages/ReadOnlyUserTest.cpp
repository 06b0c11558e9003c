/*
 * Opens a page as a user who may not change the positioner, clicks its usable windows one after
 * another, and expects that no write has reached the device. The suite runs 144 cases: two users
 * by two service modes by 36 pages. The fixture's constructor settles the user, the answer to the
 * lock and the service mode before Open starts the view; Open then brings up the page, and is
 * called again whenever a click has led away from it.
 */
#include "tests/support/UnlistedPage.h"
#include "tools/frame/Bench.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <utility>

using namespace std::chrono_literals;
using namespace testing;

namespace {

// Who may look but not change: an observer, and a user whose frame has refused the control the lock of the data set.
struct ReadOnlyUser {
    const char* name;
    std::wstring_view userLevel;
    bool lockGranted;
};

// Each row has one thing that holds the user back: the observer gets the lock, and the planning
// engineer, who has another level, is refused it.
constexpr ReadOnlyUser kUsers[] = {{"Observer", L"observer", true}, {"WithoutLock", L"planningEngineer", false}};

// Every page, the unlisted ones too
constexpr int kPages[] = {2003, 3003, 5000, 3004, 2004, 2005, 6666, 2002, 6665, 3001, 2007, 3000,
                          2040, 2071, 2070, 2080, 2090, 2030, 5001, 2098, 2008, 2063, 2010, 2009,
                          2011, 2006, 2060, 2016, 2061, 2062, 2020, 2013, 2014, 2015, 4000, 4001};

// Out of service, a calibration or a test may start; in service, the pages offer to take the positioner out.
constexpr std::pair<const char*, int> kServiceModes[] = {{"InService", 240}, {"OutOfService", 241}};

std::string Describe(const positioner::Subject& write)
{
    using Kind = positioner::Subject::Kind;
    const char* kind = write.kind == Kind::Group ? "group " : write.kind == Kind::Array ? "array " : "command ";
    return kind + std::to_string(write.id);
}

// The windows of the page that a click may do something with
std::vector<HWND> Clickable(HWND page)
{
    std::vector<HWND> windows = frame::Descendants(page);
    std::erase_if(windows, [](HWND window) {
        return frame::IsOfClass(window, L"Edit") || frame::IsOfClass(window, L"ComboBox") ||
               frame::IsOfClass(window, L"ListBox") || frame::IsOfClass(window, L"ScrollBar");
    });
    return windows;
}

// The inputs that take what a user types or chooses
std::vector<int> Writable(HWND page)
{
    std::vector<int> inputs;
    for (const HWND window : frame::Descendants(page)) {
        // A read-only edit takes no text though it is enabled. A combo box has no such style, so
        // it must be hidden or disabled to stay out of the list.
        const bool edit = frame::IsOfClass(window, L"Edit") && (GetWindowLongW(window, GWL_STYLE) & ES_READONLY) == 0;
        if ((edit || frame::IsOfClass(window, L"ComboBox")) && IsWindowVisible(window) && IsWindowEnabled(window))
            inputs.push_back(GetDlgCtrlID(window));
    }
    return inputs;
}

class ReadOnlyUserTest : public TestWithParam<std::tuple<ReadOnlyUser, std::pair<const char*, int>, int>> {
protected:
    ReadOnlyUserTest() : bench({.userLevel = User().userLevel})
    {
        bench.dtm.Frame().answers.lockDataSet = User().lockGranted;
        bench.dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_TRUE);
        bench.device.Set("ServiceMode", std::get<1>(GetParam()).second);
        // Empties the record, so that nothing from the setup is taken for the user's write. The
        // test next takes it after its first click, so what opening the page writes fails there
        // too.
        bench.device.TakeWrites();
    }

    static const ReadOnlyUser& User() { return std::get<0>(GetParam()); }
    static int PageId() { return std::get<2>(GetParam()); }

    void Open()
    {
        const std::vector<int> listed = bench.Start().TreePages();
        if (std::ranges::count(listed, PageId()) != 0)
            bench.ShowPage(PageId());
        else
            SelectUnlistedPage(bench.GetView().Tree(), PageId());
        bench.Advance(4s, 1s);
        // A failed ASSERT returns from this function alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(bench.GetView().PageId(), PageId());
    }

    std::vector<std::string> TakeWrites()
    {
        std::vector<std::string> writes;
        for (const positioner::Subject& write : bench.device.TakeWrites())
            writes.push_back(Describe(write));
        return writes;
    }

    frame::Bench bench;
};

std::string NameOf(const TestParamInfo<ReadOnlyUserTest::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).first + "_" +
           std::to_string(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryPage, ReadOnlyUserTest,
                         Combine(ValuesIn(kUsers), ValuesIn(kServiceModes), ValuesIn(kPages)), NameOf);

TEST_P(ReadOnlyUserTest, ChangesNothingWhateverTheUserClicks)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_THAT(Writable(bench.GetView().Page()), IsEmpty());

    // The handles are gathered once. A window that an earlier click has hidden, disabled or
    // destroyed fails the next check and is passed over.
    for (const HWND window : Clickable(bench.GetView().Page())) {
        if (!IsWindowVisible(window) || !IsWindowEnabled(window))
            continue;
        // Read before the click, which may destroy the window.
        const int id = GetDlgCtrlID(window);
        frame::Click(window);
        bench.Settle();
        bench.Advance(2s, 1s);
        EXPECT_THAT(TakeWrites(), IsEmpty()) << "after a click on " << id;
        if (bench.GetView().PageId() != PageId()) {
            ASSERT_NO_FATAL_FAILURE(Open());
        }
    }
    EXPECT_THAT(Writable(bench.GetView().Page()), IsEmpty());
    EXPECT_TRUE(bench.CloseView());
    // Takes in what closing the view may have written.
    EXPECT_THAT(TakeWrites(), IsEmpty());
}

} // namespace
