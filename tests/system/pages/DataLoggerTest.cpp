#include "platform/system/File.h"
#include "platform/window/Timer.h"
#include "tests/support/ProcessorTime.h"
#include "tests/support/Waiting.h"
#include "tests/system/pages/HistoryBench.h"
#include "tools/frame/ui/Inspection.h"

#include <cmath>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using namespace testing;
namespace fault = positioner::fault;

class DataLoggerTest : public HistoryBench {
protected:
    using HistoryBench::HistoryBench;

    enum : int { kPosition = 320, kTemperature, kFriction, kCMinus, kSetpoint, kDeviation, kCPlus, kSupply = 328 };
    enum : int { kUnselectAll = 387, kStop = 465, kStart, kLoad, kInterval = 527, kUnit };
    enum : int { kReset = 591, kSave, kStatus, kDuration, kChart = 955 };

    std::vector<int> Usable() { return Enabled({kStart, kStop, kReset, kSave, kLoad, kDuration}); }

    std::string Save(const std::wstring& path)
    {
        ClickWithFile(kSave, path);
        return sys::ReadWholeFile(path).value();
    }

    // The numbers of each line below the header
    std::vector<std::vector<double>> SavedRows()
    {
        std::vector<std::vector<double>> rows;
        std::istringstream lines(Save(file));
        std::string line;
        for (std::getline(lines, line); std::getline(lines, line);) {
            std::istringstream cells(line);
            rows.emplace_back(std::istream_iterator<double>(cells), std::istream_iterator<double>());
        }
        return rows;
    }
};

TEST_F(DataLoggerTest, RecordsForTheDurationStopsByItselfAndLoadsWhatItSaved)
{
    bench.device.Set("LoopPercent", 40);
    bench.device.Set("PositionPercent", 39.9);
    bench.ShowPage(kDataLogger);
    EXPECT_THAT(Usable(), ElementsAre(kStart, kSave, kLoad, kDuration));
    frame::Choose(bench[kInterval], L"20");
    Click(kStart);
    Pass(40s, 20s);
    EXPECT_THAT(Usable(), ElementsAre(kStop));
    Pass(40s, 20s);
    EXPECT_THAT(Usable(), ElementsAre(kStart, kReset, kSave, kLoad, kDuration));

    const auto rows = SavedRows();
    ASSERT_THAT(rows, SizeIs(4));
    EXPECT_EQ(rows.front().front(), 0);
    EXPECT_THAT(rows.back(), Pointwise(DoubleNear(0.001), {60.0, 39.9, 60.0, 40.0, 60.0, 0.1, 60.0, 5.5, 60.0, 3.17,
                                                           60.0, 2.93, 60.0, 23.5, 60.0, 0.12}));

    Click(kReset);
    EXPECT_THAT(Text(kChart), Not(HasSubstr(L"4 points")));
    ClickWithFile(kLoad, file);
    EXPECT_EQ(Save(folder / L"second.lgr"), sys::ReadWholeFile(file));
}

TEST_F(DataLoggerTest, HiddenCurvesAreRecordedAndAxesFollowTheirCurves)
{
    bench.device.Set("ActuatorFunction", 1);
    bench.ShowPage(kDataLogger);
    EXPECT_THAT(Enabled({kSupply, kCPlus, kCMinus}), ElementsAre(kSupply, kCPlus));
    Click(kUnselectAll);
    frame::Type(bench[kDuration], L"99");
    frame::Choose(bench[kUnit], L"hours");
    frame::Choose(bench[kInterval], L"5");
    Click(kStart);
    Pass(10s, 5s);
    Click(kStop);
    Pass(10s, 5s);
    EXPECT_EQ(Text(kChart), L"Data Logger\nTime [s]: 0 to 216000\n");
    Click(kCPlus);
    EXPECT_THAT(Text(kChart), EndsWith(L"\nPressure / Friction [bar]: 0 to 130\nC + Pressure: 3 points\n"));
    EXPECT_THAT(SavedRows(), Each(SizeIs(2 * 7)));
}

