#include "common/ToNumber.h"
#include "platform/xml/Xml.h"
#include "tests/system/OnlineDtm.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>

using namespace testing;
namespace fault = positioner::fault;

namespace {

class BulkData : public OnlineDtm {
protected:
    BulkData() { GoOnline(); }

    Updates TakeResults() { return TakeUpdates(UpdateCode::BulkResponse, UpdateCode::BulkRefused); }

    static std::wstring Response(int frame, int sequence, int dataId, const std::wstring& data = L"Success",
                                 int size = 0, int frameSize = 0, int processed = 0)
    {
        const auto text = [](int number) { return L"\"" + std::to_wstring(number) + L"\""; };
        return L"<BulkUpDownLoadResponse frameId=" + text(frame) + L" sequenceId=" + text(sequence) + L" dataId=" +
               text(dataId) + L" data=\"" + data + L"\" dataSize=" + text(size) + L" frameDataSize=" + text(frameSize) +
               L" frameDataProcessed=" + text(processed) + L" writeStatus=\"1\"/>";
    }

    static positioner::Bytes Counting(std::size_t size)
    {
        positioner::Bytes bytes(size);
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
        return bytes;
    }

    static std::wstring Hex(const positioner::Bytes& bytes)
    {
        std::wstring text;
        for (const std::uint8_t byte : bytes)
            text += {L"0123456789ABCDEF"[byte / 16], L"0123456789ABCDEF"[byte % 16]};
        return text;
    }
};

constexpr std::uint8_t kDeviceBusy = 32; // a response code

auto Code(int code)
{
    return FieldsAre(code, _);
}

// The positioner has its own table of the groups, so this compares two transcriptions of every layout's length.
TEST_F(BulkData, EveryGroupOfThePositionerIsRead)
{
    for (int group = 0; group <= 63; ++group) {
        const bool exists = group != 0 && (group < 34 || group > 39) && group != 48 && group != 63;
        view->updates.clear();
        Bulk(BulkFrame::ReadGroup, group);
        ASSERT_TRUE(WaitUntil([&] { return !view->updates.empty() && view->updates.back().code > 450; }));
        EXPECT_EQ(view->updates.back().code, exists ? 452 : 457) << group;
    }
    EXPECT_THAT(TakeTraffic(), AllOf(SizeIs(55), Contains("250 050001"), Contains("250 05363E")));
    EXPECT_EQ(Value(Param::MinPulse1Down), L"2900");
}

// The lengths can't show two neighbours of one type that change places, as a lower and an upper limit: a value changed
// in the positioner must change its own parameter and no other of the group. The names are the positioner's.
TEST_F(BulkData, EachValueOfAGroupLandsInItsOwnParameter)
{
#define FIELD(name) std::pair(Param::name, #name)
    const std::pair<int, std::vector<std::pair<Param, const char*>>> groups[] = {
        {9,
         {FIELD(RampStartPoint), FIELD(RampAmplitude), FIELD(RampDuration), FIELD(RampBreakPoint1),
          FIELD(RampBreakPoint2), FIELD(RampEndPosition), FIELD(RampType), FIELD(RampPreTestTime),
          FIELD(RampPauseTime)}},
        {10,
         {FIELD(MultiStepStartPoint), FIELD(MultiStepAmplitude), FIELD(MultiStepLength), FIELD(MultiStepPreTestTime),
          FIELD(MultiStepCycles)}},
        {11,
         {FIELD(SmallStepStartPoint), FIELD(SmallStepAmplitude), FIELD(SmallStepLength), FIELD(SmallStepPreTestTime),
          FIELD(SmallStepCount), FIELD(SmallStepCycles)}},
        {12,
         {FIELD(PstInterval), FIELD(PstSetpointChange), FIELD(PstMaxWaitingTime), FIELD(PstType), FIELD(PstPauseTime),
          FIELD(PstMode), FIELD(PstPosition)}},
        {15,
         {FIELD(MaxControlEffort), FIELD(EpStressTime), FIELD(MaxEpDrift), FIELD(MaxEpVoltage),
          FIELD(EpLifetimeLowWord), FIELD(EpLifetimeHighWord), FIELD(MaxDutyCycle), FIELD(MinPulseTolerance)}},
        {16,
         {FIELD(MaxPiezoPulsesLowWord), FIELD(MaxPiezoPulsesHighWord), FIELD(MaxCyclesLowWord),
          FIELD(MaxCyclesHighWord), FIELD(MaxCycleIncrease)}},
        {17,
         {FIELD(RelativeHysteresis), FIELD(ValidFrictionSamples), FIELD(MaxStiction), FIELD(ValidStictionSamples),
          FIELD(FrictionChangeMidPosition), FIELD(FrictionChangeEndPosition), FIELD(MaxFriction),
          FIELD(MaxRelativeFriction), FIELD(MinFriction), FIELD(MinRelativeFriction)}},
        {18,
         {FIELD(MaxStrokesLowWord), FIELD(MaxStrokesHighWord), FIELD(PackingLifetimeLowWord),
          FIELD(PackingLifetimeHighWord), FIELD(ActuatorLifetimeLowWord), FIELD(ActuatorLifetimeHighWord)}},
        {19,
         {FIELD(MaxLowCutOffsLowWord), FIELD(MaxLowCutOffsHighWord), FIELD(MaxHighCutOffsLowWord),
          FIELD(MaxHighCutOffsHighWord)}},
        {20,
         {FIELD(MaxPressureDifference), FIELD(MaxPressureSumDrop), FIELD(MinRelativeCPlus), FIELD(MaxCPlusDrop),
          FIELD(MinRelativeCMinus), FIELD(MaxCMinusDrop)}},
        {21, {FIELD(MaxSettlingTime), FIELD(MaxDeadTime), FIELD(MaxOvershoot)}},
        {22,
         {FIELD(MaxPositionerSupply), FIELD(MaxActuatorSupply), FIELD(MinActuatorSupply), FIELD(MinPositionerSupply)}},
        {23,
         {FIELD(SpringForceLow), FIELD(SpringForceVeryLow), FIELD(MinAvailableForce), FIELD(MaxOpeningForce),
          FIELD(MaxClosingForce)}},
        {24,
         {FIELD(MaxLowerSpringRangeDeviation), FIELD(MaxUpperSpringRangeDeviation), FIELD(MaxSpringSpanDeviation),
          FIELD(MaxUnseatingForce), FIELD(NoFailsafeLimit), FIELD(MinFailsafeForce)}},
        {25,
         {FIELD(MaxLowerTravelDeviation), FIELD(MaxUpperTravelDeviation), FIELD(MaxTravelSpanIncrease),
          FIELD(MaxTravelSpanDecrease), FIELD(TravelSpanPressureTolerance)}},
        {26,
         {FIELD(MaxLowCutOffDeviation), FIELD(MaxHighCutOffDeviation), FIELD(MaxDeviation), FIELD(NoMovementTolerance),
          FIELD(EndPositionTolerance), FIELD(CutOffPressureTolerance)}},
        {27, {FIELD(MaxLinkagePlay), FIELD(MaxRelativeLinkagePlay)}},
        {28,
         {FIELD(MaxSetpoint), FIELD(MinSetpoint), FIELD(SetpointFilterNew), FIELD(SetpointFilterOld),
          FIELD(SetpointOscillationTolerance), FIELD(SetpointOscillationCount)}},
        {40,
         {FIELD(ClosingTime), FIELD(OpeningTime), FIELD(DeadBand), FIELD(FailFreeze), FIELD(SpringAdjust),
          FIELD(OvershootProtection), FIELD(MinPulse1Up), FIELD(MinPulse2Up), FIELD(MinPulse1Down),
          FIELD(MinPulse2Down)}},
        {41, {FIELD(PidP), FIELD(PidI), FIELD(PidD), FIELD(PidKc), FIELD(PidTi), FIELD(PidTd)}},
        {44,
         {FIELD(TransmitterEndPoint), FIELD(TransmitterAction), FIELD(TransmitterLowerCurrent),
          FIELD(TransmitterUpperCurrent)}},
        {52,
         {FIELD(DeviationAlarmOn), FIELD(DeviationAlarmDistance), FIELD(DeviationAlarmTime),
          FIELD(DeviationAlarmOutput), FIELD(DeviationAlarmValveAction), FIELD(DeviationAlarmCategory),
          FIELD(DeviationAlarmPriority)}},
        {53,
         {FIELD(Limit1AlarmOn), FIELD(Limit1AlarmMin), FIELD(Limit1AlarmMax), FIELD(Limit1AlarmHysteresis),
          FIELD(Limit1AlarmOutput), FIELD(Limit1AlarmValveAction), FIELD(Limit1AlarmCategory),
          FIELD(Limit1AlarmPriority)}},
        {54,
         {FIELD(Limit2AlarmOn), FIELD(Limit2AlarmMin), FIELD(Limit2AlarmMax), FIELD(Limit2AlarmHysteresis),
          FIELD(Limit2AlarmOutput), FIELD(Limit2AlarmValveAction), FIELD(Limit2AlarmCategory),
          FIELD(Limit2AlarmPriority)}},
        {55,
         {FIELD(TemperatureAlarmOn), FIELD(TemperatureAlarmMin), FIELD(TemperatureAlarmMax),
          FIELD(TemperatureAlarmHysteresis), FIELD(TemperatureAlarmOutput), FIELD(TemperatureAlarmValveAction),
          FIELD(TemperatureAlarmCategory), FIELD(TemperatureAlarmPriority)}},
        {56,
         {FIELD(CPlusAlarmOn), FIELD(CPlusAlarmMin), FIELD(CPlusAlarmMax), FIELD(CPlusAlarmHysteresis),
          FIELD(CPlusAlarmOutput), FIELD(CPlusAlarmValveAction), FIELD(CPlusAlarmCategory), FIELD(CPlusAlarmPriority)}},
        {57,
         {FIELD(DifferenceAlarmOn), FIELD(DifferenceAlarmMax), FIELD(DifferenceAlarmOutput),
          FIELD(DifferenceAlarmValveAction), FIELD(DifferenceAlarmCategory), FIELD(DifferenceAlarmPriority)}},
    };
#undef FIELD
    for (const auto& [group, fields] : groups) {
        const auto read = [&, group = group, &fields = fields] {
            Bulk(BulkFrame::ReadGroup, group);
            EXPECT_THAT(TakeResults(), ElementsAre(Code(452))) << group;
            std::map<Param, std::wstring> values;
            for (const auto& [parameter, name] : fields)
                values[parameter] = Value(parameter);
            return values;
        };
        std::map<Param, std::wstring> before = read();
        for (const auto& [changed, name] : fields) {
            // Far enough to show through any scale or rounding, and within every type
            const double value = device.Get(name);
            device.Set(name, value >= 100 ? value / 2 : value + 50);
            const std::map<Param, std::wstring> after = read();
            for (const auto& [parameter, other] : fields)
                EXPECT_EQ(after.at(parameter) != before.at(parameter), parameter == changed) << name << " " << other;
            before = after;
        }
    }
}

TEST_F(BulkData, AGroupReadIsRepeatedUntilItIsAnswered)
{
    device.Set("TestStatus", 2);
    device.Inject(fault::Silence(), positioner::Group(13), {.times = 2});
    ShortenTheWait();
    Bulk(BulkFrame::ReadGroup, 13);

    EXPECT_THAT(TakeTraffic(), ElementsAre("250 05000D", "250 05000D", "250 05000D"));
    EXPECT_THAT(TakeResults(), ElementsAre(FieldsAre(452, Response(6, 0, 13))));
    EXPECT_THAT(view->updates, Contains(FieldsAre(1, L"<DTMInfo isCommunicating='0' />")).Times(3));
    EXPECT_EQ(Value(Param::TestStatus), L"2");
    EXPECT_EQ(Item(L"NbreOfReemission").ToLong(), 2);
    EXPECT_EQ(Item(L"Time_out_Data").ToLong(), 2000);
}

// The failures of one DTM lengthen its own waits alone: a dead line beside it leaves them as they were.
TEST_F(BulkData, FailuresLengthenTheWaitsOfTheirOwnDtmOnly)
{
    OtherDtm dead;
    dead.GoOnline();
    dead.channel->options.exchange = frame::HartChannel::Handling::CommunicationError;
    for (int read = 0; read < 10; ++read)
        dead.Bulk(BulkFrame::ReadGroup, 13);
    dead.Settle();
    ASSERT_EQ(dead.Item(L"Time_out_Data").ToLong(), 10000);

    device.Inject(fault::Silence(), positioner::Group(13), {.times = 2});
    ShortenTheWait();
    Bulk(BulkFrame::ReadGroup, 13);
    EXPECT_THAT(TakeResults(), ElementsAre(Code(452)));
    EXPECT_EQ(Item(L"Time_out_Data").ToLong(), 2000);
}

TEST_F(BulkData, AGroupThatIsNotMovedSaysWhy)
{
    const struct {
        BulkFrame frame;
        positioner::Fault fault;
        int code;
        std::size_t requests;
    } cases[] = {
        {BulkFrame::ReadGroup, fault::ResponseCode(2), 460, 1},
        {BulkFrame::ReadGroup, fault::ResponseCode(16), 457, 1},
        {BulkFrame::ReadGroup, fault::Answer({}), 460, 1},
        {BulkFrame::ReadGroup, fault::Answer({6, 0, 13, 9, 9}), 459, 1},
        {BulkFrame::ReadGroup, fault::GarbledAnswer(), 457, 1},
        {BulkFrame::ReadGroup, fault::Answer({6, 0, 14, 1, 1, 1}), 457, 1},
        {BulkFrame::ReadGroup, fault::CommunicationStatus(), 457, 3},
        {BulkFrame::WriteGroup, fault::ResponseCode(2), 460, 1},
        {BulkFrame::WriteGroup, fault::ResponseCode(7), 457, 1},
        {BulkFrame::WriteGroup, fault::Answer({4, 3, 13, 2}), 460, 1},
        {BulkFrame::WriteGroup, fault::ShortAnswer(), 460, 1},
        {BulkFrame::WriteGroup, fault::Answer({}), 460, 1},
        // Bytes that are no answer to the write don't confirm it, but don't say either that the device has left it
        // undone, which a failure says: cut before the write status, every bit of 04 00 0D 01 inverted, about another
        // group.
        {BulkFrame::WriteGroup, fault::Answer({4, 0, 13}), 460, 1},
        {BulkFrame::WriteGroup, fault::Answer({0xFB, 0xFF, 0xF2, 0xFE}), 460, 1},
        {BulkFrame::WriteGroup, fault::Answer({4, 0, 14, 1}), 460, 1},
        // A response code that only warns says that the device has carried the write out, whatever its answer says.
        {BulkFrame::WriteGroup, fault::Warning(positioner::kUpdateFailure, fault::Answer({4, 0, 13, 2})), 460, 1},
        {BulkFrame::WriteGroup, fault::Warning(positioner::kUpdateFailure, fault::ShortAnswer()), 460, 1},
        {BulkFrame::WriteGroup, fault::CommunicationStatus(), 457, 1},
    };
    // What the write carries is chosen, and goes without a read.
    SetValue(Param::TestCommand, L"0");
    SetValue(Param::TestType, L"0");
    for (const auto& [frame, fault, code, requests] : cases) {
        device.ClearFaults();
        device.Inject(fault);
        Bulk(frame, 13);
        EXPECT_THAT(TakeResults(), ElementsAre(FieldsAre(code, L"")));
        EXPECT_THAT(channel->TakeTraffic(), SizeIs(requests)) << code;
    }
    EXPECT_EQ(Value(Param::TestCommand), L"0");
}

TEST_F(BulkData, ALostConnectionIsAbortedOnceAndMadeAgain)
{
    SetValue(Param::PressureBoardAvailable, L"1");
    device.Inject(fault::Silence(), positioner::Group(47), {.times = 1});
    ShortenTheWait();
    Bulk(BulkFrame::WriteGroup, 47);
    EXPECT_THAT(TakeResults(), ElementsAre(FieldsAre(458, L"Connection Lost")));
    EXPECT_THAT(TakeTraffic(), ElementsAre(StartsWith("250 03002F"), "abort"));

    // A later refusal is no more than that.
    SetItem(L"AlarmPollingPeriod", L"20000");
    device.Inject(fault::ResponseCode(7), positioner::Group(47));
    SetValue(Param::PressureBoardAvailable, L"1");
    Bulk(BulkFrame::WriteGroup, 47);
    EXPECT_THAT(TakeResults(), ElementsAre(Code(457)));
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", StartsWith("250 03012F")));
}

TEST_F(BulkData, AChannelThatFailsStillGivesTheViewsAResult)
{
    using enum frame::HartChannel::Handling;
    channel->options.exchange = CommunicationError;
    Bulk(BulkFrame::ReadGroup, 13);
    EXPECT_THAT(TakeResults(), ElementsAre(Code(458)));
    EXPECT_THAT(TakeTraffic(), ElementsAre("250 05000D", "abort"));

    channel->options.exchange = Refuse;
    Bulk(BulkFrame::ReadGroup, 13);
    Bulk(BulkFrame::UploadArray, 212);
    EXPECT_THAT(TakeResults(), ElementsAre(Code(457), Code(457)));

    channel->AbortConnection();
    ASSERT_TRUE(WaitUntil([&] { return DtmInfo(L"state") != L"Online"; }));
    channel->TakeTraffic();
    channel->options.connect = Refuse;
    Bulk(BulkFrame::WriteGroup, 13);
    EXPECT_THAT(TakeResults(), ElementsAre(Code(457)));
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "connect", "connect"));
}

