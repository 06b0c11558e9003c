#include "gui/views/common/HeaderIds.h"
#include "platform/idl/Dtm.h"
#include "tests/system/pages/ValveTestBench.h"
#include "tools/frame/ui/Inspection.h"

#include <functional>
#include <optional>
#include <regex>

namespace {

using namespace std::chrono_literals;
using namespace testing;
using Page = ValveTestBench::Page;

constexpr int kInService = 240;
constexpr int kOutOfService = 241;
constexpr int kAborted = 2; // the positioner's test status
constexpr int kRunning = 3;

constexpr int kCalibration = 2008;
constexpr int kPartialStrokeDefault = 565;
constexpr int kTransmitterCalibration = 2011;
enum TransmitterId { kTransmitterOnline = 783, kTransmitterLower = 784 };

enum CalibrationId { kCalibrationLog = 243, kCalibrationStart = 337, kCalibrationOk = 342, kCalibrationSteps = 466 };

void Click(frame::Bench& bench, int id)
{
    frame::Click(bench[id]);
    bench.Settle();
}

std::wstring Text(frame::Bench& bench, int id)
{
    return frame::TextOf(bench[id]);
}

bool IsEnabled(frame::Bench& bench, int id)
{
    return IsWindowEnabled(bench[id]);
}

void OpenTest(frame::Bench& bench, const Page& page, int serviceMode = kOutOfService)
{
    bench.device.Set("ServiceMode", serviceMode);
    bench.dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_TRUE);
    bench.ShowPage(page.view);
    bench.Advance(2s, 2s);
}

void StartTest(frame::Bench& bench, const Page& page)
{
    OpenTest(bench, page);
    Click(bench, page.apply);
    Click(bench, page.start);
    ASSERT_EQ(bench.device.Get("TestStatus"), kRunning);
}

bool IsCalibrating(frame::Bench& bench)
{
    return bench.device.Get("Driven") != 0;
}

void StartCalibration(frame::Bench& bench, std::wstring_view steps)
{
    bench.device.Set("ServiceMode", kOutOfService);
    bench.ShowPage(kCalibration);
    bench.Advance(2s, 1s); // the first read
    frame::Choose(bench[kCalibrationSteps], steps);
    Click(bench, kCalibrationStart);
    ASSERT_TRUE(IsCalibrating(bench));
}

std::wstring LastLogLine(frame::Bench& bench)
{
    std::vector<std::wstring> lines = frame::TextsIn(bench[kCalibrationLog]);
    std::erase(lines, L"");
    return lines.empty() ? L"" : lines.back();
}

// "OK", "running" (when it isn't between two blinks), "aborted" or none of them
std::string Lamps(frame::Bench& bench)
{
    std::string lit;
    for (int id = 699; const char* name : {"OK", "running", "aborted"})
        lit += Text(bench, id++).starts_with(L"on") ? name : "";
    return lit;
}

// Of a group write as SharedLine::TakeGroupWrites gives it: the valve test's groups at address 0, the calibration's
// at 3.
bool ReachedItsOwnPositioner(const std::string& write)
{
    static const std::regex own("0 0[AD].*|3 (1E|1F|20).*");
    return std::regex_match(write, own);
}

// Two positioners on one line, at polling addresses 0 and 3, each with its DTM and its control: `a` and `b`.
struct SharedLine {
    SharedLine()
    {
        a.channel->PlaceDevice(0);
        b.device.Set("DeviceId", a.device.Get("DeviceId") + 1);
        for (frame::Bench* bench : {&a, &b})
            bench->device.Set("MultiStepCycles", 3); // a shorter test, with fewer results to upload
    }

    // The group writes that went out since the last call, each as "0 0D010300": the polling address of its connection,
    // and its data from the group on. The test control group is 0D, the steps of the automatic calibration 1E to 20.
    std::vector<std::string> TakeGroupWrites()
    {
        static const std::regex write("(\\d+) 250 03..(.*)");
        std::vector<std::string> writes;
        for (const std::string& request : a.channel->TrafficByAddress()) {
            if (std::smatch parts; std::regex_match(request, parts, write))
                writes.push_back(parts[1].str() + " " + parts[2].str());
        }
        a.channel->TakeTraffic();
        return writes;
    }

