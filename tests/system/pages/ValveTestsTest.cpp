#include "common/Param.h"
#include "common/ToNumber.h"
#include "common/ViewCommand.h"
#include "gui/views/common/HeaderIds.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "tests/system/pages/ValveTestBench.h"
#include "tools/frame/ui/Inspection.h"
#include "tools/frame/View.h"

#include <functional>

namespace {

using namespace std::chrono_literals;
using namespace testing;
namespace fault = positioner::fault;

using ValveTestsTest = ValveTestBench;

TEST_F(ValveTestsTest, TheMultiStepTestRunsFromApplyToItsCurveAndResults)
{
    constexpr int kStepSize = 520, kCycles = 215, kVariable = 528, kList = 243;
    Open(kMultiStep);
    EXPECT_FALSE(IsEnabled(page.start));
    frame::Type(bench[kStepSize], L"12.5");
    frame::Type(bench[kCycles], L"2");
    Click(page.apply);
    EXPECT_EQ(bench.device.Get("MultiStepAmplitude"), 125);
    EXPECT_EQ(Text(page.chart),
              L"Multi Step Test\nTime [s]: -2 to 12\nPosition [%]: 25 to 75\nInput Setpoint: 10 points\n");

    Click(page.start);
    EXPECT_EQ(Lamps(), "running");
    EXPECT_FALSE(IsEnabled(kCycles) || IsEnabled(page.apply) || IsEnabled(page.save));
    Pass(4s);
    EXPECT_NEAR(bench.device.Get("PositionPercent"), 62.5, 0.5);
    PassUntilTheTestEnds();
    EXPECT_EQ(Lamps(), "OK");
    EXPECT_EQ(Text(page.status), L"Upload Finished");
    EXPECT_THAT(Text(page.chart), EndsWith(L"Output Position: 80 points\n"));
    EXPECT_FALSE(IsEnabled(page.start));

    frame::Choose(bench[kVariable], L"t63");
    EXPECT_THAT(Lines(kList), ElementsAre(L"t63 [s]: ", StartsWith(L"1  -  0.4"), _, _, StartsWith(L"4  -  0.4")));
    const int lineHeight = static_cast<int>(SendMessageW(bench[kList], LB_GETITEMHEIGHT, 0, 0));
    frame::DoubleClick(bench[kList], {10, 2 * lineHeight + 2});
    EXPECT_THAT(Text(page.chart), EndsWith(L"Step start: 2 points\nt63 [s]: 2 points\n"));
    EXPECT_THAT(Save(), ContainsRegex("\n0\t50\t2\t49.8\t4\t0\t4.4\\d\t0\r"));
    EXPECT_TRUE(bench.CloseView());
}

TEST_F(ValveTestsTest, ApplyLeavesASettingThatWasNotTouchedAsThePositionerHasIt)
{
    constexpr int kStepSize = 520, kStepLength = 212;
    bench.device.Set("MultiStepLength", 2250);
    Open(kMultiStep);
    EXPECT_EQ(Text(kStepLength), L"2.3");
    frame::Type(bench[kStepSize], L"12.5");
    Click(page.apply);
    EXPECT_EQ(bench.device.Get("MultiStepAmplitude"), 125);
    EXPECT_EQ(bench.device.Get("MultiStepLength"), 2250);

    frame::Type(bench[kStepLength], L"2.4");
    Click(page.apply);
    EXPECT_EQ(bench.device.Get("MultiStepLength"), 2400);
}

// After an Apply that the positioner refused, a setting typed back to what it was, or reset by Default, is what the
// next Apply writes: not the value of the refused one.
TEST_F(ValveTestsTest, ApplyWritesWhatIsShownAfterARefusedApply)
{
    constexpr int kStepLength = 212, kDefault = 467;
    for (const bool byDefault : {false, true}) {
        bench.device.Set("MultiStepLength", 2000);
        Open(kMultiStep);
        frame::Type(bench[kStepLength], L"3.0");
        bench.device.Inject(fault::ResponseCode(16), positioner::Group(10), {.times = 1});
        Click(page.apply);
        EXPECT_NE(Text(page.status), L"");
        byDefault ? Click(kDefault) : frame::Type(bench[kStepLength], L"2.0");
        EXPECT_EQ(Text(kStepLength), L"2.0");
        Click(page.apply);
        EXPECT_EQ(Text(page.status), L"");
        EXPECT_EQ(bench.device.Get("MultiStepLength"), 2000) << (byDefault ? "Default" : "typed back");
        ASSERT_TRUE(bench.CloseView());
    }
}

// A drop-down list that has no entry for the positioner's code shows none, not the code that it showed before, and
// Apply writes nothing until the user chooses an entry.
TEST_F(ValveTestsTest, AListShowsNoEntryForACodeThatNoneHasAndApplyWaitsForAChoice)
{
    constexpr int kSwitch = 274; // of the automatic partial stroke test
    const struct {
        Page page;
        int list;
        const char* variable;
        int known, unknown;
        const wchar_t* chosen;
        int chosenCode;
        const char* settingsWrite;
    } cases[] = {
        {kRamp, 466, "RampType", 1, 3, L"round trip", 2, "250 03..09.*"},
        {kPartialStroke, 466, "PstType", 1, 3, L"Ramp", 2, "250 03..0C.*"},
        {kPartialStroke, 467, "PstMode", 0, 2, L"Manual", 0, "250 03..0C.*"},
    };
    for (const auto& [tested, list, variable, known, unknown, chosen, chosenCode, settingsWrite] : cases) {
        SCOPED_TRACE(variable);
        bench.device.Set(variable, known);
        Open(tested);
        ASSERT_NE(Text(list), L"");
        bench.ShowPage(kDiagnostics);
        bench.device.Set(variable, unknown);
        Open(tested);
        EXPECT_EQ(Text(list), L"");
        if (tested.view == kPartialStroke.view) {
            EXPECT_FALSE(IsWindowVisible(bench[kSwitch]));
        }

        bench.channel->TakeTraffic();
        Click(page.apply);
        EXPECT_THAT(bench.channel->TakeTraffic(), Not(Contains(MatchesRegex(settingsWrite))));
        EXPECT_EQ(bench.device.Get(variable), unknown);
        EXPECT_THAT(Text(page.status), HasSubstr(L"none of the entries"));

        frame::Choose(bench[list], chosen);
        Click(page.apply);
        EXPECT_EQ(Text(page.status), L"");
        EXPECT_EQ(bench.device.Get(variable), chosenCode);
        ASSERT_TRUE(bench.CloseView());
    }
}

TEST_F(ValveTestsTest, TheSmallStepTestIgnoresSurplusPositionsAndRepeatsItsResultsUpload)
{
    constexpr int kStepSize = 921, kSteps = 925, kCycles = 924, kVariable = 904, kList = 905;
    Open(kSmallStep);
    frame::Type(bench[kStepSize], L"0");
    frame::Type(bench[kSteps], L"1");
    frame::Type(bench[kCycles], L"1");
    ApplyAndStart();
    EXPECT_EQ(Text(kStepSize), L"0.1");

    bench.device.Advance(1min);
    bench.device.SetArrayData(211, positioner::Bytes(1000, 0x10));
    positioner::Bytes results;
    for (int value = 1; value <= 15; ++value)
        positioner::AppendWord(results, value);
    bench.device.SetArrayData(210, results);
    bench.device.Inject(fault::ResponseCode(32), kResults, {.after = 1, .times = 1});
    PassUntilTheTestEnds();
    EXPECT_THAT(Text(page.chart), EndsWith(L"Output Position: 120 points\n"));
    frame::Choose(bench[kVariable], L"Settling Time");
    EXPECT_THAT(Lines(kList), ElementsAre(L"Settling time [s]: ", L"1  -  0.05", L"2  -  0.10"));
}

// The chart draws all the positions that the positioner has recorded of the planned course, also where they fill more
// frames than the frame formula counts.
TEST_F(ValveTestsTest, DrawsEveryPlannedPositionThatThePositionerSent)
{
    const struct {
        Page page;
        std::vector<std::pair<int, const wchar_t*>> typed;
        const wchar_t* positions;
    } cases[] = {
        {kMultiStep, {{212, L"2.3"}, {215, L"1"}}, L"Output Position: 46 points\n"}, // 4.6 s in 3 frames of 1.15 s
        {kRamp, {{545, L"8.0"}, {554, L"1.2"}}, L"Output Position: 92 points\n"},    // one way, 9.2 s in 7 frames
    };
    for (const auto& [tested, typed, positions] : cases) {
        SCOPED_TRACE(tested.view);
        Open(tested);
        for (const auto& [id, text] : typed)
            frame::Type(bench[id], text);
        ApplyAndStart();
        PassUntilTheTestEnds();
        EXPECT_THAT(Text(page.chart), EndsWith(positions));
        ASSERT_TRUE(bench.CloseView());
    }
}

// The chart shows what the positioner has made of the settings, even a test of more milliseconds than an int holds. The
// positioner records no more than about 270 s of it: such a test is refused as the settings typed for it would be.
TEST_F(ValveTestsTest, ATestThatThePositionerMakesLongerThanItRecordsIsPlannedSoAndNotStarted)
{
    Open(kSmallStep);
    bench.device.With([](positioner::Device& device) {
        device.OnWrite(positioner::Group(11), [&device] {
            device.Set("SmallStepLength", 65535);
            device.Set("SmallStepCount", 255);
            device.Set("SmallStepCycles", 255);
        });
    });
    Click(page.apply);
    EXPECT_EQ(Text(page.status), L"");
    // 2 × 256 × 255 steps of 65.535 s after the pre-test time of 4 s, and a step's room at either end
    EXPECT_THAT(Text(page.chart), HasSubstr(L"Time [s]: -65.535 to 8.55632e+06\n"));
    EXPECT_TRUE(FrameShowed(L"greater than 270 seconds"));
    EXPECT_FALSE(IsEnabled(page.start));
    ASSERT_TRUE(bench.CloseView());

    // 2 × 15 s × 10 cycles where 9 were applied: 300 s
    constexpr int kStepLength = 212;
    Open(kMultiStep);
    bench.device.With([](positioner::Device& device) {
        device.OnWrite(positioner::Group(10), [&device] { device.Set("MultiStepCycles", 10); });
    });
    frame::Type(bench[kStepLength], L"15");
    frame::Type(bench[215], L"9");
    const std::size_t told = bench.dtm.Frame().Count(L"UserDialog");
    Click(page.apply);
    EXPECT_EQ(bench.device.Get("MultiStepCycles"), 10);
    EXPECT_EQ(bench.dtm.Frame().Count(L"UserDialog"), told + 1);
    EXPECT_FALSE(IsEnabled(page.start));
}

TEST_F(ValveTestsTest, TheRampTestRunsAndItsCurvesSurviveSaveClearAndLoad)
{
    constexpr int kType = 466, kBreakPoint2 = 541;
    Open(kRamp);
    EXPECT_FALSE(IsEnabled(kBreakPoint2));
    frame::Choose(bench[kType], L"round trip");
    EXPECT_TRUE(IsEnabled(kBreakPoint2));
    ApplyAndStart();
    Pass(26s);
    EXPECT_NEAR(bench.device.Get("PositionPercent"), 30, 0.5);
    PassUntilTheTestEnds();
    const std::wstring curves = L"Input Setpoint: 10 points\nOutput Position: 260 points\n";
    EXPECT_THAT(Text(page.chart), EndsWith(curves));

    const std::string saved = Save();
    Click(page.clear);
    EXPECT_THAT(Text(page.chart), Not(HasSubstr(L"points")));
    Load();
    EXPECT_THAT(Text(page.chart), EndsWith(curves));
    EXPECT_EQ(Save(L"again.txt"), saved);

    ASSERT_TRUE(sys::WriteWholeFile(folder / L"bad.txt", saved + "no number"));
    Load(L"bad.txt");
    EXPECT_THAT(bench.dialogs.seen.back(), HasSubstr(L"could not be loaded"));
    EXPECT_THAT(Text(page.chart), EndsWith(curves));
}

TEST_F(ValveTestsTest, AFailedOrForbiddenSaveIsTold)
{
    Open(kMultiStep);
    const sys::Handle inUse = sys::OpenForAppending(folder / L"chart.txt");
    bench.dialogs.answers = {std::filesystem::path(folder / L"chart.txt"), IDYES};
    Click(page.save);
    EXPECT_THAT(bench.dialogs.seen.back(), HasSubstr(L"could not be saved"));

    bench.dialogs.seen.clear();
    bench.dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_FALSE);
    bench.Settle();
    Click(page.save);
    EXPECT_TRUE(FrameShowed(L"do not permit to execute this function (private dialogs)."));
    EXPECT_THAT(bench.dialogs.seen, IsEmpty());

