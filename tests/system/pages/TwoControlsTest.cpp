#include "common/BulkData.h"
#include "common/ToNumber.h"
#include "common/ViewCommand.h"
#include "gui/views/common/HeaderIds.h"
#include "gui/views/dashboard/DashboardIds.h"
#include "platform/idl/Dtm.h"
#include "platform/xml/Xml.h"
#include "tests/system/pages/ValveTestBench.h"
#include "tools/frame/ui/Inspection.h"

#include <functional>

namespace {

using namespace std::chrono_literals;
using namespace testing;

// The frame may open a second control on a DTM while a test or a calibration runs in the first one.
class TwoControls : public ValveTestBench {
protected:
    static constexpr int kDashboard = 3003;
    static constexpr int kValve = 2014;
    static constexpr int kEventLog = 5001, kRefresh = 876, kRampStart = 542;
    static constexpr int kSetpointMode = 32, kClockYear = 40001, kRampStartPoint = 2001; // parameters
    static constexpr long kOnline = 2;                                                   // data set

    void OpenOther()
    {
        other.emplace(bench.dtm, GetParent(bench.GetView().Window()));
        ASSERT_TRUE(bench.AdvanceUntil([&] { return IsWindowVisible(other->Tree()) && !other->TreePages().empty(); }));
    }

    void ShowInOther(int view)
    {
        other->SelectPage(view);
        Pass(2s);
    }

    HWND InOther(int id) { return frame::FindById(other->Page(), id); }

    // A header's limp-home state, setpoint mode and service mode
    static std::wstring ModesIn(const std::function<HWND(int)>& find)
    {
        return (IsWindowVisible(find(header_id::kLimpHome)) ? L"F M " : L"") +
               frame::TextOf(find(header_id::kControlMode)) + L" " + frame::TextOf(find(header_id::kService));
    }

    // Unless it is disabled, as the Start of a test whose settings could not be applied
    void ClickInOther(int id)
    {
        if (IsWindowEnabled(InOther(id)))
            frame::Click(InOther(id));
        bench.Settle();
    }

    // The commands that went out since the last call, but the polls of the alarms and the status of the test
    std::vector<std::string> TakeWrites()
    {
        constexpr std::string_view kTestStatusRead = "250 050D";
        std::vector<std::string> writes;
        for (const frame::HartRequest& request : bench.channel->Requests()) {
            const std::string text = request.Text();
            if (request.command != 0 && request.command != positioner::kAlarmCommand &&
                !text.starts_with(kTestStatusRead))
                writes.push_back(text);
        }
        bench.channel->TakeTraffic();
        return writes;
    }

    std::wstring OnlineValue(int parameter)
    {
        long kind = 0;
        const std::wstring description =
            bench.dtm.Ask(&IDTMParameterAccess::GetParameterControlData, kOnline, parameter, &kind);
        return xml::Document::Parse(description).Select(L"//@value").Text();
    }

    // Once the automatic partial stroke test's run is over, the other control's mode goes out; then the test is
    // switched off on its page, which is shown again where it was left.
    void ExpectTheOtherControlFreeAndSwitchTheTestOff(bool pageShown)
    {
        constexpr int kSwitch = 274;
        ClickInOther(dashboard_id::kLocalMode);
        EXPECT_THAT(TakeWrites(), Contains(StartsWith("140 01")));
        ClickInOther(dashboard_id::kAutomaticMode);
        if (!pageShown)
            Open(kPartialStroke, kInService);
        Click(kSwitch);
        EXPECT_EQ(bench.device.Get("PstMode"), 0);
    }

