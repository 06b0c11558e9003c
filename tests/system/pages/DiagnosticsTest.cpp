#include "gui/views/common/HeaderIds.h"
#include "tests/system/pages/HistoryBench.h"

namespace {

using namespace std::chrono_literals;
using namespace testing;
namespace fault = positioner::fault;

class DiagnosticsTest : public HistoryBench {
protected:
    enum : int { kService = 208, kSwitch = 408, kSmallStepButton = 412, kYes = 484, kNo = 485, kStatus = 486 };
    enum : int { kInService = 240, kOutOfService = 241 };
    static constexpr positioner::Subject kWriteMode = positioner::Command(150);
    static constexpr positioner::Subject kReadMode = positioner::Command(151);

    explicit DiagnosticsTest(const frame::BenchOptions& options = {}) : HistoryBench(options)
    {
        bench.ShowPage(kDiagnostics);
    }

    std::wstring Shown() { return Text(kService) + L"|" + Text(kSwitch) + L"|" + Text(header_id::kService); }
    double Mode() { return bench.device.Get("ServiceMode"); }
};

TEST_F(DiagnosticsTest, EachButtonLeadsToItsPageAndBackLeadsBack)
{
    const std::pair<int, int> ways[] = {{410, kHistogram}, {255, kTrends}, {581, kDataLogger}, {409, kEventLog},
                                        {412, 2071},       {411, 2070},    {259, 2080},        {258, 2090}};
    for (const auto& [button, page] : ways) {
        Click(button);
        EXPECT_EQ(bench.GetView().PageId(), page);
        Click(header_id::kBack);
        ASSERT_EQ(bench.GetView().PageId(), kDiagnostics);
    }
}

TEST_F(DiagnosticsTest, OnlyGoingOutOfServiceNeedsAConfirmation)
{
    Click(kSwitch);
    EXPECT_THAT(Text(kService), StrCaseEq(L"Put the Device Out of Service?"));
    Click(kNo);
    EXPECT_EQ(Shown(), L"IN SERVICE|Out of Service|SRV");
    EXPECT_EQ(Mode(), kInService);
    EXPECT_FALSE(IsWindowVisible(bench[kYes]));
    for (const int mode : {kOutOfService, kInService}) { // the page goes on following the positioner
        bench.device.Set("ServiceMode", mode);
        Pass(8s);
        EXPECT_EQ(Text(kService), mode == kInService ? L"IN SERVICE" : L"OUT OF SERVICE");
    }

    Click(kSwitch);
    frame::Click(bench[kYes]);
    EXPECT_THAT(Shown(), StrCaseEq(L"Request in Progress...|In Progress|SRV"));
    EXPECT_THAT(Enabled({kSwitch}), IsEmpty());
    bench.Settle();
    EXPECT_EQ(Shown(), L"OUT OF SERVICE|In Service|OOS");
    EXPECT_EQ(Mode(), kOutOfService);

    Click(kSwitch);
    EXPECT_EQ(Shown(), L"IN SERVICE|Out of Service|SRV");
    EXPECT_EQ(Mode(), kInService);

    bench.device.Set("ServiceMode", kOutOfService);
    Pass(4s);
    EXPECT_EQ(Shown(), L"OUT OF SERVICE|In Service|OOS");
}

TEST_F(DiagnosticsTest, AReadUnderWayDoesNotSwallowTheWrite)
{
    bench.device.Inject(fault::Delay(200ms), kReadMode, {.times = 1});
    win::AdvanceTimers(bench.GetView().Page(), 8s);
    frame::Click(bench[kSwitch]);
    Click(kYes);
    EXPECT_EQ(Mode(), kOutOfService);
    EXPECT_EQ(Shown(), L"OUT OF SERVICE|In Service|OOS");

    // Nor does closing the control while the write waits for that read.
    bench.device.Inject(fault::Delay(200ms), kReadMode, {.times = 1});
    win::AdvanceTimers(bench.GetView().Page(), 8s);
    frame::Click(bench[kSwitch]);
    EXPECT_THAT(Text(kService), StrCaseEq(L"Request in Progress..."));
    ASSERT_TRUE(bench.CloseView());
    bench.Settle();
    EXPECT_EQ(Mode(), kInService);
}

// The page may be left while the switch waits for a read or for its answer: the next page shows, and acts on, how it
// has ended.
TEST_F(DiagnosticsTest, ASwitchLeftUnderWayEndsInTheStateThatTheNextPageShows)
{
    constexpr int kSmallStep = 2071, kApply = 900, kStart = 901;
    for (const positioner::Subject awaited : {kReadMode, kWriteMode}) {
        SCOPED_TRACE(awaited == kReadMode ? "waiting for the read" : "at the device");
        Click(kSwitch);
        Click(kYes);
        ASSERT_EQ(Shown(), L"OUT OF SERVICE|In Service|OOS");

        bench.device.Inject(fault::Delay(500ms), awaited, {.times = 1});
        if (awaited == kReadMode)
            win::AdvanceTimers(bench.GetView().Page(), 8s);
        frame::Click(bench[kSwitch]);
        frame::Click(bench[kSmallStepButton]);
        ASSERT_EQ(bench.GetView().PageId(), kSmallStep);
        bench.Settle();
        EXPECT_EQ(Mode(), kInService);
        EXPECT_EQ(Text(header_id::kService), L"SRV");
        Pass(2s);
        Click(kApply);
        EXPECT_FALSE(IsWindowEnabled(bench[kStart]));

        Click(header_id::kBack);
        ASSERT_EQ(bench.GetView().PageId(), kDiagnostics);
        EXPECT_EQ(Shown(), L"IN SERVICE|Out of Service|SRV");
    }
}

// The page may be back before a switch that it left has ended. Once that has, the page shows the state that the
// positioner has taken, and a switch that the user then confirms is the one that the page offered, never its opposite.
TEST_F(DiagnosticsTest, ASwitchThatEndsAfterThePageIsBackLeavesTheNextOneAsOffered)
{
    for (const bool confirming : {false, true}) {
        SCOPED_TRACE(confirming ? "as the next one is confirmed" : "as the page is at rest");
        ASSERT_EQ(Shown(), L"IN SERVICE|Out of Service|SRV");
        bench.device.Inject(fault::Delay(2s), kWriteMode, {.times = 1});
        frame::Click(bench[kSwitch]);
        frame::Click(bench[kYes]);
        frame::Click(bench[kSmallStepButton]);
        frame::Click(bench[header_id::kBack]);
        ASSERT_EQ(bench.GetView().PageId(), kDiagnostics);
        if (confirming)
            frame::Click(bench[kSwitch]); // which still offers to put the valve out of service
        bench.Settle();
        ASSERT_EQ(Mode(), kOutOfService);
        if (confirming) {
            Click(kYes);
            EXPECT_EQ(Mode(), kOutOfService);
        }
        EXPECT_EQ(Shown(), L"OUT OF SERVICE|In Service|OOS");

        Click(kSwitch);
        ASSERT_EQ(Mode(), kInService);
    }
}

TEST_F(DiagnosticsTest, AFailureIsToldAndLeavesTheTrueState)
{
    bench.device.Inject(fault::ResponseCode(positioner::kAccessRestricted), kWriteMode, {.times = 1});
    Click(kSwitch);
    Click(kYes);
    Pass(4s);
    EXPECT_THAT(Text(kStatus), HasSubstr(L"could not be changed"));
    EXPECT_EQ(Shown(), L"IN SERVICE|Out of Service|SRV");
    EXPECT_THAT(Enabled({kSwitch}), SizeIs(1));

    bench.device.Inject(fault::CommunicationStatus(), kReadMode);
    Pass(4s);
    EXPECT_THAT(Text(kStatus), HasSubstr(L"could not be read"));
    bench.device.ClearFaults();
    Pass(4s);
    EXPECT_EQ(Text(kStatus), L"");
}

// After a new line or a move the service status that the page knew is the last positioner's. It shows none, and offers
// no switch, until it has read that of the one that answers, which it does at once.
TEST_F(DiagnosticsTest, ShowsNoServiceStatusOfTheLastPositioner)
{
    bench.device.Set("ServiceMode", kOutOfService);
    bench.device.Inject(fault::CommunicationStatus(), kReadMode);
    GoToAnotherPositioner();
    EXPECT_EQ(Shown(), L"|Out of Service|");
    EXPECT_THAT(Enabled({kSwitch}), IsEmpty());
    EXPECT_THAT(Text(kStatus), HasSubstr(L"could not be read"));
    bench.device.ClearFaults();
    Pass(8s);
    EXPECT_EQ(Shown(), L"OUT OF SERVICE|In Service|OOS");

    bench.device.Set("ServiceMode", kInService);
    bench.ShowPage(kHistogram);
    bench.dtm.MoveTo(L"9");
    bench.ShowPage(kDiagnostics);
    EXPECT_EQ(Shown(), L"IN SERVICE|Out of Service|SRV");
}

// A switch that the user asked for, or is asked to confirm, was offered by the status of the positioner that the line
// had then. After a new line or a move the one that answers may be another, and gets none of it.
TEST_F(DiagnosticsTest, ASwitchOfTheLastPositionerGoesToNoOther)
{
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "waiting for a read" : "asking for a confirmation");
        ASSERT_EQ(Shown(), L"IN SERVICE|Out of Service|SRV");
        if (confirmed) {
            bench.device.Inject(fault::Delay(500ms), kReadMode, {.times = 1});
            win::AdvanceTimers(bench.GetView().Page(), 8s);
        }
        frame::Click(bench[kSwitch]);
        if (confirmed)
            frame::Click(bench[kYes]);
        bench.device.Set("DeviceId", confirmed ? 0x012345 : 0x054321);
        bench.dtm.MoveTo(confirmed ? L"0" : L"9");
        bench.Settle();
        EXPECT_FALSE(IsWindowVisible(bench[kYes]));
        EXPECT_EQ(Mode(), kInService);
        EXPECT_EQ(Text(kStatus),
                  confirmed ? L"The service status was not changed: another device may answer now." : L"");
        Pass(8s); // the page follows the positioner that answers
        EXPECT_EQ(Mode(), kInService);
        EXPECT_EQ(Shown(), L"IN SERVICE|Out of Service|SRV");
    }
}