// Curves keep the units that they were recorded in. A loaded file doesn't tell its units: it gets the current ones.
TEST_F(DataLoggerTest, TheAxesTellTheUnitsOfTheCurvesThatTheyShow)
{
    constexpr int kUnits = 2062;
    constexpr int kPercent = 1;
    constexpr int kMillimetres = 2;
    const auto positionAxis = [&] {
        const std::wstring chart = Text(kChart);
        const std::size_t title = chart.find(L"Position / Setpoint / Deviation");
        return chart.substr(title, chart.find(L':', title) - title);
    };
    const auto comeBackWith = [&](int unit) {
        bench.device.Set("PositionUnit", unit);
        bench.ShowPage(kUnits);
        Pass(2s);
        bench.ShowPage(kDataLogger);
    };
    bench.ShowPage(kDataLogger);
    Click(kStart);
    Click(kStop);
    Save(file);
    comeBackWith(kMillimetres);
    EXPECT_EQ(positionAxis(), L"Position / Setpoint / Deviation [%]");
    EXPECT_THAT(Text(kChart), HasSubstr(L"Position: 1 point"));

    Click(kStart);
    EXPECT_EQ(positionAxis(), L"Position / Setpoint / Deviation [mm]");
    Click(kStop);
    Click(kReset);
    comeBackWith(kPercent);
    EXPECT_EQ(positionAxis(), L"Position / Setpoint / Deviation [%]");

    Click(kStart);
    Click(kStop);
    comeBackWith(kMillimetres);
    EXPECT_EQ(positionAxis(), L"Position / Setpoint / Deviation [%]");
    ClickWithFile(kLoad, file);
    EXPECT_EQ(positionAxis(), L"Position / Setpoint / Deviation [mm]");
}

TEST_F(DataLoggerTest, WithoutSensorsThereAreNoPressuresAndABrokenOneCostsOnlyItsCurve)
{
    bench.device.Set("PressureBoardAvailable", 0);
    bench.ShowPage(kDataLogger);
    EXPECT_THAT(Enabled({kSupply, kCPlus, kCMinus}), IsEmpty());
    bench.device.Set("Celsius", std::nan(""));
    Click(kStart);
    Click(kStop);
    EXPECT_THAT(SavedRows(), ElementsAre(SizeIs(2 * 4)));
}

TEST_F(DataLoggerTest, AFailedSampleLeavesAGapAndTheRecordingStillEnds)
{
    bench.ShowPage(kDataLogger);
    frame::Choose(bench[kInterval], L"15");
    Click(kStart);
    for (const bool fails : {true, false, false, true}) {
        if (fails)
            bench.device.Inject(fault::CommunicationStatus(), positioner::Group(51));
        Pass(15s, 15s);
        bench.device.ClearFaults();
    }
    EXPECT_THAT(Text(kStatus), StartsWith(L"No sample at 60 s."));
    std::vector<double> times;
    for (const std::vector<double>& row : SavedRows())
        times.push_back(row.front());
    EXPECT_THAT(times, ElementsAre(0, 30, 45));
}

// The system's timer loses the ticks that come while the frame's thread is busy, and falls behind over a recording of
// hours: each sample lies no earlier than the time since the start.
struct DataLoggerInRealTime : DataLoggerTest {
    DataLoggerInRealTime() : DataLoggerTest({.realTime = true}) {}
};

TEST_F(DataLoggerInRealTime, ASampleAfterTheFrameWasBusyLiesAtItsTime)
{
    bench.ShowPage(kDataLogger);
    Click(kStart);
    Sleep(5000); // more than two intervals
    ASSERT_TRUE(WaitUntil([&] { return Text(kChart).find(L"2 points") != std::wstring::npos; }));
    Click(kStop);
    const auto rows = SavedRows();
    ASSERT_THAT(rows, SizeIs(Ge(2u)));
    EXPECT_EQ(rows[0].front(), 0);
    EXPECT_GE(rows[1].front(), 4);
}