    // The chart's own buttons for its picture and its points, shown while the frame allowed its dialogs
    const std::size_t told = bench.dtm.Frame().Count(L"UserDialog");
    for (const int button : {9105, 9106}) {
        frame::Click(frame::FindById(bench[page.chart], button));
        bench.Settle();
    }
    EXPECT_THAT(bench.dialogs.seen, IsEmpty());
    EXPECT_EQ(bench.dtm.Frame().Count(L"UserDialog"), told + 2);
}

// A save writes a draft beside the chosen file first. Where others may write, as in a shared folder, one of them can
// have put a file or a link under the draft's name beforehand: the save must neither write through it nor make it the
// user's file.
TEST_F(ValveTestsTest, ASaveWritesThroughNoFileThatWasPutInItsWayBeforehand)
{
    Open(kMultiStep);
    const std::wstring elsewhere = folder / L"elsewhere.txt";
    ASSERT_TRUE(sys::WriteWholeFile(elsewhere, "not the chart"));
    const std::wstring draft = folder / (L"chart.txt." + std::to_wstring(GetCurrentThreadId()) + L".tmp");
    ASSERT_TRUE(CreateHardLinkW(draft.c_str(), elsewhere.c_str(), nullptr));

    EXPECT_THAT(Save(), StartsWith("Input Setpoint"));
    EXPECT_EQ(sys::ReadWholeFile(elsewhere), "not the chart");
    EXPECT_EQ(sys::ReadWholeFile(draft), "not the chart") << "another's file stays as it was";
    EXPECT_THAT(bench.dialogs.seen, Not(Contains(HasSubstr(L"could not be saved"))));
}