// The answer to a read under way as the frame moves the DTM is the last positioner's: the page takes no status from it
// for the one that answers now, and asks that one.
TEST_F(DiagnosticsTest, TakesNoServiceStatusFromAReadThatAMoveOvertook)
{
    ASSERT_EQ(Shown(), L"IN SERVICE|Out of Service|SRV");
    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), serve(); }, kReadMode, {.times = 1});
    bench.device.Inject(fault::CommunicationStatus(), kReadMode); // the one that answers now
    win::AdvanceTimers(bench.GetView().Page(), 8s);
    bench.Settle();
    EXPECT_EQ(Text(kService), L"");
    EXPECT_THAT(Text(kStatus), HasSubstr(L"The service status could not be read."));
    EXPECT_FALSE(IsWindowEnabled(bench[kSwitch]));

    bench.device.ClearFaults();
    Pass(8s);
    EXPECT_EQ(Shown(), L"IN SERVICE|Out of Service|SRV");
}

class DiagnosticsObserverTest : public DiagnosticsTest {
protected:
    DiagnosticsObserverTest() : DiagnosticsTest({.userLevel = L"observer"}) {}
};

TEST_F(DiagnosticsObserverTest, SeesTheStateAndCanStartNothing)
{
    bench.device.Set("ServiceMode", kOutOfService);
    Pass(8s);
    EXPECT_EQ(Text(kService), L"OUT OF SERVICE");

    const std::pair<int, std::vector<int>> pages[] = {{kDiagnostics, {kSwitch}},
                                                      {kHistogram, {691, 692}},
                                                      {kTrends, {475, 479, 480, 481, 482}},
                                                      {kDataLogger, {320, 328, 387, 465, 466, 467, 527, 591, 592, 594}},
                                                      {kEventLog, {876}}};
    for (const auto& [page, controls] : pages) {
        bench.ShowPage(page);
        EXPECT_THAT(Enabled(controls), IsEmpty()) << page;
    }
}

} // namespace