TEST_F(DataLoggerTest, LeavingThePageOrLosingTheConnectionInterruptsTheRecording)
{
    bench.ShowPage(kDataLogger);
    Click(kStart);
    bench.ShowPage(kDiagnostics);
    bench.ShowPage(kDataLogger);
    Pass(4s);
    EXPECT_THAT(Usable(), ElementsAre(kStart, kSave, kDuration));
    EXPECT_THAT(SavedRows(), SizeIs(1));

    Click(kStart);
    bench.device.Inject(fault::Abort(), positioner::Group(51));
    Pass(2s);
    bench.device.ClearFaults();
    Pass(4s);
    EXPECT_THAT(Text(kStatus), HasSubstr(L"connection was lost"));
    EXPECT_THAT(Text(kChart), HasSubstr(L"Position: 1 point"));
}

// A recording of one positioner takes no samples of another one that may answer on a new line, or after a move.
TEST_F(DataLoggerTest, ANewLineOrAMoveInterruptsTheRecording)
{
    bench.ShowPage(kDataLogger);
    for (const bool moves : {false, true}) {
        SCOPED_TRACE(moves ? "a move" : "a new line");
        Click(kStart);
        Pass(2s);
        ASSERT_THAT(Text(kChart), HasSubstr(L"Position: 2 points"));
        if (moves) {
            bench.dtm.MoveTo(L"9");
        } else {
            GoToAnotherPositioner();
        }
        Pass(4s);
        EXPECT_THAT(Text(kChart), HasSubstr(L"Position: 2 points"));
        EXPECT_EQ(Text(kStatus), L"Another positioner may answer now. The recording has stopped.");
        EXPECT_THAT(frame::FindDefects(bench.GetView().Window()), IsEmpty());
        EXPECT_THAT(Usable(), ElementsAre(kStart, kReset, kSave, kLoad, kDuration));
    }
}

// No sample can be taken once the frame has let go of the line.
TEST_F(DataLoggerTest, TheEndOfTheLineStopsTheRecording)
{
    bench.ShowPage(kDataLogger);
    Click(kStart);
    Pass(2s);
    bench.dtm.Disconnect();
    Pass(6s);
    EXPECT_EQ(Text(kStatus), L"The connection has ended. The recording has stopped.");
    EXPECT_THAT(Text(kChart), HasSubstr(L"Position: 2 points"));
    EXPECT_THAT(frame::FindDefects(bench.GetView().Window()), IsEmpty());
    EXPECT_THAT(Usable(), ElementsAre(kStart, kReset, kSave, kLoad, kDuration));
}

// The system's timer gives one tick for all that it lost while the frame's thread was busy. One that comes so late past
// the end of a recording of a minute that its sample would lie after it ends the recording without a sample.
TEST_F(DataLoggerTest, ABusySpellPastTheEndTakesNoSampleAfterTheDuration)
{
    bench.ShowPage(kDataLogger);
    const std::pair<std::chrono::seconds, double> spells[] = {{5s, 60}, {7s, 56}};
    for (const auto& [spell, lastSample] : spells) {
        Click(kStart);
        Pass(56s, 2s);
        win::OverrunTimers(bench.GetView().Page(), spell);
        bench.Settle();
        EXPECT_THAT(Usable(), ElementsAre(kStart, kReset, kSave, kLoad, kDuration));
        EXPECT_EQ(SavedRows().back().front(), lastSample) << spell.count() << " s";
        DeleteFileW(file.c_str());
    }
}