TEST_F(ValveTestsTest, OnlyAcceptedSettingsOutOfServiceAllowAStart)
{
    constexpr int kStepLength = 212, kCycles = 215;
    Open(kMultiStep);
    frame::Type(bench[kStepLength], L"15.1");
    EXPECT_FALSE(IsEnabled(page.apply));

    frame::Type(bench[kStepLength], L"15");
    frame::Type(bench[kCycles], L"10");
    Click(page.apply);
    EXPECT_TRUE(FrameShowed(L"greater than 270 seconds"));
    EXPECT_FALSE(IsEnabled(page.start));
    EXPECT_THAT(bench.device.TakeChanges(), Not(Contains(StartsWith("MultiStep"))));

    frame::Type(bench[kCycles], L"9");
    bench.device.Inject(fault::ResponseCode(16), positioner::Group(10), {.times = 1});
    Click(page.apply);
    EXPECT_NE(Text(page.status), L"");
    EXPECT_FALSE(IsEnabled(page.start));
    Click(page.apply);
    EXPECT_TRUE(IsEnabled(page.start));

    frame::Type(bench[kCycles], L"60");
    EXPECT_FALSE(IsEnabled(page.apply));

    ASSERT_TRUE(bench.CloseView());
    Open(kMultiStep, kInService);
    Click(page.apply);
    EXPECT_FALSE(IsEnabled(page.start));
}

// Start runs the test with the settings that the positioner has. Once the page shows others, by Default or as typed, it
// must not start a test that moves the valve otherwise than shown: they are applied first.
TEST_F(ValveTestsTest, StartsNoTestWhileItShowsOtherSettingsThanApplied)
{
    const struct {
        Page page;
        int changed;
        const wchar_t* typed; // else Default is pressed
    } cases[] = {{kMultiStep, 520, L"12.5"}, {kRamp, 533, nullptr}, {kPartialStroke, 572, L"-20.0"}};
    for (const auto& [tested, changed, typed] : cases) {
        SCOPED_TRACE(tested.view);
        Open(tested);
        frame::Type(bench[tested.view == kRamp.view ? 545 : changed], L"9.0");
        Click(page.apply);
        ASSERT_TRUE(IsEnabled(page.start));
        typed ? frame::Type(bench[changed], typed) : Click(changed);
        EXPECT_FALSE(IsEnabled(page.start));
        Click(page.apply);
        EXPECT_TRUE(IsEnabled(page.start));
        ASSERT_TRUE(bench.CloseView());
    }
}

