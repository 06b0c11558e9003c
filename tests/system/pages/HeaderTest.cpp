#include "common/DataSet.h"
#include "common/Param.h"
#include "common/ToNumber.h"
#include "common/ViewCommand.h"
#include "gui/views/common/HeaderIds.h"
#include "platform/idl/Dtm.h"
#include "platform/window/Timer.h"
#include "tests/support/UnlistedPage.h"
#include "tools/frame/Bench.h"
#include "tools/frame/Pump.h"
#include "tools/frame/Usage.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

using namespace std::chrono_literals;
using namespace header_id;
using namespace testing;

namespace {

constexpr int kDiagnostics = 2007;
constexpr int kRampTest = 2080;
constexpr int kStepTest = 2070;
constexpr int kDashboardPage = 3003;
constexpr int kAlarmEnabling = 6666;
constexpr int kAlarmList = 2004;
constexpr int kFailureMode = 4001;

// The lamp, the count and the name, after the next polls.
std::array<std::wstring, 3> Alarms(frame::Bench& bench)
{
    bench.Advance(9s, 1s);
    return {frame::TextOf(bench[kLamp]), frame::TextOf(bench[kCount]), frame::TextOf(bench[kAlarmName])};
}

TEST(Header, NamesTheGravestAlarmWhileItIsActive)
{
    frame::Bench bench;
    bench.ShowPage(kRampTest);
    EXPECT_THAT(Alarms(bench), ElementsAre(L"off #00FF00", L"0", L""));

    bench.device.RaiseAlarm(61, 3);
    bench.device.RaiseAlarm(37, 1);
    EXPECT_THAT(Alarms(bench), ElementsAre(L"on #FF0A0A", L"2", L"Broken stem"));
    bench.device.ClearAlarm(61);
    EXPECT_THAT(Alarms(bench), ElementsAre(L"on #FF8000", L"1", L"Sticky valve"));
    bench.device.ClearAlarm(37);
    EXPECT_THAT(Alarms(bench), ElementsAre(L"off #00FF00", L"0", L""));
}

// An answer to a poll whose end flag is neither of the two is not taken: the count of the alarms in it is as spoilt as
// the rest, and the header keeps what the last readable answer said.
TEST(Header, KeepsItsAlarmsThroughAnAnswerThatCannotBeRead)
{
    frame::Bench bench;
    bench.ShowPage(kRampTest);
    for (const int alarms : {0, 1}) {
        SCOPED_TRACE(alarms);
        if (alarms)
            bench.device.RaiseAlarm(37, 1);
        const std::array<std::wstring, 3> shown = Alarms(bench);
        bench.device.Inject(positioner::fault::GarbledAnswer(), positioner::Command(249));
        EXPECT_THAT(Alarms(bench), ElementsAreArray(shown));
        bench.device.ClearFaults();
    }
}

// Of several alarms in the gravest category, two pages name the first that the positioner lists, the others the last.
TEST(Header, NamesTheFirstOrTheLastOfEquallyGraveAlarmsAsItsPageDoes)
{
    constexpr struct {
        int view;
        std::wstring_view named;
    } kPages[] = {
        {kRampTest, L"Broken stem"},
        {kAlarmEnabling, L"Loose vavle actuator intf."},
        {kFailureMode, L"Loose vavle actuator intf."},
    };
    for (const auto& page : kPages) {
        SCOPED_TRACE(page.view);
        frame::Bench bench;
        bench.device.RaiseAlarm(61, 3);
        bench.device.RaiseAlarm(37, 1);
        bench.device.RaiseAlarm(64, 3);
        SelectUnlistedPage(bench.Start().Tree(), page.view);
        EXPECT_THAT(Alarms(bench), ElementsAre(L"on #FF0A0A", L"3", page.named));
    }
}

TEST(Header, CarriesItsStateFromPageToPage)
{
    frame::Bench bench;
    bench.device.Set("ServiceMode", 241);
    bench.device.Set("SetpointMode", 2);
    bench.device.Set("LimpHomeStatus", 1);
    bench.ShowPage(kStepTest);
    frame::Click(bench[kSound]);

    frame::Click(bench[kBack]);
    EXPECT_EQ(bench.GetView().PageId(), kDiagnostics);
    bench.ShowPage(kRampTest);
    EXPECT_EQ(frame::TextOf(bench[kSound]), L"Sound On");
    EXPECT_EQ(frame::TextOf(bench[kService]), L"OOS");
    EXPECT_EQ(frame::TextOf(bench[kControlMode]), L"DTM");
    EXPECT_TRUE(IsWindowVisible(bench[kLimpHome]));

    frame::Click(bench[kDashboard]);
    EXPECT_EQ(bench.GetView().PageId(), kDashboardPage);
}

// Only some pages read the modes. After a new line or a move another positioner may answer, and the header of a page
// that reads none must not go on showing the last one's limp-home and control modes as if they were its own.
TEST(Header, ShowsNoModeOfTheLastPositionerOnceAnotherMayAnswer)
{
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "a move" : "a new line");
        frame::Bench bench;
        bench.device.Set("SetpointMode", 2);
        bench.device.Set("LimpHomeStatus", 1);
        bench.device.Set("ServiceMode", 240);
        bench.ShowPage(kStepTest);
        ASSERT_EQ(frame::TextOf(bench[kControlMode]), L"DTM");
        ASSERT_TRUE(IsWindowVisible(bench[kLimpHome]));
        ASSERT_EQ(frame::TextOf(bench[kService]), L"SRV");
        bench.ShowPage(kAlarmList);