// On a slow line the last tick may come while the sample before is still under way: the end of that one must not cost
// the recording its last sample.
TEST_F(DataLoggerTest, TheLastSampleIsTakenThoughTheOneBeforeIsStillUnderWay)
{
    bench.ShowPage(kDataLogger);
    Click(kStart);
    Pass(56s, 2s);
    win::AdvanceTimers(bench.GetView().Page(), 2s); // the sample at 58 s goes out
    win::AdvanceTimers(bench.GetView().Page(), 2s); // and the one at 60 s, before the answers to the first have come
    bench.Settle();
    EXPECT_THAT(Usable(), ElementsAre(kStart, kReset, kSave, kLoad, kDuration));
    const auto rows = SavedRows();
    ASSERT_THAT(rows, SizeIs(31));
    EXPECT_EQ(rows.back().front(), 60);
}

// Reading and drawing each point holds up the frame, so a file may have no more rows than the longest recording: a
// sample every 2 s for 60 hours.
TEST_F(DataLoggerTest, AFileOfMoreRowsThanARecordingCanHaveIsRefusedAtOnce)
{
    constexpr int kMostRows = 60 * 3600 / 2 + 1;
    bench.ShowPage(kDataLogger);
    Click(kStart);
    Click(kStop);
    const std::string saved = Save(file);
    const auto loadTime = [&](int rows, std::string_view damage = {}) {
        std::string text = saved.substr(0, saved.find('\n') + 1);
        for (int row = 0; row < rows; ++row) {
            const std::string time = std::to_string(row);
            for (int curve = 0; curve < 8; ++curve)
                text.append(time).append(curve < 7 ? "\t50\t" : "\t50\r\n");
        }
        const std::wstring log = folder / (std::to_wstring(rows) + L".lgr");
        EXPECT_TRUE(sys::WriteWholeFile(log, text.append(damage)));
        bench.dialogs.seen.clear();
        const auto start = ThreadProcessorTime();
        ClickWithFile(kLoad, log);
        RedrawWindow(bench[kChart], nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return ThreadProcessorTime() - start;
    };
    const auto refused = ElementsAre(_, HasSubstr(L"could not be loaded"));

    const auto damaged = loadTime(3, "50\r\n"); // the file dialog and the message take their time
    EXPECT_THAT(bench.dialogs.seen, refused);
    EXPECT_LT(loadTime(10 * kMostRows), damaged + 2s);
    EXPECT_THAT(bench.dialogs.seen, refused);
    EXPECT_THAT(Text(kChart), HasSubstr(L"Position: 1 points\n"));

    loadTime(kMostRows);
    EXPECT_THAT(bench.dialogs.seen, SizeIs(1));
    EXPECT_THAT(Text(kChart), HasSubstr(L"Position: " + std::to_wstring(kMostRows) + L" points\n"));
}

// A file too big to be read gets the message too, as soon as it holds more than the longest recording.
TEST_F(DataLoggerTest, AFileTooBigToBeReadIsRefusedWithTheMessage)
{
    bench.ShowPage(kDataLogger);
    Click(kStart);
    Click(kStop);
    const std::wstring huge = HugeFile();
    bench.dialogs.seen.clear();
    EXPECT_LT(MemoryToLoad(kLoad, huge), kMostMemoryToLoad);
    EXPECT_THAT(bench.dialogs.seen, ElementsAre(_, HasSubstr(L"could not be loaded")));
    EXPECT_THAT(Text(kChart), HasSubstr(L"Position: 1 points\n"));
}

// The reason why a sample is missing is told in full on the line beside the buttons.
TEST_F(DataLoggerTest, TheReasonForAMissingSampleFitsItsLine)
{
    bench.ShowPage(kDataLogger);
    frame::Choose(bench[kInterval], L"15");
    Click(kStart);
    bench.device.Inject(fault::ResponseCode(positioner::kInvalidSelection), positioner::Group(51));
    Pass(15s, 15s);
    EXPECT_THAT(Text(kStatus), StartsWith(L"No sample at 15 s. The device refused"));
    EXPECT_THAT(frame::FindDefects(bench.GetView().Window()), IsEmpty());
}

} // namespace