TEST_F(BulkData, AGroupWriteCarriesTheValuesOfTheMomentItWasAskedFor)
{
    HoldWorker();
    Bulk(BulkFrame::ReadGroup, 27);
    SetValue(Param::MaxRelativeLinkagePlay, L"3");
    for (const wchar_t* play : {L"1", L"258"}) {
        SetValue(Param::MaxLinkagePlay, play);
        Bulk(BulkFrame::WriteGroup, 27, L"ignored");
    }
    EXPECT_THAT(TakeTraffic(), ElementsAre("250 05001B", "250 03001B00010003", "250 03011B01020003"));
    EXPECT_THAT(TakeResults(), ElementsAre(Code(452), FieldsAre(451, Response(4, 1, 27)), Code(451)));
    EXPECT_EQ(device.Get("MaxLinkagePlay"), 258);
}

// The unit that the positioner reports gives the limits their range, and leaves the values that it reported alone.
TEST_F(BulkData, AUnitReadFromTheDeviceKeepsTheValuesThatItScales)
{
    constexpr int kUnits = 3;
    constexpr int kTemperatureAlarm = 55;
    device.Set("TemperatureUnit", 1);
    device.Set("TemperatureAlarmMin", 5);
    device.Set("TemperatureAlarmMax", 200);
    for (const int group : {kUnits, kTemperatureAlarm, kUnits})
        Bulk(BulkFrame::ReadGroup, group);
    Settle();
    EXPECT_EQ(Value(Param::TemperatureAlarmMin), L"5.0");
    EXPECT_EQ(Value(Param::TemperatureAlarmMax), L"200.0");
    long kind = 0;
    const std::wstring description = dtm.Ask(&IDTMParameterAccess::GetParameterControlData, ToNumber(DataSet::Online),
                                             ToNumber(Param::TemperatureAlarmMin), &kind);
    EXPECT_THAT(description, HasSubstr(L"max=\"244.4")); // in degrees Fahrenheit
    TakeTraffic();
    Bulk(BulkFrame::WriteGroup, kTemperatureAlarm, L"ignored");
    Settle();
    EXPECT_EQ(device.Get("TemperatureAlarmMin"), 5);
    EXPECT_EQ(device.Get("TemperatureAlarmMax"), 200);
}