    std::optional<frame::View> other;
};

// A valve moved under a running test gives a wrong result, and the engineer at the other control may not know of the
// test: nothing that changes the positioner goes out from there until the test has ended.
TEST_F(TwoControls, NothingFromTheOtherControlChangesThePositionerWhileATestRuns)
{
    using namespace dashboard_id;
    Open(kMultiStep);
    OpenOther();
    const struct {
        const char* what;
        int view;
        std::vector<int> clicks;
        std::string write;
        std::optional<int> undo = std::nullopt;
        std::optional<int> chosen = std::nullopt; // the parameter whose value the click would choose
        int typedInto = 0;                        // the field of that value, if it is typed
    } cases[] = {
        {"a mode", kDashboard, {kLocalMode}, "140 01", std::nullopt, kSetpointMode},
        {"another test", kRamp.view, {kRamp.apply, kRamp.start}, "250 03", kRamp.abort, kRampStartPoint, kRampStart},
        {"the clock", kEventLog, {kRefresh}, "250 03", std::nullopt, kClockYear},
        {"the service mode", kDashboard, {kServiceButton, kYes}, "150 "},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        ApplyAndStart();
        ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
        ShowInOther(each.view);
        TakeWrites();
        const std::wstring before = each.chosen ? OnlineValue(*each.chosen) : L"";
        if (each.typedInto)
            frame::Type(InOther(each.typedInto), L"12.3");
        for (const int id : each.clicks)
            ClickInOther(id);
        EXPECT_THAT(TakeWrites(), Each(Not(StartsWith(each.write))));
        if (each.chosen) {
            EXPECT_EQ(OnlineValue(*each.chosen), before);
        }
        EXPECT_TRUE(frame::Shows(other->Page(), L"A test or a calibration runs in another view of this device."));
        EXPECT_THAT(frame::FindDefects(other->Window()), IsEmpty());
        EXPECT_EQ(bench.device.Get("TestStatus"), kRunning);

        Click(page.abort);
        TakeWrites();
        ShowInOther(kValve);
        ShowInOther(each.view);
        for (const int id : each.clicks)
            ClickInOther(id);
        EXPECT_THAT(TakeWrites(), Contains(StartsWith(each.write)));
        if (each.undo)
            ClickInOther(*each.undo);
        Pass(3s); // for what the other control has begun to end
    }
}

// Switching the automatic partial stroke test on strokes the valve at once: the page follows that run as one that Start
// has begun, and the other control changes nothing until it has ended. So it does when the positioner has taken the
// switch but none of its answers came: the settings that the page reads then show the test on.
TEST_F(TwoControls, NothingFromTheOtherControlChangesThePositionerWhileTheAutomaticTestRuns)
{
    constexpr int kMode = 467, kInterval = 571, kPause = 576, kSwitch = 274, kUploadLast = 470;
    Open(kPartialStroke, kInService);
    OpenOther();
    ShowInOther(kDashboard);
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "the answers to the switch lost");
        frame::Choose(bench[kMode], L"Automatic");
        frame::Type(bench[kInterval], L"1");
        frame::Type(bench[kPause], L"20.0"); // a run of 40 s
        if (!answered)
            bench.device.Inject(positioner::fault::LostAnswer(), positioner::Group(12), {.times = 4});
        Click(kSwitch);
        ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
        if (!answered) { // the dashboard, which the lost connection has stopped, begins again
            other->SelectPage(kValve);
            ShowInOther(kDashboard);
            ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
        }
        TakeWrites();
        ClickInOther(dashboard_id::kLocalMode);
        EXPECT_THAT(TakeWrites(), Each(Not(StartsWith("140 01"))));
        EXPECT_TRUE(frame::Shows(other->Page(), L"A test or a calibration runs in another view of this device."));