        bench.device.Set("DeviceId", 0x054321);
        bench.device.Set("SetpointMode", 0);
        bench.device.Set("LimpHomeStatus", 0);
        bench.device.Set("ServiceMode", 241);
        if (moved) {
            bench.dtm.MoveTo(L"9");
        } else {
            bench.dtm.Disconnect();
            bench.dtm.Connect(bench.channel.Get());
        }
        bench.Settle();
        bench.Advance(1s, 500ms);
        // The alarm list reads none of the modes; the valve test pages read the service mode of their own.
        for (const int page : {kAlarmList, kStepTest, kRampTest}) {
            SCOPED_TRACE(page);
            if (page != kAlarmList)
                bench.ShowPage(page);
            EXPECT_EQ(frame::TextOf(bench[kControlMode]), L"");
            EXPECT_FALSE(IsWindowVisible(bench[kLimpHome]));
            EXPECT_NE(frame::TextOf(bench[kService]), L"SRV");
        }
    }
}

// Nor the last positioner's alarms, until a poll has told those of the one that answers now.
TEST(Header, ShowsNoAlarmOfTheLastPositionerOnceAnotherMayAnswer)
{
    frame::Bench bench;
    bench.ShowPage(kRampTest);
    bench.device.RaiseAlarm(37, 1);
    ASSERT_EQ(Alarms(bench)[2], L"Sticky valve");
    bench.dtm.Disconnect();
    bench.device.Set("DeviceId", 0x054321);
    bench.device.ClearAlarm(37);
    bench.device.RaiseAlarm(38, 0);
    bench.device.Inject(positioner::fault::CommunicationStatus(), positioner::Command(positioner::kAlarmCommand));
    bench.dtm.Connect(bench.channel.Get());
    EXPECT_THAT(Alarms(bench), ElementsAre(L"off #C4C8CC", L"", L""));

    bench.device.ClearFaults();
    EXPECT_THAT(Alarms(bench), ElementsAre(L"on #FF8000", L"1", L"Underdimensioned actuator"));
}

// Only 240 and 241 are modes of the positioner. Another one that a valve test page reads on a new line tells nothing:
// the valve may be in service, and the automatic calibration, which strokes it end to end, must not be offered for it.
TEST(Header, AServiceModeThatIsNeitherShowsNoneAndOffersNoCalibration)
{
    constexpr int kAutomaticCalibration = 2008, kCalibrationStart = 337;
    frame::Bench bench;
    bench.ShowPage(kStepTest);
    ASSERT_EQ(frame::TextOf(bench[kService]), L"SRV");
    bench.device.Set("ServiceMode", 7);
    bench.dtm.Disconnect();
    bench.dtm.Connect(bench.channel.Get());
    bench.Advance(2s, 500ms);
    EXPECT_EQ(frame::TextOf(bench[kService]), L"");

    bench.ShowPage(kAutomaticCalibration);
    bench.Advance(3s, 500ms);
    EXPECT_EQ(frame::TextOf(bench[kService]), L"");
    EXPECT_FALSE(IsWindowEnabled(bench[kCalibrationStart]));
}

