/*
 * Checks that a refresh of the event log sets the positioner's clock if that is still to be done,
 * then lists the events. The fixture opens the page; each test puts records or faults into the
 * device, clicks refresh and lets two seconds pass wherever the clock is being set. A change of
 * positioner or a failure must leave no old rows behind.
 */
#include "gui/views/common/HeaderIds.h"
#include "tests/system/pages/HistoryBench.h"
#include "tools/frame/ui/Grids.h"

namespace {

using namespace std::chrono_literals;
using namespace testing;
namespace fault = positioner::fault;

class EventLogTest : public HistoryBench {
protected:
    enum : int { kTable = 782, kRefresh = 876, kStatus = 886 };
    static constexpr int kArray = 232;

    EventLogTest() { bench.ShowPage(kEventLog); }

    // Empty while a refresh runs and all three once it has ended, so a size of 3 means that the
    // page can be used and left again.
    std::vector<int> Usable() { return Enabled({kRefresh, header_id::kBack, header_id::kDashboard}); }
    std::vector<std::wstring> Rows() { return frame::RowsOf(bench[kTable]); }
};

TEST_F(EventLogTest, SetsTheClockOnceAndListsTheLatestEventFirst)
{
    bench.device.SetArrayData(kArray, {0, 8, 39, 16, 4, 13, 9, 5});
    Click(kRefresh);
    EXPECT_EQ(Text(kStatus), L"Time synchronization in progress ...");
    EXPECT_THAT(Usable(), IsEmpty());
    // Asked for in the middle of a refresh, another page must not open.
    bench.GetView().SelectPage(kTrends);
    Pass(2s);
    EXPECT_EQ(bench.GetView().PageId(), kEventLog);
    EXPECT_EQ(Text(kStatus), L"");
    // One record gives two rows, as setting the clock logs a later event of its own.
    EXPECT_THAT(Rows(),
                ElementsAre(EndsWith(L"| Time synchronization|"), L" 2016-04-13| 09:05| Alarm ON|Low supply pressure"));

    bench.device.Set("SetpointMode", 1);
    Pass(1s);
    Click(kRefresh);
    // Three rows without a wait: the clock is not set again, which would add a fourth.
    EXPECT_THAT(Rows(), ElementsAre(EndsWith(L"| Setpoint mode changed|To local override setpoint mode"), _, _));
    bench.ShowPage(kTrends);
}

// Once another positioner may answer, the events uploaded before, and those of an upload under way, are the last one's.
TEST_F(EventLogTest, ListsNoEventOfTheLastPositioner)
{
    bench.device.SetArrayData(kArray, {0, 8, 39, 16, 4, 13, 9, 5});
    Click(kRefresh);
    Pass(2s);
    ASSERT_THAT(Rows(), SizeIs(2));
    GoToAnotherPositioner();
    EXPECT_THAT(Rows(), IsEmpty());

    // Comes before the click, as the move has to fall within the upload that the click starts.
    MoveDuringTheUploadOf(kArray);
    Click(kRefresh);
    Pass(2s); // setting the clock of the positioner that answers now
    EXPECT_THAT(Rows(), IsEmpty());
    EXPECT_EQ(Text(kStatus), L"");
    EXPECT_THAT(Usable(), SizeIs(3));
}

// The clock that was set is the last positioner's: the one that answers after a new line or a move has its own.
TEST_F(EventLogTest, SetsTheClockOfEachPositionerThatComesToAnswer)
{
    Click(kRefresh);
    Pass(2s);
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "a move" : "a new line");
        if (moved) {
            bench.device.Set("DeviceId", 0x012345);
            bench.dtm.MoveTo(L"9");
            bench.Settle();
        } else {
            GoToAnotherPositioner();
        }
        // With the year at 0, one above 20 can only come from the refresh below.
        bench.device.Set("ClockYear", 0);
        Click(kRefresh);
        EXPECT_EQ(Text(kStatus), L"Time synchronization in progress ...");
        Pass(2s);
        EXPECT_GT(bench.device.Get("ClockYear"), 20);
    }
}

TEST_F(EventLogTest, AFailureEndsTheRefreshAndAClockThatWasNotSetIsSetNextTime)
{
    bench.device.Inject(fault::CommunicationStatus(), positioner::Group(29));
    Click(kRefresh);
    EXPECT_EQ(Text(kStatus), L"The device refused or gave no valid answer.");
    EXPECT_THAT(Usable(), SizeIs(3));

    bench.device.ClearFaults();
    bench.device.Inject(fault::CommunicationStatus(), positioner::Array(kArray), {.after = 10});
    Click(kRefresh);
    EXPECT_EQ(Text(kStatus), L"Time synchronization in progress ...");
    Pass(2s);
    EXPECT_EQ(Text(kStatus), L"The device refused or gave no valid answer.");
    // A failed upload lists nothing, not even the synchronization.
    EXPECT_THAT(Rows(), IsEmpty());
    Click(header_id::kBack);
    EXPECT_EQ(bench.GetView().PageId(), kDiagnostics);
}

} // namespace