        ASSERT_TRUE(bench.AdvanceUntil([&] { return IsEnabled(kUploadLast); }, 2min));
        EXPECT_NE(bench.device.Get("TestStatus"), kRunning);
        ExpectTheOtherControlFreeAndSwitchTheTestOff(true);
    }

    // The page that is left holds the positioner until the run should be over, and follows it again when shown again.
    for (const bool shownAgain : {true, false}) {
        SCOPED_TRACE(shownAgain ? "left and shown again" : "left");
        frame::Choose(bench[kMode], L"Automatic");
        frame::Type(bench[kInterval], L"1");
        Click(kSwitch);
        bench.ShowPage(kDiagnostics);
        ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
        TakeWrites();
        ClickInOther(dashboard_id::kLocalMode);
        EXPECT_THAT(TakeWrites(), Each(Not(StartsWith("140 01"))));
        if (shownAgain) {
            Open(kPartialStroke, kInService);
            ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
            ClickInOther(dashboard_id::kLocalMode);
            EXPECT_THAT(TakeWrites(), Each(Not(StartsWith("140 01"))));
            ASSERT_TRUE(bench.AdvanceUntil([&] { return IsEnabled(kUploadLast); }, 2min));
        } else {
            ASSERT_TRUE(bench.AdvanceUntil([&] { return bench.device.Get("TestStatus") != kRunning; }, 2min));
            Pass(5s);
        }
        EXPECT_NE(bench.device.Get("TestStatus"), kRunning);
        ExpectTheOtherControlFreeAndSwitchTheTestOff(shownAgain);
    }
}

// Left before it has heard whether the positioner took the switch, the page may have begun a run all the same: it holds
// the positioner until that run should be over, and, shown again meanwhile, follows the run that its read finds.
TEST_F(TwoControls, ThePageLeftAfterASwitchOfWhichNoAnswerCameHoldsThePositionerThroughTheRun)
{
    constexpr int kMode = 467, kInterval = 571, kPause = 576, kSwitch = 274;
    Open(kPartialStroke, kInService);
    OpenOther();
    ShowInOther(kDashboard);
    for (const bool shownAgain : {false, true}) {
        SCOPED_TRACE(shownAgain ? "left and shown again" : "left");
        frame::Choose(bench[kMode], L"Automatic");
        frame::Type(bench[kInterval], L"1");
        frame::Type(bench[kPause], L"20.0"); // a run of 40 s
        bench.device.Inject(positioner::fault::LostAnswer(), positioner::Group(12));
        Click(kSwitch);
        ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
        bench.ShowPage(kDiagnostics);
        bench.device.ClearFaults();
        other->SelectPage(kValve); // the dashboard, which the lost connection has stopped, begins again
        ShowInOther(kDashboard);
        if (shownAgain)
            Open(kPartialStroke, kInService);
        ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
        TakeWrites();
        ClickInOther(dashboard_id::kLocalMode);
        EXPECT_THAT(TakeWrites(), Each(Not(StartsWith("140 01"))));

        ASSERT_TRUE(bench.AdvanceUntil([&] { return bench.device.Get("TestStatus") != kRunning; }, 2min));
        Pass(5s);
        ExpectTheOtherControlFreeAndSwitchTheTestOff(shownAgain);
    }
}

// A transmitter calibration holds the output at an end point while the engineer trims it. The other control lets go
// of the output as its transmitter page is shown and left, and its calibration would move the valve: neither goes out.
TEST_F(TwoControls, AnOutputHeldForItsTrimIsNotLetGoFromTheOtherControl)
{
    constexpr int kTransmitter = 2011, kOnline = 783, kLower = 784;
    constexpr int kAutomatic = 2008, kStart = 337;
    bench.device.Set("ServiceMode", kOutOfService);
    bench.ShowPage(kTransmitter);
    Click(kLower);
    ASSERT_EQ(bench.device.Get("TransmitterEndPoint"), 1);
    OpenOther();
    ShowInOther(kTransmitter);
    ShowInOther(kAutomatic);
    ClickInOther(kStart);
    EXPECT_EQ(bench.device.Get("TransmitterEndPoint"), 1);
    EXPECT_EQ(bench.device.Get("Driven"), 0);
    EXPECT_TRUE(frame::Shows(other->Page(), L"A test or a calibration runs in another view of this device."));
    EXPECT_THAT(frame::FindDefects(other->Window()), IsEmpty());

    Click(kOnline);
    ASSERT_EQ(bench.device.Get("TransmitterEndPoint"), 0);
    ClickInOther(kStart);
    EXPECT_NE(bench.device.Get("Driven"), 0);
}