// Nor when another control on the DTM has applied other settings since: the page shows them, and its plan is of those
// that it applied.
TEST_F(ValveTestsTest, StartsNoTestAfterAnotherControlHasAppliedOtherSettings)
{
    const struct {
        Page page;
        int changed;
        const wchar_t* applied;
        const wchar_t* appliedByTheOther;
    } cases[] = {{kMultiStep, 520, L"9.0", L"12.5"}, {kPartialStroke, 572, L"9.0", L"-20.0"}};
    for (const auto& [tested, changed, applied, appliedByTheOther] : cases) {
        SCOPED_TRACE(tested.view);
        Open(tested);
        frame::Type(bench[changed], applied);
        Click(page.apply);
        ASSERT_TRUE(IsEnabled(page.start));

        frame::View other(bench.dtm, GetParent(bench.GetView().Window()));
        ASSERT_TRUE(bench.AdvanceUntil([&] { return IsWindowVisible(other.Tree()) && !other.TreePages().empty(); }));
        other.SelectPage(tested.view);
        bench.Advance(2s, 2s);
        frame::Type(frame::FindById(other.Page(), changed), appliedByTheOther);
        frame::Click(frame::FindById(other.Page(), page.apply));
        bench.Settle();

        ASSERT_EQ(Text(changed), appliedByTheOther);
        EXPECT_FALSE(IsEnabled(page.start));
        Click(page.apply);
        EXPECT_TRUE(IsEnabled(page.start));
        ASSERT_TRUE(bench.CloseView());
    }
}

// A value that another control has applied may have more digits than the page shows. The page has not touched it: its
// Apply leaves it as the positioner has it, and its plan is of that.
TEST_F(ValveTestsTest, ApplyLeavesWhatAnotherControlHasAppliedAsThePositionerHasIt)
{
    const struct {
        Page page;
        int field;
        Param parameter;
        int group;
        const char* variable;
        const wchar_t* shown;
    } cases[] = {{kMultiStep, 212, Param::MultiStepLength, 10, "MultiStepLength", L"2.3"},
                 {kPartialStroke, 573, Param::PstMaxWaitingTime, 12, "PstMaxWaitingTime", L"2.3"}};
    for (const auto& [tested, field, parameter, group, variable, shown] : cases) {
        SCOPED_TRACE(tested.view);
        Open(tested);
        // As another control applies it
        const long online = 2;
        EXPECT_EQ(bench.dtm.Ask(&IDTMParameterAccess::SetParameterValue, online, ToNumber(parameter), L"2345"), L"");
        EXPECT_TRUE(
            bench.dtm.Ask(&IDTMParameterAccess::ExecuteCommand, online, ToNumber(ViewCommand::BulkRequest),
                          L"<BulkUpDownLoadRequest frameId='3' dataId='" + std::to_wstring(group) + L"' data=''/>"));
        bench.Settle();
        ASSERT_EQ(bench.device.Get(variable), 2345);
        ASSERT_EQ(Text(field), shown);

        Click(page.apply);
        EXPECT_EQ(Text(page.status), L"");
        EXPECT_EQ(bench.device.Get(variable), 2345);
        EXPECT_TRUE(IsEnabled(page.start));
        ASSERT_TRUE(bench.CloseView());
    }
}

TEST_F(ValveTestsTest, ThePositionerMayAbort)
{
    const struct {
        Page page;
        int status;
        bool restarts;
    } cases[] = {{kMultiStep, kFailed, true}, {kRamp, kAborted, true}, {kRamp, kFailed, false}};
    for (const auto& each : cases) {
        Open(each.page);
        ApplyAndStart();
        bench.device.Set("TestStatus", each.status);
        PassUntilTheTestEnds();
        EXPECT_EQ(Lamps(), "aborted");
        EXPECT_EQ(IsEnabled(page.start), each.restarts);
        EXPECT_THAT(Text(page.chart), Not(HasSubstr(L"Output Position")));
    }
    EXPECT_TRUE(bench.CloseView());
}

// The test goes on after an abort that failed, and its end is told by the lamps: the failure no longer stands.
TEST_F(ValveTestsTest, AFailedAbortIsNotToldOnceTheTestHasEnded)
{
    const struct {
        Page page;
        std::optional<int> status; // the positioner's own end, else the test runs out
        std::string lamps;
    } cases[] = {{kPartialStroke, {}, "OK"}, {kRamp, kAborted, "aborted"}, {kSmallStep, kFailed, "aborted"}};
    for (const auto& each : cases) {
        Open(each.page);
        ApplyAndStart();
        bench.device.Inject(fault::ResponseCode(32), kTestControl);
        Click(page.abort);
        ASSERT_THAT(Text(page.status), StartsWith(L"The test could not be aborted."));
        bench.device.ClearFaults();
        if (each.status)
            bench.device.Set("TestStatus", *each.status);
        PassUntilTheTestEnds();
        EXPECT_EQ(Lamps(), each.lamps);
        EXPECT_EQ(Text(page.status), L"") << page.view;
    }
    EXPECT_TRUE(bench.CloseView());
}