// A unit chosen away and back resets the limits twice, to the defaults of the unit that the positioner has. When the
// positioner does not take the units, the limits that it holds are still its own, and a write of the alarm carries
// those, not the defaults.
TEST_F(BulkData, AUnitChosenBackThatThePositionerDidNotTakeLeavesItsLimits)
{
    constexpr int kUnits = 3;
    constexpr int kTemperatureAlarm = 55;
    device.Set("TemperatureAlarmMin", 5);
    device.Set("TemperatureAlarmMax", 70);
    for (const int group : {kUnits, kTemperatureAlarm})
        Bulk(BulkFrame::ReadGroup, group);
    Settle();
    SetValue(Param::TemperatureUnit, L"1");
    SetValue(Param::TemperatureUnit, L"0");
    ASSERT_EQ(Value(Param::TemperatureAlarmMax), L"80.0");
    device.Inject(fault::ResponseCode(positioner::kAccessRestricted), positioner::Group(kUnits), {.times = 1});
    Bulk(BulkFrame::WriteGroup, kUnits, L"ignored");
    Settle();
    Bulk(BulkFrame::WriteGroup, kTemperatureAlarm, L"ignored");
    Settle();
    EXPECT_EQ(device.Get("TemperatureUnit"), 0);
    EXPECT_EQ(device.Get("TemperatureAlarmMin"), 5);
    EXPECT_EQ(device.Get("TemperatureAlarmMax"), 70);
}