// An automatic calibration runs on while the engineer looks at other pages, here or in the other control. When the
// frame lets go of the line, or moves the DTM, it is stopped all the same, once, and its page tells on return that no
// answer to its stops was heard. Nothing more is heard of that run: the other control may act before the page is shown.
TEST_F(TwoControls, ACalibrationWhosePageIsNotShownIsStoppedAtTheEndOfTheLine)
{
    constexpr int kAutomatic = 2008, kStart = 337, kOk = 342, kMenu = 2098;
    const std::vector<Matcher<std::string>> stops{MatchesRegex("250 03..1E02"), MatchesRegex("250 03..1F02"),
                                                  MatchesRegex("250 03..2002")};
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "a move" : "the end of the line");
        bench.device.Set("ServiceMode", kOutOfService);
        bench.ShowPage(kAutomatic);
        Pass(2s);
        Click(kStart);
        ASSERT_NE(bench.device.Get("Driven"), 0);
        bench.ShowPage(kMenu);
        OpenOther();
        ShowInOther(kDashboard);
        TakeWrites();
        moved ? bench.dtm.MoveTo(L"9") : bench.dtm.Disconnect();
        bench.Settle();
        EXPECT_EQ(bench.device.Get("Driven"), 0);
        std::vector<std::string> writes = TakeWrites();
        std::erase_if(writes, [](const std::string& write) { return !write.starts_with("250 03"); });
        EXPECT_THAT(writes, UnorderedElementsAreArray(stops));
        if (!moved)
            bench.dtm.Connect(bench.channel.Get());
        // After a move the dashboard offers a mode once it has read the new positioner's.
        EXPECT_TRUE(bench.AdvanceUntil([&] { return IsWindowEnabled(InOther(dashboard_id::kLocalMode)); }, 10s));
        TakeWrites();
        ClickInOther(dashboard_id::kLocalMode);
        EXPECT_THAT(TakeWrites(), Contains("140 01"));
        ClickInOther(dashboard_id::kAutomaticMode);
        bench.ShowPage(kAutomatic);
        EXPECT_TRUE(frame::Shows(bench.GetView().Page(), L"THE CALIBRATION MAY STILL BE RUNNING."));
        Click(kOk);
        other.reset();
    }
}

// The automatic calibration asks to take the positioner out of service and, at its end, to put it back. The header of
// the other control shows the mode that the positioner has confirmed, though no page there reads it.
TEST_F(TwoControls, TheOtherControlShowsTheServiceModeThatACalibrationHasSet)
{
    constexpr int kAutomatic = 2008, kYes = 496;
    bench.device.Set("ServiceMode", kInService);
    bench.ShowPage(kAutomatic);
    OpenOther();
    ShowInOther(kValve);
    ASSERT_EQ(frame::TextOf(InOther(header_id::kService)), L"SRV");
    Click(kYes);
    ASSERT_EQ(bench.device.Get("ServiceMode"), kOutOfService);
    Pass(2s);
    EXPECT_EQ(frame::TextOf(InOther(header_id::kService)), L"OOS");
}

// The headers show the modes of the positioner that answers. What the old address brings after a move is the last
// positioner's, whichever control asked for it: no header shows it, and once the connection there has closed, none
// shows a mode until one is read at the new address.
TEST_F(TwoControls, NoHeaderShowsTheModesThatTheOldAddressBringsAfterAMove)
{
    const auto read = [&] {
        EXPECT_TRUE(bench.dtm.Ask(&IDTMParameterAccess::ExecuteCommand, kOnline, ToNumber(ViewCommand::BulkRequest),
                                  L"<BulkUpDownLoadRequest frameId='5' dataId='" +
                                      std::to_wstring(ToNumber(Group::Dashboard)) + L"' data=''/>"));
    };
    const auto headers = [&] {
        return std::vector{ModesIn([&](int id) { return bench[id]; }), ModesIn([&](int id) { return InOther(id); })};
    };
    positioner::Positioner newcomer;
    newcomer.Set("DeviceId", 0x054321);
    newcomer.Set("StatusBits", 0x22); // in service, by the DTM
    bench.channel->PlaceDevice(0);
    bench.channel->AddDevice(9, newcomer);
    bench.device.Set("StatusBits", 0x11); // limp-home, out of service, local
    bench.ShowPage(kValve);
    OpenOther();
    ShowInOther(kValve);
    read();
    Pass(2s);
    ASSERT_THAT(headers(), Each(Eq(L"F M LO OOS")));

    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), serve(); },
                        positioner::Group(ToNumber(Group::Dashboard)), {.times = 1});
    read();
    Pass(2s);
    EXPECT_THAT(headers(), Each(Eq(L" ")));

    read();
    Pass(2s);
    EXPECT_THAT(headers(), Each(Eq(L"DTM SRV")));
    bench.channel->RemoveDevice(9);
}

