#include "tests/system/pages/ValveTestBench.h"
#include "tools/frame/ui/Inspection.h"

#include <cmath>

namespace {

using namespace std::chrono_literals;
using namespace testing;
namespace fault = positioner::fault;

enum : int {
    kList = 243,
    kSwitch = 274,
    kMode = 467,
    kUploadLast = 470,
    kDefault = 565,
    kUpload = 568,
    kStartStop = 569,
    kInterval = 571
};

constexpr positioner::Subject kSettings = positioner::Group(12);
// The writes of the test control group that start and stop the test, as the line carries them.
constexpr char kStartWrite[] = "250 03..0D0104..";
constexpr char kStopWrite[] = "250 03..0D0204..";

using PartialStrokeTest = ValveTestBench;

TEST_F(PartialStrokeTest, AManualTestRunsInServiceAndShowsItsT63)
{
    Open(kPartialStroke, kInService);
    EXPECT_THAT(Lines(kList), ElementsAre(L"No Auto PST In Progress."));
    Click(kDefault);
    ApplyAndStart();
    EXPECT_EQ(bench.device.Get("PstSetpointChange"), -300);
    PassUntilTheTestEnds();
    EXPECT_EQ(Lamps(), "OK");

    // An upload that fails is repeated from its beginning.
    bench.device.Inject(fault::ResponseCode(32), kPositions, {.after = 2, .times = 1});
    Click(kUpload);
    EXPECT_EQ(Text(page.status), L"Upload Finished");
    EXPECT_THAT(Text(page.chart), HasSubstr(L"Input Setpoint: 5 points\nOutput Position: 100 points\nt63 = 2.0"));
    EXPECT_THAT(Save(), HasSubstr("\t3\t2")); // far down at three seconds
    EXPECT_TRUE(bench.CloseView());
}

// The position is needed only to draw the course, which then begins where the valve stood at the start.
TEST_F(PartialStrokeTest, APositionThatIsNoNumberCostsOnlyTheDrawingBeforeTheTest)
{
    bench.device.Set("PstPosition", std::nan(""));
    Open(kPartialStroke, kInService);
    Click(kDefault);
    ApplyAndStart();
    EXPECT_THAT(Text(page.chart), Not(HasSubstr(L"nan")));
    PassUntilTheTestEnds();
    EXPECT_EQ(Lamps(), "OK");
    Click(kUpload);
    EXPECT_THAT(Text(page.chart), HasSubstr(L"Input Setpoint: 5 points\nOutput Position: 100 points"));
    EXPECT_THAT(Text(page.chart), Not(HasSubstr(L"nan")));
    EXPECT_TRUE(bench.CloseView());
}

TEST_F(PartialStrokeTest, AStuckValveIsNotOk)
{
    Open(kPartialStroke, kInService);
    bench.device.Set("StictionPercent", 200);
    ApplyAndStart();
    PassUntilTheTestEnds();
    EXPECT_EQ(Lamps(), "aborted");
    EXPECT_TRUE(bench.CloseView());
}

TEST_F(PartialStrokeTest, AGarbledStatusIsAskedForAgainAndTheTestKeepsItsVerdict)
{
    Open(kPartialStroke, kInService);
    Click(kDefault);
    ApplyAndStart();
    bench.device.Inject(fault::GarbledAnswer(), kTestControl, {.times = 1});
    PassUntilTheTestEnds();
    EXPECT_EQ(Lamps(), "OK");
    EXPECT_TRUE(bench.CloseView());
}

// The page plans when to look, but only the positioner knows when its test has ended.
TEST_F(PartialStrokeTest, ATestThatOutlastsItsPlanIsFollowedToItsEnd)
{
    Open(kPartialStroke, kInService);
    Click(kDefault);
    Click(page.apply);
    bench.device.Set("PstMaxWaitingTime", 4 * bench.device.Get("PstMaxWaitingTime"));
    Click(page.start);
    PassUntilTheTestEnds();
    EXPECT_EQ(bench.device.Get("TestCommand"), 0);
    EXPECT_EQ(Lamps(), "OK");
    EXPECT_TRUE(bench.CloseView());
}

TEST_F(PartialStrokeTest, AFailedStartIsRepeatedThreeTimesAndThenWithdrawn)
{
    Open(kPartialStroke, kInService);
    Click(page.apply);
    bench.device.Inject(fault::ResponseCode(32), kTestControl, {.times = 4});
    bench.channel->TakeTraffic();
    Click(page.start);
    Pass(10s);
    const std::vector<std::string> traffic = bench.channel->TakeTraffic();
    EXPECT_THAT(traffic, Contains(MatchesRegex(kStartWrite)).Times(4));
    EXPECT_THAT(traffic, Contains(MatchesRegex(kStopWrite)).Times(1));
    EXPECT_THAT(Text(page.status), StartsWith(L"The test could not be started."));

    // The start arrives, but its answer doesn't, and the abort is refused: the valve moves in service.
    bench.device.Inject(fault::GarbledAnswer(), kTestControl, {.times = 1});
    bench.device.Inject(fault::ResponseCode(32), kTestControl);
    Click(page.start);
    EXPECT_EQ(bench.device.Get("TestStatus"), kRunning);
    EXPECT_THAT(Text(page.status), StartsWith(L"The test could not be started, but may be running."));
    bench.device.ClearFaults();
    EXPECT_TRUE(bench.CloseView());
}

// The positioner confirms the start with a response code that only warns: the test runs, and is not begun again.
TEST_F(PartialStrokeTest, AStartThatTheDeviceConfirmsWithAWarningIsSentOnce)
{
    Open(kPartialStroke, kInService);
    Click(page.apply);
    bench.device.Inject(fault::Warning(positioner::kUpdateFailure), kTestControl, {.times = 1});
    bench.channel->TakeTraffic();
    Click(page.start);
    EXPECT_EQ(bench.device.Get("TestStatus"), kRunning);
    EXPECT_THAT(bench.channel->TakeTraffic(), Contains(MatchesRegex(kStartWrite)).Times(1));
    PassUntilTheTestEnds();
    EXPECT_THAT(bench.channel->TakeTraffic(), Not(Contains(MatchesRegex(kStartWrite))));
    EXPECT_EQ(Lamps(), "OK");
    EXPECT_TRUE(bench.CloseView());
}

// The positioner has taken the start, but nothing confirms it: its bytes are spoilt or lost, or the channel hands on a
// document that can't be read. A second start would begin the stroke anew.
TEST_F(PartialStrokeTest, AStartWhoseConfirmationIsSpoiltIsWithdrawnAndNotSentAgain)
{
    Open(kPartialStroke, kInService);
    Click(page.apply);
    const auto spoilBytes = [this](const positioner::Fault& spoilt) {
        return [this, spoilt] { bench.device.Inject(spoilt, kTestControl, {.times = 1}); };
    };
    // The document that carries the positioner's confirmation of the test control group ends before its status.
    const auto cutDocument = [this] {
        bench.channel->tamper = [armed = true](std::wstring& document) mutable {
            constexpr std::wstring_view kAnswer = L"byteArray='04"; // then the sequence, and the group
            const std::size_t data = document.find(kAnswer);
            if (armed && data != std::wstring::npos && document.compare(data + kAnswer.size() + 2, 2, L"0D") == 0) {
                document.resize(document.find(L"<Status"));
                armed = false;
            }
        };
    };
    // The start's answer is lost, and so is the line: before the abort goes out on a new one, the document that
    // names the device can't be read. The abort has not been sent, and must be sent again.
    const auto cutDeviceCheck = [this] {
        bench.device.Inject(fault::LostAnswer(), kTestControl, {.times = 1});
        bench.channel->tamper = [armed = true](std::wstring& document) mutable {
            if (armed && document.find(L"commandNumber='0'") != std::wstring::npos) {
                document.resize(document.find(L"<Status"));
                armed = false;
            }
        };
    };
    const std::function<void()> spoils[] = {
        spoilBytes(fault::GarbledAnswer()), spoilBytes(fault::ShortAnswer()), spoilBytes(fault::LostAnswer()),
        cutDocument, cutDeviceCheck,
        // beside a response code that only warns: the positioner has carried it out
        spoilBytes(fault::Warning(positioner::kUpdateFailure, fault::ShortAnswer())),
        spoilBytes(fault::Warning(positioner::kUpdateFailure, fault::GarbledAnswer()))};
    for (const std::function<void()>& spoil : spoils) {
        spoil();
        bench.channel->TakeTraffic();
        Click(page.start);
        Pass(10s);
        const std::vector<std::string> traffic = bench.channel->TakeTraffic();
        EXPECT_THAT(traffic, Contains(MatchesRegex(kStartWrite)).Times(1));
        EXPECT_THAT(traffic, Contains(MatchesRegex(kStopWrite)).Times(1));
        EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
        EXPECT_THAT(Text(page.status), StartsWith(L"The test could not be started."));
    }
    EXPECT_TRUE(bench.CloseView());
}

TEST_F(PartialStrokeTest, TheAutomaticTestOutlastsThePageAndItsLastRunCanBeUploaded)
{
    Open(kPartialStroke, kInService);
    EXPECT_FALSE(IsWindowVisible(bench[kSwitch]) || IsEnabled(kInterval));
    frame::Choose(bench[kMode], L"Automatic");
    EXPECT_FALSE(IsEnabled(page.apply));
    frame::Type(bench[kInterval], L"1");
    // A press that begins or ends beside the switch moves no valve.
    SendMessageW(bench[kSwitch], WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    frame::Drag(bench[kSwitch], {5, 5}, {500, 5});
    bench.Settle();
    EXPECT_EQ(Text(kSwitch), L"off");
    Click(kSwitch);
    EXPECT_EQ(bench.device.Get("PstMode"), 1);
    EXPECT_EQ(Text(kStartStop), L"Abort");
    const std::vector<std::wstring> listed = Lines(kList);
    EXPECT_THAT(listed, IsSupersetOf({L"Time Interval [h] = 1.00", L"Pause time[ms] = 1000.00"}));
    const auto started = std::ranges::find(listed, L"Auto Test Started : ");
    ASSERT_NE(started, listed.end());
    EXPECT_THAT(*std::next(started), SizeIs(20)) << "the local time, without the year";
    EXPECT_FALSE(IsEnabled(kUploadLast));
    Pass(6s);
    EXPECT_TRUE(IsEnabled(kUploadLast));

    // The next run starts from another position than the one that the page finds later.
    bench.ShowPage(kDiagnostics);
    bench.device.Set("LoopPercent", 80.2);
    bench.device.Advance(61min);
    bench.device.Set("LoopPercent", 30);
    bench.device.Advance(1min);
    Open(kPartialStroke, kInService);
    Pass(2s);
    EXPECT_THAT(Lines(kList), IsSupersetOf({L"Set Point Change = -10", L"Pause time [ms] = 1000", L"PST Type = step"}));
    Click(kUploadLast);
    EXPECT_THAT(Text(page.chart), HasSubstr(L"Position [%]: 69 to 81\n"));
    EXPECT_THAT(Lines(kList), Contains(L"Upload Finished"));
    EXPECT_FALSE(IsEnabled(kUploadLast));
    Pass(10s);
    EXPECT_TRUE(IsEnabled(kUploadLast));

    // A stop that fails must not look like one.
    bench.device.Inject(fault::ResponseCode(32), kSettings, {.times = 4});
    Click(kStartStop);
    EXPECT_NE(Text(page.status), L"");
    EXPECT_EQ(Text(kStartStop), L"Abort");

    Click(kStartStop);
    EXPECT_EQ(bench.device.Get("PstMode"), 0);
    EXPECT_THAT(Lines(kList), ElementsAre(L"No Auto PST In Progress."));
    EXPECT_TRUE(IsEnabled(page.apply));
}

// The positioner keeps the positions and the results of its last test, whichever kind it was: a test of another kind
// that ran after the automatic one is not drawn as its result.
TEST_F(PartialStrokeTest, UploadLastDrawsNoTestOfAnotherKind)
{
    const auto goInto = [&](int serviceMode) {
        bench.device.Set("ServiceMode", serviceMode);
        bench.ShowPage(kDiagnostics);
        Pass(9s); // which polls the mode
    };
    Open(kPartialStroke, kInService);
    frame::Choose(bench[kMode], L"Automatic");
    frame::Type(bench[kInterval], L"1");
    Click(kSwitch);
    Pass(6s);
    ASSERT_TRUE(IsEnabled(kUploadLast));

    goInto(kOutOfService);
    Open(kRamp, kOutOfService);
    ApplyAndStart();
    PassUntilTheTestEnds();
    ASSERT_EQ(Lamps(), "OK");

    goInto(kInService);
    Open(kPartialStroke, kInService);
    ASSERT_TRUE(IsEnabled(kUploadLast));
    Click(kUploadLast);
    EXPECT_THAT(Text(page.chart), Not(HasSubstr(L"Output Position")));
    EXPECT_THAT(Text(page.status), HasSubstr(L"another kind"));
    EXPECT_THAT(frame::FindDefects(bench.GetView().Window()), IsEmpty());
    EXPECT_TRUE(IsEnabled(kUploadLast));

    bench.device.Advance(61min); // the next automatic run
    Click(kUploadLast);
    EXPECT_THAT(Text(page.chart), HasSubstr(L"Output Position"));
}

// Switching the automatic test on starts a run. A read of the settings that fails after their write must not have them
// written again: the positioner would take the mode for a second switch, and stroke the valve once more.
TEST_F(PartialStrokeTest, ASettingsReadThatFailsAfterTheSwitchDoesNotSwitchAgain)
{
    Open(kPartialStroke, kInService);
    frame::Choose(bench[kMode], L"Automatic");
    frame::Type(bench[kInterval], L"1");
    bench.device.Inject(fault::GarbledAnswer(), kSettings, {.after = 1, .times = 1});
    bench.channel->TakeTraffic();
    Click(kSwitch);
    EXPECT_THAT(bench.channel->TakeTraffic(), Contains(MatchesRegex("250 03..0C.*")).Times(1));
    EXPECT_EQ(Text(kStartStop), L"Abort");

    std::string statuses; // of the positioner's test, every half second
    for (int i = 0; i < 30; ++i) {
        bench.device.Advance(500ms);
        statuses += std::to_string(static_cast<int>(bench.device.Get("TestStatus")));
    }
    EXPECT_THAT(statuses, MatchesRegex("3*1*")); // one run, which has finished
    EXPECT_TRUE(bench.CloseView());
}

// The automatic test goes on by the positioner's clock after the end of the line, and no status read can tell the page
// when its run has ended: the page stops asking.
TEST_F(PartialStrokeTest, TheEndOfTheLineEndsThePollForTheEndOfAnAutomaticRun)
{
    Open(kPartialStroke, kInService);
    frame::Choose(bench[kMode], L"Automatic");
    frame::Type(bench[kInterval], L"1");
    Click(kSwitch);
    ASSERT_EQ(Text(kStartStop), L"Abort");
    bench.dtm.Disconnect();
    Pass(10s);
    EXPECT_EQ(Text(page.status), L"");
    EXPECT_EQ(bench.device.Get("PstMode"), 1);
    EXPECT_THAT(frame::FindDefects(bench.GetView().Window()), IsEmpty());
    EXPECT_TRUE(bench.CloseView());
}

TEST_F(PartialStrokeTest, NoAutomaticTestOutOfService)
{
    Open(kPartialStroke, kOutOfService);
    frame::Choose(bench[kMode], L"Automatic");
    Click(kStartStop);
    EXPECT_TRUE(FrameShowed(L"Device Out of Service, no auto PST possible"));
    EXPECT_EQ(bench.device.Get("PstMode"), 0);
}

// Only 240 and 241 tell whether the positioner is in service. While the page knows neither of the one that answers,
// the switch does nothing: the mode that it last knew was the positioner's of the last line.
TEST_F(PartialStrokeTest, NoAutomaticTestWhileTheServiceModeIsUnknown)
{
    Open(kPartialStroke, kInService);
    bench.device.Set("ServiceMode", 7);
    bench.dtm.Disconnect();
    bench.dtm.Connect(bench.channel.Get());
    Pass(3s);
    frame::Choose(bench[kMode], L"Automatic");
    frame::Type(bench[kInterval], L"1");
    Click(kSwitch);
    EXPECT_EQ(bench.device.Get("PstMode"), 0);
    EXPECT_FALSE(FrameShowed(L"Device Out of Service, no auto PST possible"));
    EXPECT_EQ(Text(kSwitch), L"off");
}

} // namespace