// A value that the positioner holds beyond what a unit allows may convert to more than its two bytes hold: 10200 square
// inches are 65806 square centimetres, whose low bits, 270, would pass for a small actuator in range. The unit is
// refused, and the group written back leaves the positioner as it was.
TEST_F(BulkData, AUnitInWhichAValueWouldNotFitItsBytesIsRefused)
{
    const int group = ToNumber(Group::ActuatorData);
    device.Set("AreaUnit", 1);
    device.Set("ActuatorArea", 10200);
    Bulk(BulkFrame::ReadGroup, group);
    Settle();
    EXPECT_THAT(dtm.Ask(&IDTMParameterAccess::SetParameterValue, ToNumber(DataSet::Online), ToNumber(Param::AreaUnit),
                        std::wstring(L"0")),
                HasSubstr(L"too large for the device in this unit"));
    Bulk(BulkFrame::WriteGroup, group, L"ignored");
    Settle();
    EXPECT_EQ(device.Get("AreaUnit"), 1);
    EXPECT_EQ(device.Get("ActuatorArea"), 10200);
}

// A response code that only warns comes with the answer that confirms the write: the device has carried it out, and a
// failure would have the write sent again.
TEST_F(BulkData, AGroupWriteThatTheDeviceConfirmsWithAWarningIsWritten)
{
    Bulk(BulkFrame::ReadGroup, 27);
    TakeResults();
    TakeTraffic();
    device.Inject(fault::Warning(positioner::kUpdateFailure), positioner::Group(27));
    SetValue(Param::MaxLinkagePlay, L"258");
    Bulk(BulkFrame::WriteGroup, 27);
    EXPECT_THAT(TakeResults(), ElementsAre(FieldsAre(451, Response(4, 1, 27))));
    EXPECT_THAT(TakeTraffic(), ElementsAre(StartsWith("250 03001B")));
    EXPECT_EQ(device.Get("MaxLinkagePlay"), 258);
}