// Nor does a page that reads the modes itself note them from the old address: the dashboard whose poll the old address
// answers as the frame moves the DTM shows none while the new address gives none.
TEST_F(TwoControls, APageNotesNoModeThatTheOldAddressBringsAfterAMove)
{
    const auto header = [&] { return ModesIn([&](int id) { return bench[id]; }); };
    positioner::Positioner other; // of another type, which the DTM does not speak with
    other.Set("DeviceType", 210);
    bench.channel->PlaceDevice(0);
    bench.channel->AddDevice(9, other);
    bench.device.Set("StatusBits", 0x11); // limp-home, out of service, local
    bench.ShowPage(kDashboard);
    Pass(2s);
    ASSERT_EQ(header(), L"F M LO OOS");

    bench.channel->TakeTraffic();
    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), serve(); },
                        positioner::Group(ToNumber(Group::Dashboard)), {.times = 1});
    ASSERT_TRUE(bench.AdvanceUntil(
        [&] { return std::ranges::count(bench.channel->TrafficByAddress(), std::string("0 disconnect")) != 0; }));
    Pass(2s);
    EXPECT_EQ(header(), L" ");
    bench.channel->RemoveDevice(9);
}

// The channel may abort the connection at the old address while the read that the frame's move came in is under way:
// the read ends there as failed, the connection there is let go, and the page notes nothing of it.
TEST_F(TwoControls, AReadThatTheChannelAbortsAsTheFrameMovesTheDtmEndsAtTheOldAddress)
{
    const auto header = [&] { return ModesIn([&](int id) { return bench[id]; }); };
    positioner::Positioner other; // of another type, which the DTM does not speak with
    other.Set("DeviceType", 210);
    bench.channel->PlaceDevice(0);
    bench.channel->AddDevice(9, other);
    bench.device.Set("StatusBits", 0x11); // limp-home, out of service, local
    bench.ShowPage(kDashboard);
    Pass(2s);
    ASSERT_EQ(header(), L"F M LO OOS");

    bench.channel->TakeTraffic();
    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), positioner::fault::Abort()(serve); },
                        positioner::Group(ToNumber(Group::Dashboard)), {.times = 1});
    ASSERT_TRUE(bench.AdvanceUntil(
        [&] { return std::ranges::count(bench.channel->TrafficByAddress(), std::string("0 disconnect")) != 0; }, 30s));
    EXPECT_FALSE(bench.channel->IsConnected(0));
    Pass(2s);
    EXPECT_EQ(header(), L" ");
    bench.channel->RemoveDevice(9);
}

// So when a test runs: its stop still goes out at the old address, on a connection made there again, before the close.
TEST_F(TwoControls, AStatusReadThatTheChannelAbortsAsTheFrameMovesTheDtmLeavesTheStopAtTheOldAddress)
{
    constexpr int kTestStatus = 13; // group
    positioner::Positioner newcomer;
    newcomer.Set("DeviceId", 0x054321);
    bench.channel->PlaceDevice(0);
    bench.channel->AddDevice(9, newcomer);
    Open(kMultiStep);
    ApplyAndStart();
    ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);

    bench.channel->TakeTraffic();
    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), positioner::fault::Abort()(serve); },
                        positioner::Group(kTestStatus), {.times = 1});
    ASSERT_TRUE(bench.AdvanceUntil(
        [&] { return std::ranges::count(bench.channel->TrafficByAddress(), std::string("0 disconnect")) != 0; }, 30s));
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
    EXPECT_THAT(bench.channel->TrafficByAddress(), Contains(MatchesRegex("0 250 03..0D02.*")));
    bench.channel->RemoveDevice(9);
}