TEST_F(ValveTestsTest, ALostAnswerNeitherPassesForSuccessNorLeavesThePageDead)
{
    bench.device.Inject(fault::ResponseCode(32), positioner::Group(10), {.times = 1});
    Open(kMultiStep);
    EXPECT_NE(Text(page.status), L"");
    Pass(5s);
    EXPECT_EQ(Text(page.status), L"");

    // The start arrives, but its answer doesn't: the valve must not move on unwatched.
    bench.device.Inject(fault::GarbledAnswer(), kTestControl, {.times = 1});
    ApplyAndStart();
    EXPECT_THAT(Text(page.status), StartsWith(L"The test could not be started."));
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);

    bench.device.Inject(fault::ResponseCode(32), kTestControl);
    Click(page.start);
    EXPECT_THAT(Text(page.status), StartsWith(L"The test could not be started, but may be running."));
    bench.device.ClearFaults();

    Click(page.start);
    bench.device.Inject(fault::ResponseCode(32), kTestControl);
    Click(page.abort);
    EXPECT_THAT(Text(page.status), StartsWith(L"The test could not be aborted."));
    Pass(5s);
    bench.device.ClearFaults();
    bench.device.Inject(fault::CommunicationStatus(), kPositions, {.after = 3});
    PassUntilTheTestEnds();
    EXPECT_EQ(Text(page.status), L"Upload of Position Failed");

    bench.device.ClearFaults();
    bench.device.Inject(fault::ResponseCode(32), kResults);
    ApplyAndStart();
    PassUntilTheTestEnds();
    EXPECT_EQ(Text(page.status), L"Upload of Vectors Failed");
    EXPECT_THAT(Text(page.chart), EndsWith(L"Output Position: 160 points\n"));
    EXPECT_TRUE(IsEnabled(page.apply));
}

TEST_F(ValveTestsTest, TheAbortSurvivesAStatusReadUnderWayAndTheChangeOfPage)
{
    Open(kSmallStep);
    ApplyAndStart();
    bench.device.Inject(fault::Delay(1500ms), kTestControl, {.times = 1});
    win::AdvanceTimers(bench.GetView().Page(), 2s);
    bench.GetView().SelectPage(kDiagnostics);
    bench.GetView().SelectPage(kRamp.view);
    EXPECT_TRUE(bench.CloseView());
    bench.Settle();
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
}

// Once the page is left nothing repeats an abort that has failed, so the leaving sends one of its own.
TEST_F(ValveTestsTest, AnAbortThatFailsAsThePageIsLeftIsSentAgain)
{
    Open(kSmallStep);
    ApplyAndStart();
    bench.device.Inject(fault::ResponseCode(32), kTestControl, {.times = 1});
    frame::Click(bench[page.abort]);
    bench.GetView().SelectPage(kDiagnostics);
    bench.Settle();
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
    EXPECT_TRUE(bench.CloseView());
}

// The user's abort may still wait behind a status read as the frame moves the DTM. It was meant for the positioner at
// the old address, where the page aborts the test as it hears of the move, and must not reach another one that runs a
// test of another master at the new address: the page's abort at the move takes its place, and were it left to wait,
// it would be refused after the close, for it carries what it took on the last positioner's line.
TEST_F(ValveTestsTest, AnAbortThatWaitsAsTheFrameMovesTheDtmStaysWithItsPositioner)
{
    positioner::Positioner other;
    other.Set("DeviceId", bench.device.Get("DeviceId") + 1);
    other.Set("TestStatus", kRunning);
    Open(kSmallStep);
    ApplyAndStart();
    ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
    bench.channel->PlaceDevice(0);
    bench.channel->AddDevice(9, other);
    bench.channel->TakeTraffic();
    bench.device.Inject(
        [&](const auto& serve) {
            frame::Click(bench[page.abort]);
            bench.dtm.MoveTo(L"9");
            return serve();
        },
        kTestControl, {.times = 1});
    win::AdvanceTimers(bench.GetView().Page(), 2s); // the status read
    bench.Settle();
    Pass(3s);

    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
    EXPECT_EQ(other.Get("TestStatus"), kRunning);
    EXPECT_THAT(bench.channel->TrafficByAddress(), Each(Not(MatchesRegex("9 250 03..0D.*"))));
    EXPECT_TRUE(bench.CloseView());
    bench.channel->RemoveDevice(9);
}

// A queue that is full holds reads back, but not the abort that the leaving sends.
TEST_F(ValveTestsTest, TheAbortOfTheLeavingGetsThroughAFullQueue)
{
    Open(kSmallStep);
    ApplyAndStart();
    ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
    bench.dtm.Ask(&IDTMBaseServices::SetItem, L"MaxNumberOfWorkerQueueItems", com::Variant(L"0").Get());
    bench.ShowPage(kDiagnostics);
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
    EXPECT_TRUE(bench.CloseView());
}

class EachValveTest : public ValveTestBench, public WithParamInterface<ValveTestBench::Page> {};

TEST_P(EachValveTest, ForbidsClosingUntilItIsAbortedOrItsPageIsLeft)
{
    Open(GetParam());
    ApplyAndStart();
    EXPECT_FALSE(bench.CloseView());
    Click(page.abort);
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
    EXPECT_EQ(Text(page.status), L"TEST ABORTED");
    EXPECT_EQ(Lamps(), "aborted");
    EXPECT_FALSE(IsEnabled(page.start));

    ApplyAndStart();
    EXPECT_EQ(bench.device.Get("TestStatus"), kRunning);
    bench.ShowPage(kDiagnostics);
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
    EXPECT_TRUE(bench.CloseView());
}

// The control refuses to close while a test runs, but a frame may let go of the line all the same. No status read
// tells the page of the end of the test afterwards: the answer to the abort does.
TEST_P(EachValveTest, IsAbortedBeforeTheFrameTakesTheLineAway)
{
    Open(GetParam());
    ApplyAndStart();
    ASSERT_FALSE(bench.CloseView());
    bench.dtm.Disconnect();
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
    Pass(5s);
    EXPECT_EQ(Lamps(), "aborted");
    EXPECT_EQ(Text(page.status), L"TEST ABORTED");
    EXPECT_FALSE(IsEnabled(page.abort));
    EXPECT_TRUE(bench.CloseView());
}

