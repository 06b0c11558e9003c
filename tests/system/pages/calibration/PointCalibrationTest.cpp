#include "platform/com/Bstr.h"
#include "platform/idl/Dtm.h"
#include "tests/system/pages/calibration/CalibrationBench.h"
#include "tools/frame/Pump.h"

#include <atomic>
#include <functional>

using namespace std::chrono_literals;
using namespace positioner;
using namespace testing;

namespace {

constexpr int kReason = 900;

class SetpointCalibration : public Test, public CalibrationBench {
protected:
    static constexpr int kPage = 2009;
    enum Id {
        kLowerValue = 208,
        kUpperValue = 209,
        kResult = 448,
        kOk = 449,
        kInstruction = 450,
        kCancel = 489,
        kCalibrate = 502,
        kDefault = 503,
        kLower = 794,
        kUpper = 795,
    };

    SetpointCalibration() { ShowPage(kPage); }
    std::vector<int> Buttons() { return Usable({kDefault, kCalibrate, kCancel, kOk}); }
};

TEST_F(SetpointCalibration, ShowsThePositionersVerdictOnEachPoint)
{
    const std::tuple<Id, std::wstring_view, double, std::wstring_view> cases[] = {
        {kLower, L"4.1", 0, L"Calibration was successful."},
        {kLower, L"4.2", 100, L"Calibration failed, parameter or real input current is too large."},
        {kLower, L"1.0", 0, L"Calibration failed, parameter too small."},
        {kUpper, L"19.9", 100, L"Calibration was successful."},
        {kUpper, L"19.8", 0, L"Calibration failed, parameter or real input current too small."},
    };
    for (const auto& [point, value, loopPercent, verdict] : cases) {
        device.Set("LoopPercent", loopPercent);
        Click(point);
        frame::Type((*this)[point == kLower ? kLowerValue : kUpperValue], value);
        Click(kCalibrate);
        EXPECT_EQ(Text(kResult), verdict);
        EXPECT_THAT(Buttons(), ElementsAre(kOk));
        Click(kOk);
    }
    EXPECT_FLOAT_EQ(device.Get("SetpointCalibrationLower"), 4.1f);
    EXPECT_FLOAT_EQ(device.Get("SetpointCalibrationUpper"), 19.9f);
    EXPECT_EQ(Text(kUpperValue), L"20.0");
    EXPECT_EQ(Text(kInstruction), L"Make sure that the physical current is 20 mA.");
}

TEST_F(SetpointCalibration, AnInvalidValueCannotBeSent)
{
    for (const std::wstring_view value : {L"11", L"abc", L""}) {
        frame::Type((*this)[kLowerValue], value);
        EXPECT_THAT(Buttons(), ElementsAre(kDefault));
    }
    Click(kDefault);
    EXPECT_EQ(Text(kLowerValue), L"4.0");
    EXPECT_THAT(Buttons(), ElementsAre(kCalibrate));
}

TEST_F(SetpointCalibration, ADroppedAnswerEndsAsAFailure)
{
    device.Inject(fault::LostAnswer(), Command(200));
    Click(kCalibrate);
    EXPECT_EQ(Text(kResult), L"Lower calibration failed.");
    EXPECT_THAT(Text(kReason), Not(IsEmpty()));
    EXPECT_THAT(Buttons(), ElementsAre(kOk));
    EXPECT_TRUE(IsWindowEnabled(CloseButton()));
}

// Until the bench settles, the page hears of no answer.
TEST_F(SetpointCalibration, ACancelledCalibrationDoesNotSpeakForTheNext)
{
    frame::Click((*this)[kCalibrate]);
    EXPECT_THAT(Buttons(), ElementsAre(kCancel));
    frame::Click((*this)[kCancel]);
    EXPECT_EQ(Text(kResult), L"Calibration aborted");
    EXPECT_TRUE(IsWindowEnabled(CloseButton()));
    Settle();
    EXPECT_EQ(Text(kResult), L"Calibration was successful.");
    Click(kOk);

    device.Inject(fault::ResponseCode(7), Command(201));
    for (const Id id : {kCalibrate, kCancel, kOk, kUpper, kCalibrate})
        frame::Click((*this)[id]);
    ASSERT_TRUE(frame::WaitUntil([&] { return Text(kResult) != L"Calibration in progress..."; }, 30s));
    EXPECT_EQ(Text(kResult), L"Upper calibration failed.");
}

class PressureCalibration : public Test, public CalibrationBench {
protected:
    static constexpr int kPage = 2010;
    enum Id {
        kGauge = 309,
        kValue = 442,
        kOk = 444,
        kResult = 445,
        kInstruction = 446,
        kCalibrate = 498,
        kLower = 796,
        kUpper = 797,
        kCMinus = 798,
        kSupply = 799,
        kCPlus = 816,
    };