TEST_F(BulkData, OddRequestsRunAsAGroupRead)
{
    Bulk(BulkFrame::Upload, 13);
    Bulk(BulkFrame{4}, 13);
    Bulk(BulkFrame{11}, 13);
    Execute(ViewCommand::BulkRequest, L"<BulkUpDownLoadRequest frameId='3x' dataId='13'/>");
    Execute(ViewCommand::BulkRequest, L"not XML");
    EXPECT_THAT(TakeTraffic(), ElementsAre("250 05000D", "250 05010D"));
    EXPECT_THAT(TakeResults(), ElementsAre(Code(452), Code(452), Code(457), Code(457)));
}

TEST_F(BulkData, AnArrayArrivesFrameByFrameAndALostOrGarbledFrameIsAskedForAgain)
{
    device.SetArrayData(212, Counting(32));
    const auto bothFrames = ElementsAre(FieldsAre(453, Response(8, 0, 212, Hex(Counting(23)), 32, 23, 23)),
                                        FieldsAre(454, Response(8, 1, 212, L"1718191A1B1C1D1E1F", 32, 9, 32)));
    Bulk(BulkFrame::UploadArray, 212);
    EXPECT_THAT(TakeTraffic(), ElementsAre("250 0700D4", "250 0701D4"));
    EXPECT_THAT(TakeResults(), bothFrames);

    SetItem(L"AlarmPollingPeriod", L"6000");
    device.Inject(fault::LostAnswer(), positioner::Array(212), {.after = 1, .times = 1});
    Bulk(BulkFrame::UploadArray, 212);
    EXPECT_THAT(TakeTraffic(), ElementsAre("250 0700D4", "250 0701D4", "250 0701D4"));
    EXPECT_THAT(TakeResults(), bothFrames);

    for (const int garbled : {0, 1}) {
        device.ClearFaults();
        device.Inject(fault::GarbledAnswer(), positioner::Array(212), {.after = garbled, .times = 1});
        Bulk(BulkFrame::UploadArray, 212);
        EXPECT_THAT(TakeTraffic(), SizeIs(3)) << garbled;
        EXPECT_THAT(TakeResults(), bothFrames) << garbled;
    }
}