// An abort that the positioner refuses or leaves unanswered as the line ends leaves the test perhaps running, and the
// page can't follow it any more: it tells so and why, claims neither a running test nor an aborted one, and lets the
// control close. A move ends the line at the old address, and the page begins again for the new one only once it has
// heard the answer there, without sending the abort anywhere else; nor does a new line take back what it told.
TEST_P(EachValveTest, AnAbortRefusedAsTheLineEndsLeavesTheEndUntold)
{
    constexpr std::wstring_view kUntold = L"The test could not be aborted, and may still be running. ";
    const struct {
        const char* name;
        positioner::Fault fault;
        std::function<void()> end;
        bool lineLeft = false; // and no new one given
        std::wstring_view reason = L"The device refused or gave no valid answer.";
    } cases[] = {
        {"refused as the line ends", fault::ResponseCode(32), [&] { bench.dtm.Disconnect(); }, true},
        {"refused at a move", fault::ResponseCode(32), [&] { bench.dtm.MoveTo(L"9"); }},
        {"unanswered at a move", fault::Silence(), [&] { bench.dtm.MoveTo(L"9"); }, false, L""},
        {"refused as the line ends, before a new line", fault::ResponseCode(32),
         [&] {
             bench.dtm.Disconnect();
             bench.Settle();
             bench.dtm.Connect(bench.channel.Get());
         }},
    };
    for (const auto& [name, fault, end, lineLeft, reason] : cases) {
        SCOPED_TRACE(name);
        Open(GetParam());
        ApplyAndStart();
        ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
        bench.channel->TakeTraffic();
        bench.device.Inject(fault, kTestControl);
        end();
        bench.Settle();
        EXPECT_EQ(bench.device.Get("TestStatus"), kRunning);
        Pass(3s); // in which a page that begins again reads its settings
        // The reason is the positioner's answer, not that of the repeat that the core no longer took.
        const std::wstring told = std::wstring(kUntold) + std::wstring(reason);
        EXPECT_THAT(Text(page.status), reason.empty() ? Matcher<std::wstring>(StartsWith(told)) : Eq(told));
        EXPECT_THAT(frame::FindDefects(bench.GetView().Window()), IsEmpty());
        EXPECT_EQ(Lamps(), "");
        EXPECT_FALSE(IsEnabled(page.abort) || IsEnabled(page.start));
        EXPECT_THAT(bench.channel->TrafficByAddress(), Each(Not(MatchesRegex("9 250 03..0D02.*"))));
        EXPECT_TRUE(bench.CloseView());
        bench.device.ClearFaults();
        bench.device.Set("TestStatus", kAborted);
        lineLeft ? bench.dtm.Connect(bench.channel.Get()) : bench.dtm.MoveTo(L"0");
    }
}

// Left at once after a move, the page hears neither the answer to the abort that it sent to the old address nor of the
// new line. Shown again, it begins afresh: an abort that the positioner refuses once is sent again, and the test that
// it has started since is aborted, not left running.
TEST_P(EachValveTest, ShownAgainAfterItWasLeftAtAMoveItAbortsAsEver)
{
    Open(GetParam());
    ApplyAndStart();
    bench.dtm.MoveTo(L"9");
    bench.GetView().SelectPage(kDiagnostics);
    bench.Settle();
    ASSERT_EQ(bench.device.Get("TestStatus"), kAborted);
    bench.ShowPage(page.view);
    Pass(2s);
    ApplyAndStart();
    ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
    bench.device.Inject(fault::ResponseCode(32), kTestControl, {.times = 1});
    Click(page.abort);
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
    EXPECT_EQ(Text(page.status), L"TEST ABORTED");
    EXPECT_EQ(Lamps(), "aborted");
    EXPECT_TRUE(bench.CloseView());
}

// A status read that the positioner doesn't answer ends the connection, which the next read makes again; the frame may
// let go of the line before that.
TEST_P(EachValveTest, IsAbortedThoughTheLastStatusReadEndedTheConnection)
{
    Open(GetParam());
    ApplyAndStart();
    bench.device.Inject(fault::Silence(), positioner::Group(13), {.times = 3});
    for (int second = 0; second < 10 && bench.channel->IsConnected(); ++second)
        Pass(1s);
    ASSERT_FALSE(bench.channel->IsConnected());
    bench.dtm.Disconnect();
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
}

// The frame moves the DTM to another address, and the page starts again: the test that it started at the old one must
// not run on without it, and is aborted there, once, before the connection to it closes. On a new line it was aborted
// as the last line ended, and the positioner that answers now hears no abort of a test that the page did not start in
// it.
TEST_P(EachValveTest, IsAbortedWhenTheDtmIsMovedWhileItRuns)
{
    Open(GetParam());
    ApplyAndStart();
    ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
    const std::size_t before = bench.channel->Requests().size();
    bench.dtm.MoveTo(L"9");
    Pass(1s);
    EXPECT_EQ(bench.device.Get("TestStatus"), kAborted);
    std::vector<std::string> writesOfTheTest = bench.channel->TrafficByAddress();
    writesOfTheTest.erase(writesOfTheTest.begin(), writesOfTheTest.begin() + static_cast<std::ptrdiff_t>(before));
    std::erase_if(writesOfTheTest, [](const std::string& request) {
        return !Value(request, MatchesRegex("\\d+ 250 03..0D.*")); // of the test control group
    });
    EXPECT_THAT(writesOfTheTest, ElementsAre(StartsWith("0 ")));
    EXPECT_FALSE(IsEnabled(page.start));
    EXPECT_TRUE(bench.CloseView());

    Open(GetParam());
    ApplyAndStart();
    bench.dtm.Disconnect();
    ASSERT_EQ(bench.device.Get("TestStatus"), kAborted);
    bench.device.Set("TestStatus", kRunning);
    bench.dtm.Connect(bench.channel.Get());
    Pass(1s);
    EXPECT_EQ(bench.device.Get("TestStatus"), kRunning) << "on a new line";
}