    std::wstring Calibrate()
    {
        Click(kCalibrate);
        const std::wstring verdict = Text(kResult);
        Click(kOk);
        return verdict;
    }
};

TEST_F(PressureCalibration, CalibratesTheSelectedSensorInKilopascals)
{
    ShowPage(kPage);
    Advance(2s, 1s);
    EXPECT_EQ(Text(kGauge), L"5.50 bar (0 to 10)");
    EXPECT_EQ(Calibrate(), L"Lower calibration failed, parameter too large.");

    device.Set("CMinusKpa", 0);
    Click(kCMinus);
    channel->TakeTraffic();
    EXPECT_EQ(Calibrate(), L"Lower calibration was successful.");
    EXPECT_THAT(channel->TakeTraffic(), ElementsAre("202 0000000001"));

    device.Set("CPlusKpa", 650);
    Click(kCPlus);
    Click(kUpper);
    Advance(2s, 1s);
    EXPECT_EQ(Text(kGauge), L"6.50 bar (0 to 10)");
    EXPECT_EQ(Text(kValue), L"7.0");
    frame::Type((*this)[kValue], L"7.5");
    EXPECT_THAT(Usable({kCalibrate}), IsEmpty());
    frame::Type((*this)[kValue], L"1.5");
    EXPECT_EQ(Calibrate(), L"Upper calibration failed, parameter too small.");
    frame::Type((*this)[kValue], L"6.5");
    EXPECT_EQ(Calibrate(), L"Upper calibration was successful.");
    EXPECT_THAT(device.TakeChanges(),
                AllOf(Contains("CPlusCalibrationUpper"), Not(Contains("SupplyCalibrationUpper"))));
    EXPECT_EQ(device.Get("CPlusCalibrationUpper"), 650);
}

TEST_F(PressureCalibration, FindsABoardThatStartUpDidNotKnowOfDespiteAFailedRead)
{
    device.Set("PressureBoardAvailable", 0);
    device.Set("ActuatorFunction", 1);
    ShowPage(kPage);
    Advance(3s, 1s);
    EXPECT_EQ(Text(kInstruction), L"NO PRESSURE BOARD AVAILABLE");
    EXPECT_THAT(Usable({kSupply, kCPlus, kCMinus, kLower, kUpper, kCalibrate}), IsEmpty());

    device.Set("PressureBoardAvailable", 1);
    device.Set("PressureUnit", 1);
    device.Inject(fault::CommunicationStatus(), Group(3));
    ShowPage(kCalibrationMenu);
    Click(466);
    Advance(1s, 1s);
    EXPECT_EQ(Text(kResult), kNoAnswer);

    device.ClearFaults();
    Advance(2s, 1s);
    EXPECT_EQ(Text(kResult), L"");
    EXPECT_EQ(Text(kGauge), L"79.8 psi (0 to 150)");
    EXPECT_THAT(Usable({kSupply, kCPlus, kCMinus}), ElementsAre(kSupply, kCPlus));
    Click(kUpper);
    EXPECT_EQ(Calibrate(), L"Upper calibration was successful.");
    EXPECT_NEAR(device.Get("SupplyCalibrationUpper"), 700, 0.1);
}

// The positioner refuses another pressure unit, and tells nothing of its own afterwards: the page offers the upper
// point in the unit that the positioner still has, and the point goes out in it.
TEST_F(PressureCalibration, APressureUnitThatThePositionerRefusedLeavesThePointsInItsOwn)
{
    constexpr int kUnitsPage = 2062;
    constexpr int kPressureUnit = 496;
    constexpr int kApply = 500;
    constexpr int kUnitsStatus = 761;
    constexpr int kUpperUnit = 220;
    ShowPage(kPage);
    Advance(2s, 1s);
    ShowPage(kUnitsPage);
    Advance(2s, 1s);
    frame::Choose((*this)[kPressureUnit], L"psi");
    device.Inject(fault::ResponseCode(kAccessRestricted), Group(3), {.times = 1});
    device.Inject(fault::Silence(), Group(3));
    Click(kApply);
    Advance(3s, 1s);
    ASSERT_EQ(Text(kUnitsStatus), kNoAnswer);
    ASSERT_EQ(device.Get("PressureUnit"), 0);

    device.ClearFaults();
    ShowPage(kPage);
    Advance(2s, 1s);
    EXPECT_EQ(Text(kGauge), L"5.50 bar (0 to 10)");
    EXPECT_EQ(Text(kUpperUnit), L"bar");
    EXPECT_EQ(Text(kValue), L"7.0");
    Click(kUpper);
    EXPECT_EQ(Text(kValue), L"7.0");
    EXPECT_EQ(Calibrate(), L"Upper calibration was successful.");
    EXPECT_NEAR(device.Get("SupplyCalibrationUpper"), 700, 0.1);
}

// The frame may hand the page a new line to another positioner of the kind, which may have no pressure board.
TEST_F(PressureCalibration, OffersNothingOnANewLineToAPositionerWithoutABoard)
{
    ShowPage(kPage);
    Advance(2s, 1s);
    ASSERT_EQ(Text(kGauge), L"5.50 bar (0 to 10)");
    dtm.Disconnect();
    device.Set("DeviceId", 0x054321);
    device.Set("PressureBoardAvailable", 0);
    dtm.Connect(channel.Get());
    Advance(3s, 1s);
    EXPECT_EQ(Text(kInstruction), L"NO PRESSURE BOARD AVAILABLE");
    EXPECT_THAT(Usable({kSupply, kCPlus, kCMinus, kLower, kUpper, kCalibrate}), IsEmpty());
}

// The C- chamber, and its sensor, belong to a double-acting actuator: that of the positioner that answers now, which
// another control may also set up anew while the page is open.
TEST_F(PressureCalibration, OffersTheCMinusSensorOnlyOfADoubleActingActuator)
{
    const struct {
        const char* how;
        bool otherPositioner;
        std::function<void()> change;
    } cases[] = {
        {"a new line", true,
         [&] {
             dtm.Disconnect();
             dtm.Connect(channel.Get());
         }},
        {"a move", true, [&] { dtm.MoveTo(L"9"); }},
        {"another control's read", false,
         [&] {
             VARIANT_BOOL accepted = VARIANT_FALSE;
             dtm.Object().Query<IDTMParameterAccess>()->ExecuteCommand(
                 2, 19, com::Bstr(L"<BulkUpDownLoadRequest frameId=\"5\" dataId=\"4\" data=\"\"/>"), &accepted);
         }},
    };
    ShowPage(kPage);
    Advance(2s, 1s);
    for (int function = 1; const auto& each : cases) {
        SCOPED_TRACE(each.how);
        ASSERT_EQ(Usable({kCMinus}).empty(), function == 0);
        if (each.otherPositioner)
            device.Set("DeviceId", device.Get("DeviceId") + 1);
        device.Set("ActuatorFunction", function);
        each.change();
        Advance(3s, 1s);
        EXPECT_EQ(Usable({kCMinus}).empty(), function == 1);
        function = 1 - function;
    }
}

// The board and the actuator that another page has learned belong to the positioner that the line had then: a page that
// is first shown after a new line asks the one that answers now.
TEST_F(PressureCalibration, AsksThePositionerOfANewLineThatOtherPagesKnewBefore)
{
    constexpr int kSettingsPage = 2063; // which reads the actuator
    const struct {
        int board;
        std::vector<int> usable;
    } cases[] = {{0, {}}, {1, {kSupply, kCPlus}}};
    for (int id = 0x054321; const auto& [board, usable] : cases) {
        SCOPED_TRACE(board);
        ShowPage(kSettingsPage);
        Advance(3s, 1s);
        ASSERT_EQ(Text(728), L"Double acting");
        ShowPage(kCalibrationMenu);
        dtm.Disconnect();
        device.Set("DeviceId", id++);
        device.Set("PressureBoardAvailable", board);
        device.Set("ActuatorFunction", 1);
        dtm.Connect(channel.Get());
        ShowPage(kPage);
        Advance(3s, 1s);
        EXPECT_THAT(Usable({kSupply, kCPlus, kCMinus}), ElementsAreArray(usable));
        device.Set("ActuatorFunction", 0);
        device.Set("PressureBoardAvailable", 1);
    }
}

// The frame may move the DTM while the page looks for the board: what the old address answers is the last positioner's.
TEST_F(PressureCalibration, OffersNothingAfterAMoveDuringTheSearchForTheBoard)
{
    ShowPage(kPage);
    Advance(2s, 1s);
    ASSERT_EQ(Text(kGauge), L"5.50 bar (0 to 10)");
    std::atomic<bool> moved = false;
    device.Inject([&](const auto& serve) { return dtm.MoveTo(L"10"), moved = true, serve(); }, Group(47), {.times = 1});
    dtm.MoveTo(L"9"); // the page looks for the board anew
    ASSERT_TRUE(AdvanceUntil([&] { return moved.load(); }, 10s));
    device.Set("DeviceId", 0x054321);
    device.Set("PressureBoardAvailable", 0);
    Advance(3s, 1s);
    EXPECT_EQ(Text(kInstruction), L"NO PRESSURE BOARD AVAILABLE");
    EXPECT_THAT(Usable({kSupply, kCPlus, kCMinus, kLower, kUpper, kCalibrate}), IsEmpty());
}

class TransmitterCalibration : public Test, public CalibrationBench {
protected:
    static constexpr int kPage = 2011;
    enum Id {
        kOnline = 783,
        kLower = 784,
        kUpper = 785,
        kDown = 786,
        kUp = 787,
        kCalibrate = 790,
        kLowerValue = 792,
        kResult = 798,
        kCancel = 800,
        kOk = 801,
        kInstruction = 803,
    };