TEST(Header, TwoDtmsKeepTheirAlarmsApartWhicheverClosesFirst)
{
    for (const int closing : {0, 1}) {
        std::array<std::optional<frame::Bench>, 2> benches;
        const std::wstring names[] = {L"Sticky valve", L"Underdimensioned actuator"};
        for (const int i : {0, 1}) {
            benches[i].emplace().device.RaiseAlarm(static_cast<std::uint8_t>(37 + i));
            benches[i]->ShowPage(kRampTest);
        }
        for (const int i : {0, 1})
            EXPECT_EQ(Alarms(*benches[i])[2], names[i]);

        benches[closing].reset();
        benches[1 - closing]->ShowPage(kStepTest);
        EXPECT_EQ(Alarms(*benches[1 - closing])[2], names[1 - closing]);
    }
}

// The core polls the alarms for the DTM as a whole. A control that closes leaves them polled for another one on the
// same DTM, and the last to close stops the polling.
TEST(Header, TwoControlsOnOneDtmKeepTheAlarmsPolledUntilBothHaveClosed)
{
    for (const bool firstCloses : {false, true}) {
        SCOPED_TRACE(firstCloses ? "the first closes" : "the second closes");
        frame::Bench bench;
        bench.ShowPage(kRampTest);
        std::optional<frame::View> second(std::in_place, bench.dtm, GetParent(bench.GetView().Window()));
        ASSERT_TRUE(
            bench.AdvanceUntil([&] { return IsWindowVisible(second->Tree()) && !second->TreePages().empty(); }));
        second->SelectPage(kStepTest);
        bench.Settle();
        ASSERT_EQ(second->PageId(), kStepTest);

        const auto closeSecond = [&] {
            ASSERT_TRUE(second->PrepareToRelease());
            second.reset();
        };
        if (firstCloses)
            ASSERT_TRUE(bench.CloseView());
        else
            closeSecond();
        const HWND left = firstCloses ? second->Page() : bench.GetView().Page();

        bench.device.RaiseAlarm(37);
        bench.Advance(9s, 1s);
        EXPECT_EQ(frame::TextOf(frame::FindById(left, kAlarmName)), L"Sticky valve");

        if (firstCloses)
            closeSecond();
        else
            ASSERT_TRUE(bench.CloseView());
        bench.Settle();
        bench.channel->TakeTraffic();
        bench.Advance(9s, 1s);
        EXPECT_THAT(bench.channel->Traffic(), IsEmpty());
    }
}

// The end of the communication stops the alarm polls, and a page that is shown without a line can't ask for them. A
// page that stays open while the frame lets go of the line and hands it back shows the alarms of the new line, not
// those of the last one.
TEST(Header, ShowsTheAlarmsAgainOnceTheFrameHandsTheLineBack)
{
    const struct {
        int before, during;
    } cases[] = {{kDiagnostics, kDiagnostics}, {kDashboardPage, kDashboardPage}, {kRampTest, kDiagnostics}};
    for (const auto& [before, during] : cases) {
        SCOPED_TRACE(std::to_string(before) + " and without a line " + std::to_string(during));
        frame::Bench bench;
        bench.ShowPage(before);
        bench.device.RaiseAlarm(37, 1);
        ASSERT_EQ(Alarms(bench)[2], L"Sticky valve");

        bench.dtm.Disconnect();
        bench.ShowPage(during);
        bench.Advance(10s, 1s);
        bench.dtm.Connect(bench.channel.Get());
        bench.device.RaiseAlarm(61, 3);
        bench.Advance(30s, 1s);
        EXPECT_THAT(Alarms(bench), ElementsAre(L"on #FF0A0A", L"2", L"Broken stem"));
    }
}