// The frame may move the DTM because the positioner was given the new address, and no one answers at the old one: the
// abort that went unanswered there goes out once at the new address. Where the positioner answers at the old address,
// the one at the new address, which may run a test of another master, hears nothing of it. Nor does another positioner
// that has been given the old address, as when two swap theirs, or that answers at the new one while the page's own
// answers nowhere. A positioner that answers the check at the old address busy is there, and is asked again.
TEST_P(EachValveTest, IsAbortedAtTheNewAddressOnlyWhenNoOneAnswersAtTheOldOne)
{
    positioner::Positioner other;
    other.Set("DeviceId", bench.device.Get("DeviceId") + 1);
    const auto exchangeWithOther = [&](std::uint8_t command, std::span<const std::uint8_t> request) {
        return other.Exchange(command, request);
    };
    const struct {
        const char* name;
        std::uint8_t placedAt;        // the page's positioner after the move
        std::uint8_t otherAt;         // and the other one
        std::vector<std::string> at;  // the addresses of the aborts, in order
        int status = kAborted;        // of the page's positioner's test
        positioner::Fault check = {}; // of the page's positioner's first answer to the check of the device
    } cases[] = {
        {"silence at the old address", 9, 5, {"9 "}}, // the check of the device goes unanswered there
        {"the positioner at the old address", 0, 9, {"0 "}},
        {"another positioner at the old address", 9, 0, {"9 "}},
        {"another positioner at the new address", 42, 9, {}, kRunning},
        {"a warning at the old address", 0, 9, {"0 "}, kAborted, fault::Warning(positioner::kUpdateFailure)},
        {"a busy check at the old address", 0, 9, {"0 "}, kAborted, fault::ResponseCode(32)},
    };
    for (const auto& [name, placedAt, otherAt, at, status, check] : cases) {
        SCOPED_TRACE(name);
        other.Set("TestStatus", kRunning);
        Open(GetParam());
        ApplyAndStart();
        ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
        bench.channel->PlaceDevice(placedAt);
        bench.channel->AddDevice(otherAt, exchangeWithOther);
        if (check)
            bench.device.Inject(check, positioner::Command(0), {.times = 1});
        const std::size_t before = bench.channel->Requests().size();
        bench.dtm.MoveTo(L"9");
        Pass(1s);
        bench.device.ClearFaults();

        std::vector<std::string> writesOfTheTest = bench.channel->TrafficByAddress();
        writesOfTheTest.erase(writesOfTheTest.begin(), writesOfTheTest.begin() + static_cast<std::ptrdiff_t>(before));
        std::erase_if(writesOfTheTest, [](const std::string& request) {
            return !Value(request, MatchesRegex("\\d+ 250 03..0D.*")); // of the test control group
        });
        std::vector<Matcher<const std::string&>> abortsAt;
        for (const std::string& address : at)
            abortsAt.push_back(StartsWith(address));
        EXPECT_THAT(writesOfTheTest, ElementsAreArray(abortsAt));
        EXPECT_EQ(bench.device.Get("TestStatus"), status);
        EXPECT_EQ(other.Get("TestStatus"), kRunning);
        ASSERT_TRUE(bench.CloseView());
        bench.channel->RemoveDevice(otherAt);
        bench.channel->PlaceDevice(0);
        bench.dtm.MoveTo(L"0");
    }
}

// A positioner that starts again has lost the test, and its status at rest tells nothing of it: the page must not wait
// for an end that never comes, nor offer the results of a test that has none.
TEST_P(EachValveTest, EndsAsAbortedWhenThePositionerRestarts)
{
    Open(GetParam());
    ApplyAndStart();
    Pass(1s);
    bench.device.Restart();
    PassUntilTheTestEnds();
    EXPECT_EQ(Lamps(), "aborted");
    EXPECT_EQ(Text(page.status), L"Cold start");
    EXPECT_FALSE(IsEnabled(page.start));
    constexpr int kUploadOfThePartialStrokeTest = 568;
    if (page.view == kPartialStroke.view) {
        EXPECT_FALSE(IsEnabled(kUploadOfThePartialStrokeTest));
    }
    EXPECT_THAT(Text(page.chart), Not(HasSubstr(L"Output Position")));
    EXPECT_TRUE(bench.CloseView());
}

// Once the line has ended the core takes no request. A page that could not read its settings then, whether it was
// shown as the line ended or afterwards, tells so and asks again only on the next line; also after a line that ended
// before anything went out on it.
TEST_P(EachValveTest, AsksForItsSettingsAgainOnlyOnTheNextLine)
{
    const struct {
        const char* name;
        bool shownAsTheLineEnds;
        bool unusedLine = false;
    } cases[] = {
        {"shown as the line ends", true}, {"shown afterwards", false}, {"shown as an unused line ends", true, true}};
    for (const auto& [name, shownAsTheLineEnds, unusedLine] : cases) {
        SCOPED_TRACE(name);
        Open(GetParam());
        bench.ShowPage(kDiagnostics);
        if (shownAsTheLineEnds)
            bench.ShowPage(page.view); // its first read waits for its timer
        bench.dtm.Disconnect();
        if (unusedLine) {
            // What a page asks for as it hears of the new line, such as the partial stroke test's read of the service
            // mode, finds no connection: nothing is exchanged on this line, however soon the page hears of it.
            bench.channel->TakeTraffic();
            bench.channel->options.connect = frame::HartChannel::Handling::Refuse;
            bench.dtm.Connect(bench.channel.Get());
            bench.dtm.Disconnect();
            bench.channel->options.connect = frame::HartChannel::Handling::Serve;
            ASSERT_THAT(bench.channel->TakeTraffic(), Each(Eq("connect")));
        }
        if (!shownAsTheLineEnds)
            bench.ShowPage(page.view);
        Pass(2s);
        ASSERT_EQ(Text(page.status), L"The DTM is busy or offline. Please try again.");
        // The page tells of a failed read while its text is empty: each read that it asked for again would tell anew.
        SetWindowTextW(bench[page.status], L"");
        Pass(12s);
        EXPECT_EQ(Text(page.status), L"");
        EXPECT_FALSE(IsEnabled(page.apply));

        bench.dtm.Connect(bench.channel.Get());
        Pass(3s);
        EXPECT_TRUE(IsEnabled(page.apply));
        EXPECT_TRUE(bench.CloseView());
    }
}