    TransmitterCalibration() { ShowPage(kPage); }

    // End point and action, with 4 and 20 mA
    static std::string State(std::string_view bytes) { return "2C" + std::string(bytes) + "4080000041A00000"; }
};

TEST_F(TransmitterCalibration, EachClickCarriesItsOwnActionAndTheTrimIsKept)
{
    device.Set("TransmitterUpperError", -0.01);
    EXPECT_EQ(TakeGroupWrites().back(), State("0000"));
    EXPECT_THAT(Usable({kUp, kDown, kCalibrate}), IsEmpty());

    Click(kUpper);
    for (const Id id : {kUp, kDown, kUp, kCalibrate})
        frame::Click((*this)[id]);
    Settle();
    EXPECT_EQ(Text(kResult), L"Calibration was successful");
    EXPECT_DOUBLE_EQ(device.Get("TransmitterCurrent"), 20);
    Click(kOk);
    EXPECT_THAT(TakeGroupWrites(),
                ElementsAre(State("0200"), State("0202"), State("0201"), State("0202"), State("0203"), State("0000")));
    EXPECT_NEAR(device.Get("TransmitterUpperError"), 0, 1e-9);
}

TEST_F(TransmitterCalibration, NothingInvalidIsSentAndOnlyItsOwnAnswerCounts)
{
    Click(kLower);
    frame::Type((*this)[kLowerValue], L"1.5");
    EXPECT_THAT(Usable({kUp, kDown, kCalibrate}), IsEmpty());
    Click(kUpper);
    EXPECT_EQ(TakeGroupWrites().back(), State("0200"));

    device.Inject(fault::ResponseCode(16), Group(44), {.after = 1});
    for (const Id id : {kUp, kCalibrate, kCancel})
        frame::Click((*this)[id]);
    Settle();
    EXPECT_EQ(Text(kResult), L"Calibration failed");

    Click(kOk);
    EXPECT_THAT(Text(kResult), Not(IsEmpty()));
    device.ClearFaults();
    Click(kOnline);
    EXPECT_EQ(Text(kResult), L"");
    EXPECT_EQ(device.Get("TransmitterEndPoint"), 0);
}

// A trim and a calibration act on the output that the positioner holds. When it has not taken the end point, the one
// that it held before, with its trim, would be calibrated as the end that the page shows.
TEST_F(TransmitterCalibration, NothingIsTrimmedOrCalibratedAtAnEndThatThePositionerHasNotTaken)
{
    Click(kLower);
    for (int click = 0; click < 3; ++click)
        Click(kUp);
    ASSERT_NEAR(device.Get("TransmitterCurrent"), 4.03, 1e-9);

    device.Inject(fault::ResponseCode(32), Group(44), {.times = 1}); // busy
    Click(kUpper);
    ASSERT_EQ(device.Get("TransmitterEndPoint"), 1);
    EXPECT_THAT(Text(kResult), Not(IsEmpty()));
    EXPECT_THAT(Usable({kUp, kDown, kCalibrate}), IsEmpty());
    EXPECT_THAT(Text(kInstruction), Not(HasSubstr(L"20 mA")));
    EXPECT_EQ(SendMessageW((*this)[kUpper], BM_GETCHECK, 0, 0), BST_UNCHECKED);

    Click(kUpper);
    EXPECT_EQ(Text(kInstruction), L"Make sure that the physical current is 20 mA.");
    EXPECT_THAT(Usable({kUp, kDown, kCalibrate}), ElementsAre(kUp, kDown, kCalibrate));
    Click(kCalibrate);
    EXPECT_EQ(Text(kResult), L"Calibration was successful");
    EXPECT_NEAR(device.Get("TransmitterUpperError"), 0, 1e-9);
}

// A restart of the positioner lets the output go and forgets the trim: a calibration that follows keeps nothing of the
// tuning that the user has seen. One that follows a trim after the restart keeps that trim.
TEST_F(TransmitterCalibration, ACalibrationFailsThatARestartHasRobbedOfItsTrim)
{
    const struct {
        bool trimsAfterRestart;
        std::wstring_view verdict;
        std::wstring_view reason;
        double error;
    } cases[] = {{false, L"Calibration failed", L"Cold start", 0}, {true, L"Calibration was successful", L"", 0.01}};
    for (const auto& each : cases) {
        device.Set("TransmitterLowerError", 0);
        Click(kLower);
        for (int click = 0; click < 3; ++click)
            Click(kUp);
        device.Restart();
        if (each.trimsAfterRestart)
            Click(kUp);
        Click(kCalibrate);
        EXPECT_EQ(Text(kResult), each.verdict);
        EXPECT_EQ(Text(kReason), each.reason);
        EXPECT_NEAR(device.Get("TransmitterLowerError"), each.error, 1e-9);
        Click(kOk);
    }
}

// After a move another positioner may answer, which holds no output at the end that the page shows.
TEST_F(TransmitterCalibration, AfterAMoveNothingIsTrimmedOrCalibratedUntilAnEndIsTaken)
{
    Positioner other;
    other.Set("DeviceId", 0x054321);
    channel->AddDevice(9, other);
    Click(kLower);
    ASSERT_THAT(Usable({kUp, kDown, kCalibrate}), ElementsAre(kUp, kDown, kCalibrate));
    dtm.MoveTo(L"9");
    Settle();
    EXPECT_THAT(Usable({kUp, kDown, kCalibrate}), IsEmpty());
    EXPECT_EQ(SendMessageW((*this)[kOnline], BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(device.Get("TransmitterEndPoint"), 0);
    channel->RemoveDevice(9);
}

// The frame may move the DTM away from the positioner whose output the page holds, and another positioner may answer at
// the new address: the output is let go where it is held, before anything goes to the new address. A trim that the
// positioner didn't answer may have ended the connection to it: the connection is made there again.
TEST_F(TransmitterCalibration, AHeldOutputIsLetGoAtTheOldAddressBeforeAMove)
{
    for (const bool lastTrimEndedTheConnection : {false, true}) {
        Click(kLower);
        ASSERT_EQ(device.Get("TransmitterEndPoint"), 1);
        if (lastTrimEndedTheConnection) {
            device.Inject(fault::Silence(), Group(44), {.times = 1});
            Click(kUp);
            ASSERT_FALSE(channel->IsConnected());
        }
        const std::size_t before = channel->Requests().size();
        dtm.MoveTo(lastTrimEndedTheConnection ? L"0" : L"9");
        Settle();

        const std::vector<std::string> all = channel->TrafficByAddress();
        const std::vector<std::string> traffic(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        const std::string_view from = lastTrimEndedTheConnection ? "9 " : "0 ";
        const std::string_view to = lastTrimEndedTheConnection ? "0 " : "9 ";
        const auto release =
            std::ranges::find_if(traffic, [](const std::string& request) { return request.ends_with(State("0000")); });
        ASSERT_NE(release, traffic.end()) << lastTrimEndedTheConnection;
        EXPECT_THAT(*release, StartsWith(std::string(from) + "250 03"));
        EXPECT_THAT(std::vector(traffic.begin(), release), Each(StartsWith(from)));
        EXPECT_THAT(std::vector(release, traffic.end()), Each(Not(StartsWith(std::string(to) + "250 03"))));
        EXPECT_EQ(SendMessageW((*this)[kOnline], BM_GETCHECK, 0, 0), BST_CHECKED);
    }
}

// The frame may move the DTM because the positioner was given the new address, and no one answers at the old one: the
// release that went unanswered there goes out once at the new address. Where a positioner answers at the old address,
// the one at the new address, which may serve another master, hears nothing of it.
TEST_F(TransmitterCalibration, AHeldOutputIsLetGoAtTheNewAddressOnlyWhenNoOneAnswersAtTheOldOne)
{
    Positioner other;
    other.Set("TransmitterEndPoint", 2);
    for (const bool moved : {true, false}) {
        Click(kLower);
        ASSERT_EQ(device.Get("TransmitterEndPoint"), 1);
        channel->PlaceDevice(moved ? 9 : 0);
        if (!moved)
            channel->AddDevice(9, other);
        const std::size_t before = channel->Requests().size();
        dtm.MoveTo(L"9");
        Settle();

        const std::vector<std::string> all = channel->TrafficByAddress();
        std::vector<std::string> releases(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        std::erase_if(releases, [](const std::string& request) { return !request.ends_with(State("0000")); });
        const Matcher<const std::vector<std::string>&> releasedAt =
            moved ? Matcher<const std::vector<std::string>&>(ElementsAre(StartsWith("9 "))) // not at 0: no device
                  : ElementsAre(StartsWith("0 "));                                          // answers its check there
        EXPECT_THAT(releases, releasedAt) << moved;
        EXPECT_EQ(device.Get("TransmitterEndPoint"), 0) << moved;
        EXPECT_EQ(other.Get("TransmitterEndPoint"), 2) << moved;
        channel->PlaceDevice(0);
        dtm.MoveTo(L"0");
        Settle();
    }
}

TEST_F(TransmitterCalibration, LeavingOrClosingLetsTheOutputGo)
{
    Click(kLower);
    while (IsWindowEnabled((*this)[kUp]))
        frame::Click((*this)[kUp]);
    LeaveAtOnce();
    EXPECT_EQ(device.Get("TransmitterEndPoint"), 0);

    ShowPage(kPage);
    Click(kLower);
    ASSERT_EQ(device.Get("TransmitterCurrent"), 4);
    frame::Click((*this)[kUp]);
    CloseAndDisconnect();
    EXPECT_EQ(device.Get("TransmitterEndPoint"), 0);
}

// The page may stay open while the frame lets go of the line: the output it holds is let go first, once, and leaving
// the page then doesn't tell of a failure.
TEST_F(TransmitterCalibration, AHeldOutputIsLetGoBeforeTheFrameTakesTheLineAway)
{
    Click(kLower);
    ASSERT_EQ(device.Get("TransmitterEndPoint"), 1);
    TakeGroupWrites();
    dtm.Disconnect();
    EXPECT_EQ(device.Get("TransmitterEndPoint"), 0);
    LeaveAtOnce();
    EXPECT_THAT(TakeGroupWrites(), ElementsAre(State("0000")));
    wchar_t status[200]{};
    SendMessageW(frame::FindById(GetView().Window(), shell_id::kStatusBar), SB_GETTEXTW, 8,
                 reinterpret_cast<LPARAM>(status));
    EXPECT_THAT(status, Not(HasSubstr(L"was not confirmed by the device")));
}

// A trim that the positioner doesn't answer ends the connection, which the next request makes again; the frame may let
// go of the line before that. The output that the page holds is let go all the same.
TEST_F(TransmitterCalibration, AHeldOutputIsLetGoThoughTheLastTrimEndedTheConnection)
{
    Click(kLower);
    ASSERT_EQ(device.Get("TransmitterEndPoint"), 1);
    device.Inject(fault::Silence(), Group(44), {.times = 1});
    Click(kUp);
    ASSERT_FALSE(channel->IsConnected());
    dtm.Disconnect();
    EXPECT_EQ(device.Get("TransmitterEndPoint"), 0);
}

// A frame may let go of the line without preparing for it, as one does after a failed exchange: the page still holds
// the output, and lets it go before the line is gone.
TEST_F(TransmitterCalibration, AHeldOutputIsLetGoThoughTheFrameLetsGoOfTheLineUnprepared)
{
    Click(kLower);
    device.Inject(fault::Silence(), Group(44), {.times = 1});
    Click(kUp);
    ASSERT_FALSE(channel->IsConnected());
    ASSERT_EQ(device.Get("TransmitterEndPoint"), 1);
    EXPECT_TRUE(dtm.Ask(&IDtm::ReleaseCommunication));
    EXPECT_EQ(device.Get("TransmitterEndPoint"), 0);
}

// Calls `call` from the next wait of this thread that dispatches messages, as a frame's thread does from inside a call
// that pumps.
std::function<void()> callFromTheNextWait;

void CALLBACK CallPendingCall(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    if (callFromTheNextWait)
        std::exchange(callFromTheNextWait, {})();
}

void CallFromTheNextWait(std::function<void()> call)
{
    callFromTheNextWait = std::move(call);
    SetTimer(nullptr, 0, 0, CallPendingCall);
}

// The frame's thread pumps messages while the views hear of a move, and the frame may let go of the line from one of
// them, prepared or, once a failed exchange has ended the connection, not: the output is let go at the old address
// before the line is gone all the same. A stop that has made the connection again keeps the line from being let go
// unprepared, and the frame prepares.
TEST_F(TransmitterCalibration, AHeldOutputIsLetGoWhenTheFrameLetsGoOfTheLineWhileTheViewsHearOfAMove)
{
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "unprepared");
        Click(kLower);
        if (!prepared) {
            device.Inject(fault::Silence(), Group(44), {.times = 1});
            Click(kUp);
            ASSERT_FALSE(channel->IsConnected());
        }
        ASSERT_EQ(device.Get("TransmitterEndPoint"), 1);
        const std::size_t before = channel->Requests().size();
        const std::size_t confirmations = dtm.Frame().Count(L"OnPreparedToReleaseCommunication");
        std::optional<double> heldAsTheLineWasLetGo;
        CallFromTheNextWait([&] {
            if (prepared)
                EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToReleaseCommunication));
            else if (dtm.Ask(&IDtm::ReleaseCommunication))
                heldAsTheLineWasLetGo = device.Get("TransmitterEndPoint");
        });
        dtm.MoveTo(L"9");
        if (prepared) {
            ASSERT_TRUE(frame::WaitUntil(
                [&] { return dtm.Frame().Count(L"OnPreparedToReleaseCommunication") > confirmations; }, 30s));
            heldAsTheLineWasLetGo = device.Get("TransmitterEndPoint");
            EXPECT_TRUE(dtm.Ask(&IDtm::ReleaseCommunication));
        } else if (!heldAsTheLineWasLetGo) {
            dtm.Disconnect();
            heldAsTheLineWasLetGo = device.Get("TransmitterEndPoint");
        }
        Settle();

        EXPECT_EQ(heldAsTheLineWasLetGo, 0);
        const std::vector<std::string> all = channel->TrafficByAddress();
        std::vector<std::string> releases(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        std::erase_if(releases, [](const std::string& request) { return !request.ends_with(State("0000")); });
        EXPECT_THAT(releases, ElementsAre(StartsWith("0 ")));
        dtm.Connect(channel.Get());
        dtm.MoveTo(L"0");
        Settle();
    }
}

// Held down, an arrow key walks through the end points faster than the line answers, and each one is a write.
TEST_F(TransmitterCalibration, ArrowKeysHeldDownStillLetTheOutputGo)
{
    Click(kLower);
    for (int repeat = 0; repeat < 30; ++repeat)
        frame::Press(VK_DOWN);
    EXPECT_THAT(Usable({kOnline, kLower, kUpper, kUp, kDown}), IsEmpty());
    LeaveAtOnce();
    EXPECT_EQ(device.Get("TransmitterEndPoint"), 0);
}

// The write that lets the output go is the last one of the page: when it fails, only the status bar can still say so.
TEST_F(TransmitterCalibration, AFailureToLetTheOutputGoAfterThePageIsLeftIsTold)
{
    Click(kLower);
    device.Inject(fault::ResponseCode(16), Group(44));
    LeaveAtOnce();
    ASSERT_EQ(device.Get("TransmitterEndPoint"), 1);
    EXPECT_THAT(GetView().StatusText(), HasSubstr(L"was not confirmed by the device"));
}

TEST(PointCalibrations, ForbidClosingUntilThePageIsLeft)
{
    const std::tuple<int, int, int, int> pages[] = {
        {465, 2009, 794, 502}, {466, 2010, 796, 498}, {467, 2011, 784, 790}};
    CalibrationBench bench;
    bench.ShowPage(kCalibrationMenu);
    for (const auto& [menuEntry, page, lower, calibrate] : pages) {
        bench.Click(menuEntry);
        ASSERT_EQ(bench.GetView().PageId(), page);
        bench.Click(lower);
        frame::Click(bench[calibrate]);
        EXPECT_FALSE(IsWindowEnabled(bench.CloseButton())) << page;
        bench.LeaveAtOnce();
        EXPECT_TRUE(IsWindowEnabled(bench.CloseButton())) << page;
    }
    EXPECT_TRUE(bench.CloseView());
}

} // namespace