// Leaving the page of a test aborts it, and the other control may act again at once.
TEST_F(TwoControls, TheOtherControlMayActOnceThePageOfATestIsLeft)
{
    using namespace dashboard_id;
    Open(kMultiStep);
    OpenOther();
    ShowInOther(kDashboard);
    ApplyAndStart();
    bench.ShowPage(kDiagnostics);
    ASSERT_EQ(bench.device.Get("TestStatus"), kAborted);
    TakeWrites();
    ClickInOther(kLocalMode);
    EXPECT_THAT(TakeWrites(), Contains("140 01"));
}

// Both controls hear of the end of the line, and the other one is on a page of the same test: the abort goes out once,
// from the control whose test runs.
TEST_F(TwoControls, AtTheEndOfTheLineOnlyTheControlThatRunsATestAbortsIt)
{
    Open(kMultiStep);
    OpenOther();
    ShowInOther(kMultiStep.view);
    ApplyAndStart();
    ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
    TakeWrites();
    bench.dtm.Disconnect();
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
    EXPECT_THAT(TakeWrites(), ElementsAre(MatchesRegex("250 03..0D02.*")));
}

// The frame may close a control while the stops that the end of the line or a move has brought about are under way,
// here just before the answer to the first of them reaches the DTM: they all go out, each once, and the frame's call
// ends.
TEST_F(TwoControls, TheStopsAtTheEndOfTheLineGoOutThoughAControlClosesMeanwhile)
{
    constexpr int kAutomatic = 2008, kStart = 337, kOk = 342, kMenu = 2098;
    const auto calibrate = [&] {
        bench.device.Set("ServiceMode", kOutOfService);
        bench.ShowPage(kAutomatic);
        Pass(2s);
        if (IsEnabled(kOk)) // what the page tells of the last run
            Click(kOk);
        Click(kStart);
        bench.ShowPage(kMenu);
    };
    const auto test = [&] {
        Open(kMultiStep);
        ApplyAndStart();
    };
    const std::vector<Matcher<std::string>> calibrationStops{MatchesRegex("250 03..1E02"), MatchesRegex("250 03..1F02"),
                                                             MatchesRegex("250 03..2002")};
    const struct {
        const char* what;
        std::function<void()> start;
        bool closesItsOwn; // else the other control closes
        bool moved;        // else the line ends
        std::vector<Matcher<std::string>> stops;
    } cases[] = {
        {"a test's abort", test, false, false, {MatchesRegex("250 03..0D02.*")}},
        {"a left calibration's stops", calibrate, false, false, calibrationStops},
        {"a left calibration's stops, its own control closing", calibrate, true, false, calibrationStops},
        {"a left calibration's stops at a move, its own control closing", calibrate, true, true, calibrationStops},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        each.start();
        ASSERT_NE(bench.device.Get("Driven"), 0);
        OpenOther();
        TakeWrites();
        bool closed = false;
        bench.channel->tamper = [&](std::wstring&) {
            if (closed || !bench.channel->Requests().back().Text().starts_with("250 03"))
                return;
            closed = true;
            if (each.closesItsOwn) {
                EXPECT_TRUE(bench.CloseView());
            } else {
                other.reset();
            }
        };
        each.moved ? bench.dtm.MoveTo(L"9") : bench.dtm.Disconnect();
        bench.Settle();
        bench.channel->tamper = nullptr;
        EXPECT_TRUE(closed);
        EXPECT_EQ(bench.device.Get("Driven"), 0);
        std::vector<std::string> writes = TakeWrites();
        std::erase_if(writes, [](const std::string& write) { return !write.starts_with("250 03"); });
        EXPECT_THAT(writes, UnorderedElementsAreArray(each.stops));

        other.reset();
        if (!each.moved)
            bench.dtm.Connect(bench.channel.Get());
    }
}

} // namespace