// The histogram has sixteen words, and the trend of the positions over the years twenty-five.
TEST_F(BulkData, AnArrayIsReadOnlyUpToWhatItHolds)
{
    const struct {
        int array;
        std::size_t size;
        std::vector<std::string> traffic;
        long result;
    } cases[] = {
        {212, 33, {"250 0700D4", "250 0700D4", "250 0700D4"}, 457},
        {195, 50, {"250 0700C3", "250 0701C3", "250 0702C3"}, 454},
        {195, 51, {"250 0700C3", "250 0700C3", "250 0700C3"}, 457},
    };
    for (const auto& [array, size, traffic, result] : cases) {
        device.SetArrayData(array, Counting(size));
        Bulk(BulkFrame::UploadArray, array);
        EXPECT_THAT(TakeTraffic(), ElementsAreArray(traffic)) << array << " " << size;
        const Updates results = TakeResults();
        ASSERT_THAT(results, Not(IsEmpty()));
        EXPECT_EQ(results.back().code, result) << array << " " << size;
        if (result == 457) {
            EXPECT_THAT(results, ElementsAre(FieldsAre(457, L"Maximum retries reached. Device cannot send data.")));
        }
    }
}

TEST_F(BulkData, AnArrayIsWrittenInChunksUnderItsSizeModulo256)
{
    Bulk(BulkFrame::DownloadArray, 225, L"ABC");
    EXPECT_THAT(TakeTraffic(), ElementsAre("250 0900E100020ABC"));
    EXPECT_THAT(TakeResults(), ElementsAre(FieldsAre(456, Response(10, 0, 225, L"0ABC", 2, 2, 2))));

    // Two failures of each of two chunks do not add up to three.
    device.Inject(fault::Answer({10, 0, 255, 2}), positioner::Array(255), {.times = 2});
    device.Inject(fault::ResponseCode(kDeviceBusy), positioner::Array(255), {.after = 4, .times = 2});
    Bulk(BulkFrame::DownloadArray, 255, Hex(Counting(300)));
    EXPECT_THAT(TakeTraffic(), AllOf(SizeIs(14 + 4), Contains("250 090DFF002C2B")));
    const Updates results = TakeResults();
    ASSERT_THAT(results, AllOf(SizeIs(14), Contains(Code(455)).Times(13)));
    EXPECT_THAT(results.back(), FieldsAre(456, Response(10, 13, 255, L"2B", 300, 1, 300)));
    EXPECT_EQ(device.ArrayData(255), Counting(300));
}

// The device status tells of the device's state, not of the write, and some of its bits stay set for good: a multidrop
// positioner's fixed current, a configuration that another master changed, a lasting fault. The write status confirms
// a write as it does with a clear device status; it goes out once.
TEST_F(BulkData, AnArrayIsWrittenOnceWhateverStateTheDeviceReports)
{
    const std::uint8_t statuses[] = {
        0x01, // primary variable out of limits
        0x08, // loop current fixed
        0x10, // more status available
        0x20, // cold start
        0x40, // configuration changed
        0x48, // both, on a multidrop line after a change
        0x80, // device malfunction
    };
    for (const std::uint8_t status : statuses) {
        device.ClearFaults();
        device.Inject(fault::DeviceStatus(status));
        Bulk(BulkFrame::DownloadArray, 225, L"0102030405060708090A0B");
        EXPECT_THAT(TakeResults(), ElementsAre(Code(456))) << int{status};
        EXPECT_THAT(channel->TakeTraffic(), SizeIs(1)) << int{status};
    }
}