    frame::Bench a;
    std::optional<frame::Bench> second{std::in_place, a, 3}; // to release the DTM beside
    frame::Bench& b = *second;
};

// One DTM runs a valve test while the other calibrates its positioner. The frame ends the line of one of them, by a
// release or a move: only that DTM's positioner is stopped, the other's work goes on to its end, and neither hears a
// request of the other. Once its line is back, the page of the one whose line ended works again. After a move, another
// positioner may answer at the new address, and the alarms of the last one are not shown as its own.
struct LineEnd {
    const char* name;
    bool testsLineEnds; // or the calibration's
    bool byAMove;
    std::function<void(frame::Bench&)> end, resume;
};

struct TheEndOfOneLine : TestWithParam<LineEnd> {};

INSTANTIATE_TEST_SUITE_P(
    TwoDtmsOnOneLine, TheEndOfOneLine,
    Values(LineEnd{"TheTestsLineIsReleased", true, false, [](frame::Bench& ended) { ended.dtm.Disconnect(); },
                   [](frame::Bench& ended) { ended.dtm.Connect(ended.channel.Get()); }},
           LineEnd{"TheTestsDtmMoves", true, true, [](frame::Bench& ended) { ended.dtm.MoveTo(L"9"); },
                   [](frame::Bench& ended) { ended.dtm.MoveTo(L"0"); }},
           LineEnd{"TheCalibrationsLineIsReleased", false, false, [](frame::Bench& ended) { ended.dtm.Disconnect(); },
                   [](frame::Bench& ended) { ended.dtm.Connect(ended.channel.Get()); }},
           LineEnd{"TheCalibrationsDtmMoves", false, true, [](frame::Bench& ended) { ended.dtm.MoveTo(L"9"); },
                   [](frame::Bench& ended) { ended.dtm.MoveTo(L"3"); }}),
    [](const auto& info) { return info.param.name; });

TEST_P(TheEndOfOneLine, StopsOnlyItsOwnRun)
{
    const auto& [_, testsLineEnds, byAMove, end, resume] = GetParam();
    SharedLine line;
    frame::Bench& tester = line.a;
    frame::Bench& calibrator = line.b;
    const Page& page = ValveTestBench::kMultiStep;
    calibrator.device.RaiseAlarm(37);
    StartTest(tester, page);
    StartCalibration(calibrator, L"Travel Calibration");
    tester.Advance(3s, 1s);
    EXPECT_THAT(line.TakeGroupWrites(), ElementsAre(StartsWith("0 0A"), StartsWith("0 0D01"), "3 1E01"));

    frame::Bench& ended = testsLineEnds ? tester : calibrator;
    end(ended);
    tester.Advance(6s, 1s);
    std::vector<std::string> writes = line.TakeGroupWrites();
    if (testsLineEnds) {
        EXPECT_THAT(writes, Contains(StartsWith("0 0D02")));
        EXPECT_EQ(tester.device.Get("TestStatus"), kAborted);
        EXPECT_THAT(writes, Not(Contains(AnyOf("3 1E02", "3 1F02", "3 2002"))));
        ASSERT_TRUE(calibrator.AdvanceUntil([&] { return LastLogLine(calibrator) == L"TRAVEL CALIBRATION FINISHED"; },
                                            1min, 3s));
    } else {
        EXPECT_THAT(writes, IsSupersetOf({"3 1E02", "3 1F02", "3 2002"}));
        EXPECT_FALSE(IsCalibrating(calibrator));
        EXPECT_EQ(LastLogLine(calibrator), L"CALIBRATION ABORTED");
        EXPECT_EQ(tester.device.Get("TestStatus"), kRunning);
        ASSERT_TRUE(tester.AdvanceUntil([&] { return !IsEnabled(tester, page.abort); }, 2min, 5s));
        EXPECT_EQ(Lamps(tester), "OK");
        EXPECT_EQ(Text(tester, page.status), L"Upload Finished");
    }
    EXPECT_EQ(Text(calibrator, header_id::kAlarmName), byAMove && !testsLineEnds ? L"" : L"Sticky valve");
    EXPECT_EQ(Text(tester, header_id::kAlarmName), L"");

    resume(ended);
    ended.Advance(3s, 1s);
    if (testsLineEnds) {
        Click(tester, page.apply);
        Click(tester, page.start);
        EXPECT_EQ(tester.device.Get("TestStatus"), kRunning);
        Click(tester, page.abort);
        EXPECT_EQ(tester.device.Get("TestStatus"), kAborted);
    } else {
        Click(calibrator, kCalibrationOk);
        calibrator.Advance(2s, 1s);
        Click(calibrator, kCalibrationStart);
        EXPECT_TRUE(IsCalibrating(calibrator));
    }
    std::ranges::move(line.TakeGroupWrites(), std::back_inserter(writes));
    EXPECT_THAT(writes, Each(Truly(ReachedItsOwnPositioner)));
}