// The frame may hand the page a new line, or move the DTM, to another positioner of the kind: what the page has applied
// and planned was the last one's, and it is started on the new one only once its own settings have been applied.
TEST_P(EachValveTest, StartsNothingThatWasAppliedToTheLastPositioner)
{
    Open(GetParam());
    Click(page.apply);
    ASSERT_TRUE(IsEnabled(page.start));
    bench.dtm.Disconnect();
    bench.device.Set("DeviceId", 0x054321);
    bench.dtm.Connect(bench.channel.Get());
    Pass(3s);
    EXPECT_FALSE(IsEnabled(page.start)) << "on a new line";

    Click(page.apply);
    ASSERT_TRUE(IsEnabled(page.start));
    bench.dtm.MoveTo(L"9");
    Pass(3s);
    EXPECT_FALSE(IsEnabled(page.start)) << "after a move";
    Click(page.apply);
    EXPECT_TRUE(IsEnabled(page.start));
}

// What the chart shows of a test was uploaded from the positioner, or loaded from a file. Once another positioner may
// answer, as on a new line, the last one's test is gone: only a file that the user has loaded stays.
TEST_P(EachValveTest, ShowsNoTestOfTheLastPositionerOnANewLine)
{
    constexpr int kUploadOfThePartialStrokeTest = 568;
    const auto toANewLine = [&] {
        bench.dtm.Disconnect();
        bench.device.Set("DeviceId", bench.device.Get("DeviceId") + 1);
        bench.dtm.Connect(bench.channel.Get());
        Pass(3s);
    };
    Open(GetParam());
    ApplyAndStart();
    PassUntilTheTestEnds();
    if (page.view == kPartialStroke.view)
        Click(kUploadOfThePartialStrokeTest);
    ASSERT_THAT(Text(page.chart), HasSubstr(L"Output Position"));
    Save(); // which the user keeps
    toANewLine();
    EXPECT_THAT(Text(page.chart), Not(HasSubstr(L"points")));

    Load();
    const std::wstring loaded = Text(page.chart);
    ASSERT_THAT(loaded, HasSubstr(L"Output Position"));
    toANewLine();
    EXPECT_EQ(Text(page.chart), loaded);
    EXPECT_TRUE(bench.CloseView());
}

// The positioner that answers on a new line may be in another service mode than the last one: only out of service may
// a test be started, and only in service the automatic partial stroke test. A mode that is neither tells nothing: the
// valve may still be in service. The line may also change while another page is shown, which doesn't ask for the mode.
TEST_F(ValveTestsTest, LearnsTheServiceModeOfThePositionerOnANewLine)
{
    constexpr int kHistogram = 3000;
    const struct {
        Page page;
        int before, after;
        const wchar_t* shown;
        bool starts;
        bool elsewhere = false;
    } cases[] = {{kRamp, kOutOfService, kInService, L"SRV", false},
                 {kPartialStroke, kInService, kOutOfService, L"OOS", true},
                 {kSmallStep, kOutOfService, kInService, L"SRV", false, true},
                 {kMultiStep, kOutOfService, 7, L"", false}};
    for (const auto& [tested, before, after, shown, starts, elsewhere] : cases) {
        SCOPED_TRACE(tested.view);
        bench.device.Set("ServiceMode", before);
        bench.ShowPage(kDiagnostics);
        Pass(9s); // which polls the mode
        Open(tested, before);
        ASSERT_NE(Text(header_id::kService), shown);
        if (elsewhere)
            bench.ShowPage(kHistogram);
        bench.dtm.Disconnect();
        bench.device.Set("DeviceId", 0x054321);
        bench.device.Set("ServiceMode", after);
        bench.dtm.Connect(bench.channel.Get());
        Pass(3s);
        if (elsewhere)
            Open(tested, after);
        EXPECT_EQ(Text(header_id::kService), shown);
        Click(page.apply);
        EXPECT_EQ(IsEnabled(page.start), starts);
    }
}

// After a move, the exchange under way still ends at the old address: the service mode that it brings is the last
// positioner's, and a page that is shown next must ask the one at the new address for its own.
TEST_F(ValveTestsTest, TakesNoServiceModeThatTheOldAddressBringsAfterAMove)
{
    bench.device.Set("ServiceMode", kOutOfService);
    bench.ShowPage(kDiagnostics);
    Pass(9s);                                    // which polls the mode
    bench.device.Set("ServiceMode", kInService); // at the new address
    bool moved = false;
    const auto moveWhileTheOldOneAnswers = [&](const auto& serve) {
        bench.dtm.MoveTo(L"9");
        moved = true;
        positioner::Reply reply = serve();
        reply.data = {kOutOfService};
        return reply;
    };
    bench.device.Inject(moveWhileTheOldOneAnswers, positioner::Command(151), {.times = 1});
    Pass(9s);
    ASSERT_TRUE(moved);

    Open(kRamp, kInService);
    EXPECT_EQ(Text(header_id::kService), L"SRV");
    Click(page.apply);
    EXPECT_FALSE(IsEnabled(page.start));
}

INSTANTIATE_TEST_SUITE_P(ValveTests, EachValveTest,
                         Values(ValveTestBench::kMultiStep, ValveTestBench::kSmallStep, ValveTestBench::kRamp,
                                ValveTestBench::kPartialStroke));

} // namespace