// As with a group, a response code that warns beside the confirmation leaves the chunk written: it goes out once, and
// the transfer goes on.
TEST_F(BulkData, AnArrayChunkThatTheDeviceConfirmsWithAWarningIsWrittenOnce)
{
    device.Inject(fault::Warning(positioner::kUpdateFailure), positioner::Array(255), {.after = 1, .times = 1});
    Bulk(BulkFrame::DownloadArray, 255, Hex(Counting(300)));
    EXPECT_THAT(TakeTraffic(), SizeIs(14));
    const Updates results = TakeResults();
    ASSERT_THAT(results, AllOf(SizeIs(14), Contains(Code(455)).Times(13)));
    EXPECT_THAT(results.back(), FieldsAre(456, Response(10, 13, 255, L"2B", 300, 1, 300)));
    EXPECT_EQ(device.ArrayData(255), Counting(300));
}

TEST_F(BulkData, AnArrayThatIsNotMovedSaysWhy)
{
    const wchar_t* const cannotSend = L"Maximum retries reached. Device cannot send data.";
    const wchar_t* const cannotWrite = L"Maximum retries reached. Device cannot write data.";
    const struct {
        BulkFrame frame;
        positioner::Fault fault;
        const wchar_t* text;
        std::size_t requests;
    } cases[] = {
        {BulkFrame::DownloadArray, fault::Answer({10, 0, 225, 2}), cannotWrite, 3},
        {BulkFrame::DownloadArray, fault::Answer({10, 0, 224, 1}), cannotWrite, 3}, // about another array
        {BulkFrame::DownloadArray, fault::ResponseCode(7), cannotWrite, 3},
        {BulkFrame::DownloadArray, fault::Answer({10}), L"Device cannot write data. unknown error.", 3},
        {BulkFrame::UploadArray, fault::Answer({8, 0, 225, 0, 11}), cannotSend, 3},
        {BulkFrame::UploadArray, fault::Answer({8, 0, 225, 0, 1, 7, 7}), cannotSend, 3},
        {BulkFrame::UploadArray, fault::CommunicationStatus(), cannotSend, 3},
        {BulkFrame::UploadArray, fault::ResponseCode(2), L"", 1},
        {BulkFrame::UploadArray, fault::Answer({8, 0, 225, 0}), L"", 1},
    };
    for (const auto& [frame, fault, text, requests] : cases) {
        device.ClearFaults();
        device.Inject(fault);
        Bulk(frame, 225, L"01");
        EXPECT_THAT(TakeResults(), ElementsAre(FieldsAre(457, text)));
        EXPECT_THAT(channel->TakeTraffic(), SizeIs(requests)) << text;
    }

    Bulk(BulkFrame::UploadArray, 209);
    Bulk(BulkFrame::DownloadArray, 225, L"");
    Bulk(BulkFrame::DownloadArray, 225, L"XY");
    EXPECT_THAT(TakeResults(), ElementsAre(Code(457), Code(457), Code(457)));
    EXPECT_THAT(TakeTraffic(), IsEmpty());
}