// Both DTMs run a valve test, a multi-step one at address 0 and a ramp test at 3. The second one's test ends early,
// however: only its positioner hears the abort, even when the frame moves that DTM to the first one's address, and the
// first one's test runs on to its results.
struct TestEnd {
    const char* name;
    std::function<void(SharedLine&)> end;
    std::optional<std::wstring_view> told; // on the second one's page, which after a move reads anew
};

struct AValveTestEndedOnOneDtm : TestWithParam<TestEnd> {};

INSTANTIATE_TEST_SUITE_P(
    TwoDtmsOnOneLine, AValveTestEndedOnOneDtm,
    Values(TestEnd{"ByAnAbort", [](SharedLine& line) { Click(line.b, ValveTestBench::kRamp.abort); }, L"TEST ABORTED"},
           TestEnd{"ByTheEndOfItsLine", [](SharedLine& line) { line.b.dtm.Disconnect(); }, L"TEST ABORTED"},
           TestEnd{"ByAMove", [](SharedLine& line) { line.b.dtm.MoveTo(L"9"); }, std::nullopt},
           TestEnd{"ByAMoveToTheFirstOnesAddress", [](SharedLine& line) { line.b.dtm.MoveTo(L"0"); }, std::nullopt},
           TestEnd{"ByItsRelease", [](SharedLine& line) { line.second.reset(); }, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST_P(AValveTestEndedOnOneDtm, LeavesTheOthersRunning)
{
    const auto& [_, end, told] = GetParam();
    SharedLine line;
    StartTest(line.a, ValveTestBench::kMultiStep);
    StartTest(line.b, ValveTestBench::kRamp);
    line.a.Advance(2s, 1s);

    end(line);
    line.a.Advance(1s);
    EXPECT_EQ(line.a.device.Get("TestStatus"), kRunning);
    const std::vector<std::string> writes = line.TakeGroupWrites();
    const auto testControl = [](const std::string& write) { return write.find(" 0D") != write.npos; };
    EXPECT_THAT(writes, Each(AnyOf(Not(Truly(testControl)), MatchesRegex("0 0D0.03.*"), MatchesRegex("3 0D0.02.*"))));
    EXPECT_THAT(writes, Contains(MatchesRegex("3 0D0202.*")));
    EXPECT_THAT(writes, Not(Contains(StartsWith("0 0D02"))));
    if (line.second) {
        EXPECT_EQ(line.b.device.Get("TestStatus"), kAborted);
    }
    if (told) {
        EXPECT_EQ(Text(line.b, ValveTestBench::kRamp.status), *told);
    }

    const Page& page = ValveTestBench::kMultiStep;
    ASSERT_TRUE(line.a.AdvanceUntil([&] { return !IsEnabled(line.a, page.abort); }, 2min, 5s));
    EXPECT_EQ(Lamps(line.a), "OK");
    EXPECT_EQ(Text(line.a, page.status), L"Upload Finished");
    EXPECT_THAT(Text(line.a, page.chart), HasSubstr(L"Output Position"));
    EXPECT_THAT(line.TakeGroupWrites(), Not(Contains(StartsWith("3 0D01"))));
}

// One DTM runs a partial stroke test while the other holds the output of its positioner at an end point for a
// transmitter calibration. The end of the test's line lets go of neither the other's output nor its page, and the
// close of the calibration's control leaves the test running.
TEST(TwoDtmsOnOneLine, APartialStrokeTestAndAHeldOutputEndApart)
{
    for (const bool testsLineEnds : {true, false}) {
        SCOPED_TRACE(testsLineEnds ? "the test's line ends" : "the calibration's control closes");
        SharedLine line;
        frame::Bench& tester = line.a;
        frame::Bench& calibrator = line.b;
        const Page& page = ValveTestBench::kPartialStroke;
        OpenTest(tester, page, kInService);
        Click(tester, kPartialStrokeDefault);
        Click(tester, page.apply);
        Click(tester, page.start);
        ASSERT_EQ(tester.device.Get("TestStatus"), kRunning);
        calibrator.ShowPage(kTransmitterCalibration);
        Click(calibrator, kTransmitterLower);
        ASSERT_EQ(calibrator.device.Get("TransmitterEndPoint"), 1);
        line.TakeGroupWrites();

        if (testsLineEnds)
            tester.dtm.Disconnect();
        else
            ASSERT_TRUE(calibrator.CloseView());
        tester.Advance(1s);
        EXPECT_THAT(line.TakeGroupWrites(), ElementsAre(StartsWith(testsLineEnds ? "0 0D0204" : "3 2C0000")));
        EXPECT_EQ(tester.device.Get("TestStatus"), testsLineEnds ? kAborted : kRunning);
        EXPECT_EQ(calibrator.device.Get("TransmitterEndPoint"), testsLineEnds ? 1 : 0);

        if (testsLineEnds) {
            Click(calibrator, kTransmitterOnline);
            EXPECT_EQ(calibrator.device.Get("TransmitterEndPoint"), 0);
            EXPECT_THAT(line.TakeGroupWrites(), ElementsAre(StartsWith("3 2C0000")));
        } else {
            ASSERT_TRUE(tester.AdvanceUntil([&] { return !IsEnabled(tester, page.abort); }, 2min, 3s));
            EXPECT_EQ(Lamps(tester), "OK");
            EXPECT_THAT(line.TakeGroupWrites(), Each(StartsWith("0 ")));
        }
    }
}

// The frame lets go of the whole line, one DTM after the other, while both run a valve test: each positioner hears its
// own abort once, as its DTM's line ends, and none of the other's.
TEST(TwoDtmsOnOneLine, TheEndOfBothLinesAbortsEachTestOnce)
{
    SharedLine line;
    StartTest(line.a, ValveTestBench::kMultiStep);
    StartTest(line.b, ValveTestBench::kRamp);
    line.TakeGroupWrites();
    line.b.dtm.Disconnect();
    EXPECT_THAT(line.TakeGroupWrites(), ElementsAre(MatchesRegex("3 0D0202.*")));
    EXPECT_EQ(line.a.device.Get("TestStatus"), kRunning);
    line.a.dtm.Disconnect();
    EXPECT_THAT(line.TakeGroupWrites(), ElementsAre(MatchesRegex("0 0D0203.*")));
    for (frame::Bench* bench : {&line.a, &line.b}) {
        EXPECT_EQ(bench->device.Get("TestStatus"), kAborted);
        EXPECT_EQ(Lamps(*bench), "aborted");
        EXPECT_TRUE(bench->CloseView());
    }
}

} // namespace
