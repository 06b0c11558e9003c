#include "gui/views/common/HeaderIds.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "tests/system/pages/calibration/CalibrationBench.h"
#include "tools/frame/Pump.h"
#include "tools/frame/ui/Inspection.h"

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;
using namespace positioner;
using namespace testing;

namespace {

constexpr int kPage = 2008;
enum Id {
    kService = 210,
    kPrompt = 219,
    kLog = 243,
    kQuestion = 325,
    kStart = 337,
    kOk = 342,
    kSelection = 466,
    kAbort = 467,
    kYes = 496,
    kNo = 497,
    kSettings = 786,
};
constexpr std::wstring_view kErrorPrompt = L"ERROR DETECTED, PLEASE CORRECT BEFORE CALIBRATING AGAIN.";
constexpr std::wstring_view kLeakPrompt = L"ERROR DETECTED, DO YOU WANT TO CONTINUE ?";

class AutomaticCalibration : public Test, public CalibrationBench {
protected:
    void OpenOutOfService()
    {
        device.Set("ServiceMode", 241);
        ShowPage(kPage);
        channel->TakeTraffic();
    }

    std::vector<int> Buttons() { return Usable({kYes, kNo, kSettings, kStart, kOk, kAbort}); }

    std::vector<std::wstring> Log()
    {
        std::vector<std::wstring> lines = frame::TextsIn((*this)[kLog]);
        std::erase(lines, L"");
        return lines;
    }

    bool RunUntil(std::wstring_view text)
    {
        return AdvanceUntil([&] { return frame::Shows(GetView().Page(), text); }, 1min, 3s);
    }