// An answer that comes a little before the wait ends is taken. One that comes a little after it is dropped when it
// arrives, and the request ends without it: a read may be asked again, a write is sent once, for the device has carried
// it out. The next request, which goes out before the late answer arrives, is served.
TEST_F(BulkData, AnAnswerNearTheEndOfTheWaitIsTakenOrDroppedAndTheLineGoesOn)
{
    using namespace std::chrono_literals;
    const auto bulk = [](BulkFrame frame, int id, const wchar_t* data = L"") {
        return std::pair(ViewCommand::BulkRequest, L"<BulkUpDownLoadRequest frameId='" +
                                                       std::to_wstring(ToNumber(frame)) + L"' dataId='" +
                                                       std::to_wstring(id) + L"' data='" + data + L"'/>");
    };
    const std::wstring distance = std::to_wstring(ToNumber(Param::DeviationAlarmDistance));
    const auto read = std::pair(ViewCommand::ReadParameter, distance);
    const auto write = std::pair(ViewCommand::WriteParameter, distance);
    const struct {
        const char* name;
        positioner::Subject subject;
        std::pair<ViewCommand, std::wstring> request;
        long lateSends; // of its first frame, when the first answer is late
        bool doneWhenLate;
        const char* written = nullptr; // what the device holds afterwards, with the round's number
    } cases[] = {
        {"parameter read", positioner::Command(221), read, 1, false},
        {"parameter write", positioner::Command(220), write, 1, false, "DeviationAlarmDistance"},
        {"group read", positioner::Group(27), bulk(BulkFrame::ReadGroup, 27), 2, true},
        {"group write", positioner::Group(27), bulk(BulkFrame::WriteGroup, 27), 1, false, "MaxLinkagePlay"},
        {"array read", positioner::Array(212), bulk(BulkFrame::UploadArray, 212), 2, true},
        {"array write", positioner::Array(225), bulk(BulkFrame::DownloadArray, 225, L"0102"), 2, true},
    };
    device.SetArrayData(212, Counting(32));
    int round = 0;
    for (const bool late : {false, true}) {
        for (const auto& [name, subject, request, lateSends, doneWhenLate, written] : cases) {
            const std::string label = std::string(name) + (late ? ", late" : ", in time");
            SetItem(L"AlarmPollingPeriod", std::to_wstring(3000 + 2 * ++round)); // a wait of one and a half seconds
            SetValue(Param::DeviationAlarmDistance, std::to_wstring(round));
            SetValue(Param::MaxLinkagePlay, std::to_wstring(round));
            device.Inject(fault::Delay(late ? 2200ms : 600ms), subject, {.times = 1});
            const std::wstring ticket = L"ticket-" + std::to_wstring(round);
            EXPECT_TRUE(Execute(ViewCommand::Tracked,
                                ticket + L";" + std::to_wstring(ToNumber(request.first)) + L";" + request.second));
            Read(Param::Tag);

            const std::vector<std::string> traffic = TakeTraffic();
            ASSERT_FALSE(traffic.empty()) << label;
            EXPECT_EQ(std::ranges::count(traffic, traffic.front()), late ? lateSends : 1) << label;
            EXPECT_THAT(traffic, Contains("13")) << label;
            const UpdateCode end = late && !doneWhenLate ? UpdateCode::RequestFailed : UpdateCode::RequestDone;
            EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed),
                        ElementsAre(FieldsAre(ToNumber(end), ticket)))
                << label;
            if (written) {
                EXPECT_EQ(device.Get(written), round) << label;
            }
            device.ClearFaults();
        }
    }
    EXPECT_EQ(device.ArrayData(225), (positioner::Bytes{1, 2}));
}

// A channel that took the late answer to one request for the answer to the next hands over what the device answered
// before, under that request's sequence id. A read must not pass it off as what the device holds now, a write must not
// take it for its confirmation, and an array must not take it for its next frame.
TEST_F(BulkData, AnAnswerUnderAnotherSequenceIdIsNotTheAnswerToTheRequest)
{
    int answers = 0;
    int staleAnswer = -1; // which of the answers is replaced by the one before it
    std::wstring kept;
    channel->tamper = [&](std::wstring& document) {
        if (answers++ == staleAnswer)
            document = kept;
        else
            kept = document;
    };
    const auto replaceAnswer = [&](int answer) { answers = 0, staleAnswer = answer; };

    replaceAnswer(1);
    Bulk(BulkFrame::ReadGroup, 27);
    Settle();
    device.Set("MaxLinkagePlay", 300);
    Bulk(BulkFrame::ReadGroup, 27);
    EXPECT_THAT(TakeResults(), ElementsAre(Code(452), Code(457)));
    Bulk(BulkFrame::ReadGroup, 27);
    EXPECT_THAT(TakeResults(), ElementsAre(Code(452)));
    EXPECT_EQ(Value(Param::MaxLinkagePlay), L"300");

    replaceAnswer(1);
    SetValue(Param::MaxLinkagePlay, L"301");
    Bulk(BulkFrame::WriteGroup, 27);
    Settle();
    device.Inject(fault::ResponseCode(kDeviceBusy), positioner::Group(27), {.times = 1});
    SetValue(Param::MaxLinkagePlay, L"302");
    Bulk(BulkFrame::WriteGroup, 27);
    EXPECT_THAT(TakeResults(), ElementsAre(Code(451), Code(460)));
    EXPECT_EQ(device.Get("MaxLinkagePlay"), 301);

    device.SetArrayData(224, Counting(69));
    replaceAnswer(1);
    Bulk(BulkFrame::UploadArray, 224);
    std::wstring received;
    for (const RecordingView::Update& update : TakeResults())
        received += xml::Document::Parse(update.text).Root().AttributeOr(L"data");
    EXPECT_EQ(received, Hex(Counting(69)));

    device.Inject(fault::Answer({10, 1, 255, 2}), positioner::Array(255), {.after = 1, .times = 1});
    replaceAnswer(1);
    Bulk(BulkFrame::DownloadArray, 255, Hex(Counting(50)));
    EXPECT_THAT(TakeResults(), ElementsAre(Code(455), Code(455), Code(456)));
    EXPECT_EQ(device.ArrayData(255), Counting(50));
    channel->tamper = nullptr;
}

} // namespace