// A page that is left flushes the queue. Another control's page that has just announced itself must keep its alarms
// polled even when its first poll was still waiting then.
TEST(Header, AFlushOfAnotherControlLeavesTheAlarmsPolled)
{
    frame::Bench bench;
    bench.ShowPage(kRampTest);
    std::optional<frame::View> second(std::in_place, bench.dtm, GetParent(bench.GetView().Window()));
    ASSERT_TRUE(bench.AdvanceUntil([&] { return IsWindowVisible(second->Tree()) && !second->TreePages().empty(); }));
    second->SelectPage(kDashboardPage);
    bench.Settle();

    // The first control's page announces itself again, as its header does when the alarm service was busy, while the
    // worker waits in a call to the frame. Its poll is queued behind the next such call, in which the other control
    // closes, and its dashboard flushes the queue.
    const auto execute = [&](ViewCommand command, const wchar_t* text) {
        EXPECT_TRUE(
            bench.dtm.Ask(&IDTMParameterAccess::ExecuteCommand, ToNumber(DataSet::Online), ToNumber(command), text));
    };
    const std::size_t started = bench.dtm.Frame().Count(L"OnStartTransaction");
    bench.dtm.Frame().onCall = [&](const frame::Call& call) {
        if (call.name != L"OnStartTransaction")
            return;
        if (const std::size_t count = bench.dtm.Frame().Count(call.name); count == started + 1) {
            execute(ViewCommand::StartAlarmPolling, L"");
            execute(ViewCommand::AuditEvent, L"<Event/>");
        } else if (count == started + 2) {
            EXPECT_TRUE(second->PrepareToRelease());
            second.reset();
        }
    };
    execute(ViewCommand::AuditEvent, L"<Event/>");
    bench.Settle();
    ASSERT_FALSE(second);
    bench.dtm.Frame().onCall = nullptr;

    bench.device.RaiseAlarm(37);
    EXPECT_EQ(Alarms(bench)[2], L"Sticky valve");
}

// A header that finds the alarm service busy asks again until it is taken: else the alarms that it shows would stand
// still for as long as its page is open.
TEST(Header, AsksForTheAlarmPollsUntilTheBusyServiceTakesThem)
{
    frame::Bench bench;
    bench.ShowPage(kRampTest);
    const auto execute = [&](ViewCommand command, const wchar_t* text) {
        return bench.dtm.Ask(&IDTMParameterAccess::ExecuteCommand, ToNumber(DataSet::Online), ToNumber(command), text);
    };
    // Commands fill the queue while the worker waits in a call to the frame, and stay there when the shell drops the
    // reads of a page that is left: the polls are refused as the next page is shown, and when its header asks again.
    const std::wstring read = std::to_wstring(ToNumber(Param::Tag));
    const auto fillTheQueue = [&] {
        while (execute(ViewCommand::ReadParameter, read.c_str()))
            execute(ViewCommand::RunHartCommand, L"<CommandIdentifier commandNumber='0' commandTransaction='0'/>");
    };
    const std::size_t started = bench.dtm.Frame().Count(L"OnStartTransaction");
    bench.dtm.Frame().onCall = [&](const frame::Call& call) {
        if (call.name != L"OnStartTransaction" || bench.dtm.Frame().Count(call.name) != started + 1)
            return;
        fillTheQueue();
        bench.GetView().SelectPage(kStepTest);
        fillTheQueue();
        win::AdvanceTimers(GetAncestor(bench.GetView().Window(), GA_ROOT), 5s);
    };
    EXPECT_TRUE(execute(ViewCommand::AuditEvent, L"<Event/>"));
    bench.Settle();
    bench.dtm.Frame().onCall = nullptr;

    bench.device.RaiseAlarm(37);
    bench.Advance(5s, 1s);
    EXPECT_EQ(Alarms(bench)[2], L"Sticky valve");
}

} // namespace

// A page is shown again and again, and its sound button is pressed: each image the button had been given would stay
// behind in some common controls. What a page holds only while it draws may take a moment to go.
TEST(Header, LeavesNoImageBehindWhenShownAgainOrToggled)
{
    frame::Bench bench;
    // Each is drawn in full, for the buffers its instruments keep.
    const auto show = [&](int page) {
        bench.ShowPage(page);
        RedrawWindow(bench.GetView().Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    };
    show(kStepTest);
    show(kRampTest);
    const std::size_t mark = frame::GdiObjects();
    const auto hasKept = [&] { return frame::WaitUntil([&] { return frame::GdiObjects() <= mark; }); };
    for (int i = 0; i < 8; ++i) {
        show(kStepTest);
        show(kRampTest);
    }
    EXPECT_TRUE(hasKept()) << frame::GdiObjects() - mark << " more GDI objects after showing the pages again";
    for (int i = 0; i < 8; ++i)
        frame::Click(bench[kSound]);
    EXPECT_TRUE(hasKept()) << frame::GdiObjects() - mark << " more GDI objects after pressing the sound button";
}