    bool IsValveDriven() { return device.Get("Driven") != 0; }
};

TEST_F(AutomaticCalibration, RunsFromTheServiceQuestionBackIntoService)
{
    ShowPage(kPage);
    EXPECT_EQ(Text(kService), L"IN SERVICE");
    EXPECT_EQ(Text(kQuestion), L"Put the device Out of Service?");
    EXPECT_THAT(Buttons(), ElementsAre(kYes, kNo));

    Click(kYes);
    EXPECT_EQ(device.Get("ServiceMode"), 241);
    EXPECT_EQ(Text(kService), L"OUT OF SERVICE");
    EXPECT_EQ(Text(header_id::kService), L"OOS");
    EXPECT_THAT(Buttons(), ElementsAre(kSettings, kStart));

    channel->TakeTraffic();
    Click(kStart);
    ASSERT_TRUE(RunUntil(L"OFFSET CALIB. IN PROGRESS ..."));
    EXPECT_THAT(Usable({kStart, kOk, kAbort, header_id::kBack, header_id::kDashboard}), ElementsAre(kAbort));
    EXPECT_FALSE(IsWindowEnabled(CloseButton()));
    ASSERT_FALSE(CloseView());

    ASSERT_TRUE(RunUntil(L"PUT THE DEVICE IN SERVICE?"));
    EXPECT_THAT(Log(),
                ElementsAre(L"CALIBRATION STARTED ...", L"CALIBRATION IN PROGRESS ...", L"TRAVEL CALIBRATION FINISHED",
                            L"OFFSET CALIB. STARTED ...", L"OFFSET CALIB. IN PROGRESS ...",
                            L"OFFSET CALIBRATION FINISHED", L"FRICTION EST. STARTED ...", L"PULSE TUNE IN PROGRESS ...",
                            L"PULSE TUNE FINISHED!", L"STEP TUNE IN PROGRESS ...", L"STEP TUNE FINISHED!",
                            L"FRICTION EST. IN PROGRESS ...", L"FRICTION EST. FINISHED!", L"PLAY EST. IN PROGRESS ...",
                            L"PLAY EST. FINISHED!", L"FRICTION EST. FINISHED", L"AUTO CALIBRATION FINISHED"));
    EXPECT_THAT(TakeGroupWrites(), ElementsAre("1E01", "1F01", "2001"));
    EXPECT_EQ(Text(kOk) + L"/" + Text(kAbort), L"YES/NO");

    frame::Click((*this)[kOk]);
    LeaveAtOnce(); // not before the page has heard of the new mode
    ASSERT_EQ(GetView().PageId(), kPage);
    EXPECT_EQ(device.Get("ServiceMode"), 240);
    EXPECT_EQ(Text(kService), L"IN SERVICE");
    EXPECT_EQ(Text(header_id::kService), L"SVR");
    EXPECT_THAT(Buttons(), IsEmpty());
    EXPECT_TRUE(CloseView());
}

TEST_F(AutomaticCalibration, EachStepRunsAlone)
{
    OpenOutOfService();
    const std::tuple<std::wstring_view, std::string_view, std::wstring_view> steps[] = {
        {L"Travel Calibration", "1E01", L"TRAVEL CALIBRATION FINISHED"},
        {L"Offset Calibration", "1F01", L"OFFSET CALIBRATION FINISHED"},
        {L"Friction Estimation", "2001", L"FRICTION EST. FINISHED"},
    };
    for (const auto& [name, write, lastLine] : steps) {
        frame::Choose((*this)[kSelection], name);
        EXPECT_THAT(Buttons(), ElementsAre(kStart));
        Click(kStart);
        ASSERT_TRUE(AdvanceUntil([&] { return Buttons() == std::vector<int>{kOk}; }, 1min, 3s));
        EXPECT_EQ(Log().back(), lastLine);
        EXPECT_THAT(TakeGroupWrites(), ElementsAre(write));
        Click(kOk);
        EXPECT_THAT(Log(), IsEmpty());
    }
}

TEST_F(AutomaticCalibration, EachErrorEndsTheRun)
{
    OpenOutOfService();
    const std::pair<int, std::wstring_view> errors[] = {{2, L"NO MOVEMENT!"},
                                                        {3, L"POT FAILURE!"},
                                                        {4, L"CALIB DOWNSTROKE FAST!"},
                                                        {5, L"CALIB UPSTROKE FAST!"},
                                                        {6, L"AIR SUPPLY LOW!"}};
    for (const auto& [status, text] : errors) {
        device.Set("CalibrationError", status);
        Click(kStart);
        ASSERT_TRUE(RunUntil(kErrorPrompt));
        EXPECT_THAT(Log(), ElementsAre(L"CALIBRATION STARTED ...", L"CALIBRATION IN PROGRESS ...", text));
        EXPECT_THAT(TakeGroupWrites(), ElementsAre("1E01"));
        EXPECT_TRUE(IsWindowEnabled(CloseButton()));
        Click(kOk);
    }
}

TEST_F(AutomaticCalibration, AbortStopsTheValveAfterALeakTooAndTheNextRunStartsAfresh)
{
    OpenOutOfService();
    device.Set("Leaking", 1);
    Click(kStart);
    ASSERT_TRUE(RunUntil(kLeakPrompt));
    ASSERT_FALSE(CloseView()); // the sequence waits for the answer, not for its end
    Click(kOk);
    EXPECT_THAT(Log(), Contains(L"LEAK TEST FINISHED, WITH LEAK DETECTED"));
    ASSERT_TRUE(IsValveDriven());
    ASSERT_FALSE(CloseView());

    channel->TakeTraffic();
    Click(kAbort);
    EXPECT_THAT(TakeGroupWrites(), ElementsAre("1E02", "1F02", "2002"));
    EXPECT_FALSE(IsValveDriven());
    ASSERT_TRUE(RunUntil(L"CALIBRATION ABORTED"));
    Click(kOk);

    Click(kStart);
    ASSERT_TRUE(RunUntil(kLeakPrompt));
    Click(kAbort);
    EXPECT_THAT(TakeGroupWrites(), ElementsAre("1E01", "1F01"));

    frame::Choose((*this)[kSelection], L"Offset Calibration");
    Click(kStart);
    ASSERT_TRUE(RunUntil(kErrorPrompt));
    EXPECT_THAT(Log(),
                ElementsAre(L"OFFSET CALIB. STARTED ...", L"OFFSET CALIB. IN PROGRESS ...", L"LEAKAGE DETECTED!"));
}

TEST_F(AutomaticCalibration, ARunIsTakenUpAgainOnReturnAndNoLeavesThePageUsable)
{
    OpenOutOfService();
    Click(kStart);
    ShowPage(kCalibrationMenu);
    EXPECT_TRUE(IsWindowEnabled(CloseButton()));

    ShowPage(kPage);
    EXPECT_THAT(Buttons(), ElementsAre(kAbort));
    EXPECT_FALSE(IsWindowEnabled(CloseButton()));
    ASSERT_TRUE(RunUntil(L"AUTO CALIBRATION FINISHED"));

    Click(kAbort);
    EXPECT_EQ(device.Get("ServiceMode"), 241);
    EXPECT_THAT(Buttons(), ElementsAre(kSettings, kStart));
}

// A positioner that starts again has lost the step, and its status at rest reads as the end of a travel calibration.
TEST_F(AutomaticCalibration, ARestartFailsTheRunAndStartsNoFurtherStep)
{
    OpenOutOfService();
    const struct {
        std::wstring_view run;
        std::wstring_view restartsAfter;
        bool awayMeanwhile;
        std::vector<std::string> writes;
    } cases[] = {
        {L"Auto Calibration", L"CALIBRATION IN PROGRESS ...", false, {"1E01"}},
        {L"Auto Calibration", L"OFFSET CALIB. IN PROGRESS ...", false, {"1E01", "1F01"}},
        {L"Travel Calibration", L"CALIBRATION IN PROGRESS ...", true, {"1E01"}},
        {L"Friction Estimation", L"PULSE TUNE IN PROGRESS ...", false, {"2001"}},
    };
    for (const auto& each : cases) {
        frame::Choose((*this)[kSelection], each.run);
        Click(kStart);
        ASSERT_TRUE(RunUntil(each.restartsAfter));
        if (each.awayMeanwhile)
            ShowPage(kCalibrationMenu);
        device.Restart();
        if (each.awayMeanwhile) {
            Advance(10s, 1s);
            ShowPage(kPage);
        }
        ASSERT_TRUE(RunUntil(kErrorPrompt));
        const std::vector<std::wstring> log = Log();
        EXPECT_THAT((std::vector(log.end() - 2, log.end())), ElementsAre(each.restartsAfter, L"Cold start"));
        EXPECT_THAT(TakeGroupWrites(), ElementsAreArray(each.writes));
        EXPECT_FALSE(IsValveDriven());
        EXPECT_THAT(Buttons(), ElementsAre(kOk));
        Click(kOk);
    }
}

// The restart comes before the positioner takes the start, so the step runs: the cold start that the start's own
// answer reports is not the step's loss.
TEST_F(AutomaticCalibration, ARestartBeforeTheStartLetsTheStepRun)
{
    OpenOutOfService();
    device.Restart();
    frame::Choose((*this)[kSelection], L"Travel Calibration");
    Click(kStart);
    ASSERT_TRUE(AdvanceUntil([&] { return Buttons() == std::vector<int>{kOk}; }, 1min, 3s));
    EXPECT_EQ(Log().back(), L"TRAVEL CALIBRATION FINISHED");
}

TEST_F(AutomaticCalibration, LeavingBeforeTheStartIsConfirmedStopsTheStep)
{
    OpenOutOfService();
    frame::Click((*this)[kStart]);
    LeaveAtOnce();
    EXPECT_FALSE(IsValveDriven());
    ShowPage(kPage);
    ASSERT_TRUE(RunUntil(L"CALIBRATION ABORTED"));
}

// A queue that is full holds reads back, but not the stop that the leaving sends.
TEST_F(AutomaticCalibration, LeavingStopsTheStepThoughTheQueueIsFull)
{
    OpenOutOfService();
    frame::Click((*this)[kStart]);
    dtm.Ask(&IDTMBaseServices::SetItem, L"MaxNumberOfWorkerQueueItems", com::Variant(L"0").Get());
    LeaveAtOnce();
    EXPECT_FALSE(IsValveDriven());
}

TEST_F(AutomaticCalibration, AnAbortReachesTheValveThoughTheFrameDisconnectsAtOnce)
{
    OpenOutOfService();
    frame::Choose((*this)[kSelection], L"Friction Estimation"); // whose stop is the last of the three
    Click(kStart);
    ASSERT_TRUE(IsValveDriven());
    frame::Click((*this)[kAbort]);
    CloseAndDisconnect();
    EXPECT_FALSE(IsValveDriven());
}

// The control refuses to close while a step runs, but a frame may let go of the line all the same.
TEST_F(AutomaticCalibration, ARunIsStoppedBeforeTheFrameTakesTheLineAway)
{
    OpenOutOfService();
    Click(kStart);
    ASSERT_TRUE(IsValveDriven());
    ASSERT_FALSE(CloseView());
    channel->TakeTraffic();
    dtm.Disconnect();
    EXPECT_THAT(channel->TakeTraffic(), ElementsAre("250 03011E02", "250 03021F02", "250 03032002", "disconnect"));
    EXPECT_FALSE(IsValveDriven());
}

// The control may close while a run goes on unseen on a page that was left, and then nobody could stop the valve: the
// run is stopped as the control goes, as at the end of the line.
TEST_F(AutomaticCalibration, ARunWhosePageIsNotShownIsStoppedAsItsControlGoes)
{
    const struct {
        const char* how;
        std::function<void(CalibrationBench&)> close;
    } cases[] = {
        {"closed", [](CalibrationBench& bench) { ASSERT_TRUE(bench.CloseView()); }},
        {"its window destroyed", [](CalibrationBench& bench) { DestroyWindow(bench.GetView().Window()); }},
        {"closed as the frame lets go of the line at once",
         [](CalibrationBench& bench) {
             ASSERT_TRUE(bench.CloseView());
             bench.dtm.Disconnect();
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        OpenOutOfService();
        Click(kStart);
        ASSERT_TRUE(IsValveDriven());
        LeaveAtOnce();
        channel->TakeTraffic();
        each.close(*this);
        Settle();
        EXPECT_THAT(TakeGroupWrites(), UnorderedElementsAre("1E02", "1F02", "2002"));
        EXPECT_FALSE(IsValveDriven());
        CloseView();
    }
}

// A run that the user has aborted, and whose stops the positioner has taken, is only waiting for its status to tell the
// end: the page that is left then sends the stops no second time as its control closes or the line ends.
TEST_F(AutomaticCalibration, StopsThatWereTakenAreNotSentAgainForTheLeftPage)
{
    const struct {
        const char* how;
        std::function<void(CalibrationBench&)> end;
    } cases[] = {
        {"closed", [](CalibrationBench& bench) { ASSERT_TRUE(bench.CloseView()); }},
        {"the line ends", [](CalibrationBench& bench) { bench.dtm.Disconnect(); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        OpenOutOfService();
        Click(kStart);
        ASSERT_TRUE(IsValveDriven());
        ASSERT_THAT(TakeGroupWrites(), ElementsAre("1E01"));
        Click(kAbort);
        ASSERT_THAT(TakeGroupWrites(), ElementsAre("1E02", "1F02", "2002"));
        LeaveAtOnce();
        each.end(*this);
        Settle();
        EXPECT_THAT(TakeGroupWrites(), IsEmpty());
        CloseView();
        if (!dtm.IsConnected())
            dtm.Connect(channel.Get());
    }
}

// Once the line is gone the page hears no status: the answers to its stops tell how the run has ended, whether it was
// stopped as the line ended or by the user before.
TEST_F(AutomaticCalibration, AfterTheLineTheRunShowsHowItsStopsEnded)
{
    OpenOutOfService();
    Advance(2s, 1s); // the first read
    const struct {
        bool abortedBefore;
        bool stopRefused;
        std::wstring_view lastLine;
        std::wstring_view prompt;
    } cases[] = {
        {false, false, L"CALIBRATION ABORTED", L""},
        {true, false, L"CALIBRATION ABORTED", L""},
        {false, true, L"THE CALIBRATION MAY STILL BE RUNNING. ", kErrorPrompt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.abortedBefore ? "aborted before" : each.stopRefused ? "refused" : "stopped as the line ends");
        frame::Choose((*this)[kSelection], L"Travel Calibration");
        Click(kStart);
        ASSERT_TRUE(IsValveDriven());
        if (each.abortedBefore)
            Click(kAbort);
        if (each.stopRefused)
            device.Inject(fault::CommunicationStatus(), Group(30));
        dtm.Disconnect();
        Advance(6s, 3s);
        EXPECT_TRUE(Log().back().starts_with(each.lastLine)) << Log().back();
        EXPECT_EQ(Text(kPrompt), each.prompt);
        EXPECT_EQ(IsValveDriven(), each.stopRefused);
        EXPECT_THAT(Buttons(), ElementsAre(kOk));
        EXPECT_TRUE(IsWindowEnabled(CloseButton()));
        EXPECT_THAT(frame::FindDefects(GetView().Window()), IsEmpty());

        device.ClearFaults();
        dtm.Connect(channel.Get());
        Click(kOk);
        Advance(2s, 1s); // the first read, of the service mode too
    }
}

// A move ends the line to the positioner that runs the calibration: the stops go out to it, and their answers are all
// that the page learns of the run. The status that the new address gives is another positioner's, here one whose last
// run found no movement.
TEST_F(AutomaticCalibration, AfterAMoveTheRunShowsHowItsStopsEnded)
{
    OpenOutOfService();
    Advance(2s, 1s); // the first read
    const struct {
        std::wstring_view address;
        bool stopRefused;
        std::wstring_view lastLine;
        std::wstring_view prompt;
    } cases[] = {
        {L"9", false, L"CALIBRATION ABORTED", L""},
        {L"10", true, L"THE CALIBRATION MAY STILL BE RUNNING. ", kErrorPrompt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.stopRefused ? "refused" : "stopped");
        frame::Choose((*this)[kSelection], L"Travel Calibration");
        Click(kStart);
        ASSERT_TRUE(IsValveDriven());
        if (each.stopRefused)
            device.Inject(fault::CommunicationStatus(), Group(30));
        dtm.MoveTo(std::wstring(each.address));
        Settle();
        device.ClearFaults();
        device.Set("CalibrationStatus", 2);
        Advance(12s, 3s);
        EXPECT_TRUE(Log().back().starts_with(each.lastLine)) << Log().back();
        EXPECT_EQ(Text(kPrompt), each.prompt);
        EXPECT_THAT(Buttons(), ElementsAre(kOk));

        Click(kOk);
        Advance(2s, 1s); // the first read, of the service mode too
    }
}

// The user's stops may still wait behind the exchange under way as the DTM moves: those wait for the close of the
// connection to the old address, and never reach the positioner there, whose step runs on. They go out there again as
// the move's own, and neither they nor those that waited reach another positioner at the new address. At the end of
// the line they go out as they are, and the page hears how: either way each step is stopped once.
TEST_F(AutomaticCalibration, StopsThatWaitAsTheLineEndsReachThePositionerThatRunsTheStep)
{
    OpenOutOfService();
    Advance(2s, 1s); // the first read
    Positioner other;
    other.Set("DeviceId", device.Get("DeviceId") + 1);
    channel->PlaceDevice(0);
    channel->AddDevice(9, other);
    const struct {
        const char* how;
        std::function<void()> end;
    } cases[] = {
        {"a move", [&] { dtm.MoveTo(L"9"); }},
        {"the end of the line", [&] { dtm.Disconnect(); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        frame::Choose((*this)[kSelection], L"Offset Calibration");
        Click(kStart);
        ASSERT_TRUE(IsValveDriven());
        channel->TakeTraffic();
        device.Inject(fault::Delay(1s), Group(30), {.times = 1});
        frame::Click((*this)[kAbort]);
        each.end();
        Settle();
        Advance(6s, 3s);

        const std::vector<std::string> traffic = channel->TrafficByAddress();
        EXPECT_THAT(traffic, Each(Not(StartsWith("9 250 03"))));
        EXPECT_EQ(std::ranges::count_if(traffic, [](const std::string& r) { return r.starts_with("0 250 03"); }), 3);
        EXPECT_FALSE(IsValveDriven());
        EXPECT_EQ(Log().back(), L"CALIBRATION ABORTED");
        EXPECT_THAT(Buttons(), ElementsAre(kOk));

        if (!dtm.IsConnected())
            dtm.Connect(channel.Get());
        dtm.MoveTo(L"0");
        Click(kOk);
        Advance(2s, 1s); // the first read, of the service mode too
    }
}

// The page that is shown as the DTM moves sends its stops to the old address. Left or closed before it has heard their
// answers, it hears nothing more of them or of that positioner: it sends them nowhere else, holds nothing, and on its
// return doesn't claim that the run was aborted. Here the stop of the step that runs is refused, and the positioner
// answers at every address.
TEST_F(AutomaticCalibration, StopsWhoseAnswersTheLeftPageMissedAfterAMoveGoNowhereElse)
{
    OpenOutOfService();
    Advance(2s, 1s); // the first read
    enum class Then { Nothing, Close, ShowAgain };
    const struct {
        const char* how;
        std::function<void()> leave;
        Then then;
    } cases[] = {
        {"closed", [&] { ASSERT_TRUE(CloseView()); }, Then::Nothing},
        {"left, then closed", [&] { LeaveAtOnce(); }, Then::Close},
        {"left, then shown again", [&] { LeaveAtOnce(); }, Then::ShowAgain},
    };
    bool open = true;
    for (int address = 9; const auto& each : cases) {
        SCOPED_TRACE(each.how);
        if (!std::exchange(open, true))
            OpenOutOfService();
        frame::Choose((*this)[kSelection], L"Travel Calibration");
        Click(kStart);
        ASSERT_TRUE(IsValveDriven());
        device.Inject(fault::Delay(1s, fault::CommunicationStatus()), Group(30), {.times = 1});
        dtm.MoveTo(std::to_wstring(address));
        each.leave();
        Settle();
        if (each.then == Then::ShowAgain) {
            ShowPage(kPage);
            EXPECT_TRUE(Log().back().starts_with(L"THE CALIBRATION MAY STILL BE RUNNING. ")) << Log().back();
            EXPECT_EQ(Text(kPrompt), kErrorPrompt);
            EXPECT_THAT(Buttons(), ElementsAre(kOk));
        }
        if (each.then != Then::ShowAgain) {
            ASSERT_TRUE(CloseView());
            open = false;
        }
        Settle();
        const auto stopThere = AllOf(StartsWith(std::to_string(address++) + " 250 03"),
                                     AnyOf(EndsWith("1E02"), EndsWith("1F02"), EndsWith("2002")));
        EXPECT_THAT(channel->TrafficByAddress(), Each(Not(stopThere)));
        EXPECT_TRUE(IsValveDriven());
        device.ClearFaults();
        if (open)
            Click(kOk);
    }
}

// On a slow line the page's status read may still be under way, and the writes that wait may hold the end of the line
// up for so long only: the stop of the step that runs must not wait behind those of the others.
TEST_F(AutomaticCalibration, OnASlowLineTheRunningStepIsStoppedBeforeTheLineIsTakenAway)
{
    OpenOutOfService();
    frame::Choose((*this)[kSelection], L"Friction Estimation"); // whose stop is the last of the three
    Click(kStart);
    ASSERT_TRUE(IsValveDriven());
    channel->TakeTraffic();

    device.Inject(fault::Delay(8500ms)); // of a wait of ten seconds
    win::AdvanceTimers(GetView().Page(), 3s);
    ASSERT_TRUE(frame::WaitUntil([&] { return channel->Requests().size() == 1; }));
    dtm.Disconnect();
    EXPECT_THAT(TakeGroupWrites(), Contains("2002"));
    EXPECT_FALSE(IsValveDriven());
}

TEST_F(AutomaticCalibration, NoFurtherStepIsStartedOnceThePositionerIsInService)
{
    OpenOutOfService();
    Click(kStart);
    device.Set("ServiceMode", 240);
    VARIANT_BOOL accepted = VARIANT_FALSE; // another view reads the mode
    dtm.Object().Query<IDTMParameterAccess>()->ExecuteCommand(2, 4, com::Bstr(L"69"), &accepted);

    ASSERT_TRUE(RunUntil(kErrorPrompt));
    EXPECT_THAT(TakeGroupWrites(), ElementsAre("1E01"));
    Click(kOk);
    EXPECT_THAT(Buttons(), ElementsAre(kYes, kNo));
}

class AutomaticCalibrationAfterAMove : public AutomaticCalibration, public WithParamInterface<bool> {
protected:
    // Another positioner comes to answer, after a move or on a new line.
    void LetAnotherPositionerAnswer()
    {
        device.Set("DeviceId", 0x054321);
        if (GetParam()) {
            dtm.MoveTo(L"9");
        } else {
            dtm.Disconnect();
            dtm.Connect(channel.Get());
        }
        Settle();
    }
};

// The mode that the page showed is the last positioner's: the one that answers after a new line or a move may be in
// service, and a calibration strokes the valve.
TEST_P(AutomaticCalibrationAfterAMove, AsksThePositionerThatComesToAnswerForItsServiceMode)
{
    OpenOutOfService();
    ASSERT_THAT(Buttons(), ElementsAre(kSettings, kStart));
    device.Set("ServiceMode", 240);
    LetAnotherPositionerAnswer();
    EXPECT_THAT(Buttons(), Not(Contains(kStart)));
    Advance(2s, 1s); // the first read
    EXPECT_EQ(Text(kService), L"IN SERVICE");
    EXPECT_THAT(Buttons(), ElementsAre(kYes, kNo));

    LeaveAtOnce();
    ShowPage(kPage);
    EXPECT_THAT(Buttons(), ElementsAre(kYes, kNo));
    EXPECT_THAT(TakeGroupWrites(), IsEmpty());
}

// The question at the end of the sequence is of the positioner that was calibrated: after a new line or a move, YES
// would put the one that answers now in service, and it would follow its setpoint at once.
TEST_P(AutomaticCalibrationAfterAMove, PutsNoOtherPositionerInService)
{
    OpenOutOfService();
    Click(kStart);
    ASSERT_TRUE(RunUntil(L"PUT THE DEVICE IN SERVICE?"));
    LetAnotherPositionerAnswer();
    EXPECT_EQ(Text(kOk), L"OK");
    EXPECT_THAT(Text(kPrompt), HasSubstr(L"NOT PUT IN SERVICE"));
    frame::Click((*this)[kOk]);
    Settle();
    EXPECT_EQ(device.Get("ServiceMode"), 241);

    Advance(2s, 1s); // the first read
    EXPECT_THAT(Buttons(), ElementsAre(kSettings, kStart));
}

// Nor does the question come back when the switch into service fails as the frame moves the DTM: the failure may be
// the old address's or no positioner's, and YES would go to the one that answers now.
TEST_F(AutomaticCalibration, AsksNotAgainToPutInServiceWhenTheSwitchFailsAsTheDtmMoves)
{
    OpenOutOfService();
    Click(kStart);
    ASSERT_TRUE(RunUntil(L"PUT THE DEVICE IN SERVICE?"));
    device.Inject([&](const auto&) { return dtm.MoveTo(L"9"), fault::ResponseCode(16)([] { return Reply{}; }); },
                  Command(150), {.times = 1});
    frame::Click((*this)[kOk]);
    Settle();
    ASSERT_EQ(device.Get("ServiceMode"), 241);
    EXPECT_THAT(Text(kPrompt), HasSubstr(L"NOT PUT IN SERVICE"));
    EXPECT_NE(Text(kOk), L"YES");
    if (IsWindowEnabled((*this)[kOk]))
        frame::Click((*this)[kOk]);
    Settle();
    EXPECT_EQ(device.Get("ServiceMode"), 241);
}

INSTANTIATE_TEST_SUITE_P(NewLineOrMove, AutomaticCalibrationAfterAMove, Bool());

// The page has no Read button: a read of the service mode that fails must not leave it without a calibration.
TEST_F(AutomaticCalibration, AFailedReadOfTheServiceModeIsMadeAgain)
{
    OpenOutOfService();
    Advance(2s, 1s); // the first read
    device.Set("DeviceId", 0x054321);
    device.Inject(fault::CommunicationStatus(), Group(4));
    dtm.MoveTo(L"9");
    Advance(2s, 1s);
    EXPECT_EQ(Text(kPrompt), kNoAnswer);
    EXPECT_THAT(Buttons(), IsEmpty());

    // Without a line the read would be refused each time, and tell so anew.
    device.ClearFaults();
    dtm.Disconnect();
    SetWindowTextW((*this)[kPrompt], L"");
    Advance(9s, 3s);
    EXPECT_EQ(Text(kPrompt), L"");

    device.Inject(fault::CommunicationStatus(), Group(4));
    dtm.Connect(channel.Get());
    Advance(2s, 1s);
    ASSERT_EQ(Text(kPrompt), kNoAnswer);
    device.ClearFaults();
    Advance(6s, 3s);
    EXPECT_EQ(Text(kService), L"OUT OF SERVICE");
    EXPECT_EQ(Text(kPrompt), L"");
    EXPECT_THAT(Buttons(), ElementsAre(kSettings, kStart));
}

// Nor must a mode that tells neither in nor out of service: the page asks for it again.
TEST_F(AutomaticCalibration, AServiceModeThatTellsNothingIsAskedForAgain)
{
    OpenOutOfService();
    Advance(2s, 1s); // the first read
    device.Set("DeviceId", 0x054321);
    device.Set("ServiceMode", 7);
    dtm.MoveTo(L"9");
    Advance(2s, 1s);
    EXPECT_EQ(Text(kService), L"");
    EXPECT_THAT(Buttons(), IsEmpty());

    device.Set("ServiceMode", 241);
    Advance(6s, 3s);
    EXPECT_EQ(Text(kService), L"OUT OF SERVICE");
    EXPECT_THAT(Buttons(), ElementsAre(kSettings, kStart));
}

// Until the page knows the mode of the positioner that answers, it asks nothing of it; once another view or control has
// read it, the page offers what that mode allows.
TEST_F(AutomaticCalibration, FollowsTheServiceModeThatAnotherReadBringsAfterAFailedRead)
{
    const struct {
        int last;
        int now;
        std::vector<int> offered;
    } cases[] = {{241, 240, {kYes, kNo}}, {240, 241, {kSettings, kStart}}};
    for (int address = 1; const auto& [last, now, offered] : cases) {
        SCOPED_TRACE(now);
        device.ClearFaults();
        device.Set("ServiceMode", last);
        ShowPage(kPage);
        Advance(2s, 1s); // the first read
        device.Set("DeviceId", 0x054321 + address);
        device.Set("ServiceMode", now);
        device.Inject(fault::CommunicationStatus(), Group(4));
        dtm.MoveTo(std::to_wstring(address++));
        Advance(2s, 1s);
        ASSERT_EQ(Text(kPrompt), kNoAnswer);
        EXPECT_EQ(Text(kQuestion), L"");
        EXPECT_THAT(Buttons(), IsEmpty());

        VARIANT_BOOL accepted = VARIANT_FALSE; // another view reads the mode
        dtm.Object().Query<IDTMParameterAccess>()->ExecuteCommand(2, 4, com::Bstr(L"69"), &accepted);
        Advance(3s, 3s);
        EXPECT_THAT(Buttons(), ElementsAreArray(offered));
        LeaveAtOnce();
    }
}

TEST_F(AutomaticCalibration, NoFailedExchangePassesForSuccessOrLeavesThePageDead)
{
    ShowPage(kPage);
    device.Set("WriteProtect", 1);
    Click(kYes);
    EXPECT_EQ(Text(kService), L"IN SERVICE");
    EXPECT_THAT(Text(kPrompt), Not(IsEmpty()));
    EXPECT_THAT(Buttons(), ElementsAre(kYes, kNo));
    device.Set("WriteProtect", 0);
    Click(kYes);

    device.Inject(fault::CommunicationStatus(), Group(30));
    Click(kStart);
    EXPECT_EQ(Text(kPrompt), kErrorPrompt);
    EXPECT_TRUE(Log().back().starts_with(L"THE CALIBRATION MAY STILL BE RUNNING.")); // the stop failed too
    device.ClearFaults();
    Click(kOk);

    Click(kStart);
    device.Inject(fault::CommunicationStatus(), Group(33));
    EXPECT_TRUE(RunUntil(kNoAnswer));

    device.Inject(fault::CommunicationStatus(), Group(30));
    Click(kAbort);
    EXPECT_TRUE(IsValveDriven());
    EXPECT_TRUE(Text(kPrompt).starts_with(L"THE CALIBRATION MAY STILL BE RUNNING."));
    device.ClearFaults();
    Click(kAbort);
    EXPECT_FALSE(IsValveDriven());
    EXPECT_TRUE(RunUntil(L"CALIBRATION ABORTED"));
}

// The positioner has taken the start and answered with code 0, but what came back doesn't confirm it.
TEST_F(AutomaticCalibration, AStartWhoseConfirmationIsSpoiltIsWithdrawn)
{
    OpenOutOfService();
    for (const Fault& spoilt : {fault::GarbledAnswer(), fault::ShortAnswer()}) {
        device.Inject(spoilt, Group(30), {.times = 1});
        Click(kStart);
        EXPECT_EQ(Text(kPrompt), kErrorPrompt);
        EXPECT_THAT(TakeGroupWrites(), ElementsAre("1E01", "1E02"));
        EXPECT_FALSE(IsValveDriven());
        Click(kOk);
    }
}

// OK would clear the log that is to tell whether the stop that withdraws the start has failed too.
TEST_F(AutomaticCalibration, OkWaitsForTheAnswerToTheStopThatWithdrawsAStart)
{
    OpenOutOfService();
    device.Inject(fault::ShortAnswer(), Group(30), {.times = 1});
    device.Inject(fault::Delay(500ms, fault::CommunicationStatus()), Group(30)); // after the older one
    frame::Click((*this)[kStart]);
    ASSERT_TRUE(frame::WaitUntil([&] { return Text(kPrompt) == kErrorPrompt; }));
    EXPECT_THAT(Buttons(), IsEmpty());

    Settle();
    EXPECT_TRUE(IsValveDriven());
    EXPECT_TRUE(Log().back().starts_with(L"THE CALIBRATION MAY STILL BE RUNNING."));
    EXPECT_THAT(Buttons(), ElementsAre(kOk));
}

TEST_F(AutomaticCalibration, ShowsTheActuatorAndStartsNothingInService)
{
    device.Set("ActuatorFunction", 1);
    device.Set("ActuatorSize", 7);
    ShowPage(kPage);
    Advance(2s, 1s);
    EXPECT_THAT((std::vector{Text(847), Text(848), Text(849), Text(850), Text(851), Text(852)}),
                ElementsAre(L"Single Acting", L"Air To Open", L"Linear", L"Conf. Err.", L"50.0", L"mm"));
    Click(kNo);
    EXPECT_THAT(Buttons(), IsEmpty());
    EXPECT_EQ(device.Get("ServiceMode"), 240);

    // A mode that means neither tells nothing: the valve may still be in service.
    device.Set("ServiceMode", 2);
    VARIANT_BOOL accepted = VARIANT_FALSE; // another view reads the mode
    dtm.Object().Query<IDTMParameterAccess>()->ExecuteCommand(2, 4, com::Bstr(L"69"), &accepted);
    Settle();
    EXPECT_EQ(Text(kService), L"IN SERVICE");
    EXPECT_THAT(Buttons(), IsEmpty());
    device.Set("ServiceMode", 240);

    device.Set("ActuatorType", 0);
    Click(header_id::kBack);
    Click(598);
    Advance(2s, 1s);
    EXPECT_THAT(Buttons(), ElementsAre(kYes, kNo));
    EXPECT_THAT(Usable({849, 931, 851, 852}), ElementsAre(849));
}

} // namespace
