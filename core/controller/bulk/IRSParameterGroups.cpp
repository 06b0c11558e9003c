/*
 * Describes what the bulk exchange can carry, in constant tables: the parameter groups with their
 * wire order, and the arrays with their sizes. MakeBulkCommand walks the group table to build the
 * command, and FindGroupTransaction works out a transaction's number from the group's place in the
 * same table, so the two must agree on the numbering. FindGroupCarrying searches that table by
 * parameter. FindArraySize uses arithmetic on the ids for the trends and a lookup for the other
 * arrays. An unknown group, parameter or array gives an empty result, not an exception.
 */
#include "core/controller/bulk/IRSParameterGroups.h"

#include "common/ToNumber.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

using enum Param;

// The lists refer to arrays that live as long as kGroups itself, so a row may be used at any time
// without a copy.
struct GroupRow {
    Group id;
    std::initializer_list<Param> parameters; // in wire order; of one that is repeated, the last value received stays
};

// A row's place decides its transaction numbers and, for a parameter that several groups carry,
// which group FindGroupCarrying returns. A new row in the middle shifts the numbers of the rows
// after it, which does no harm as long as they are looked up and not written down elsewhere. Give
// a group one row: the lookup stops at the first, so the transactions of a second would never be
// found.
constexpr GroupRow kGroups[] = {
    {Group::ProcessValues,
     {SetpointValue, PositionValue, DeviationValue, Friction, ServiceMode, SetpointMode, CycleCount}},
    {Group::PressuresAndTemperatures,
     {SupplyPressure, CPlusPressure, CMinusPressure, Temperature, MinTemperature, MaxTemperature}},
    {Group::Units,
     {SetpointUnit, PressureUnit, TemperatureUnit, PositionUnit, DeviationUnit, TravelAccumulatorUnit, HysteresisUnit,
      LanguageUnit}},
    {Group::ActuatorSetup,
     {ActuatorType, ActuatorSize, ActuatorFunction, StrokeLength, ActuatorDirection, StrokeLengthUnit}},
    {Group::ValveData,
     {ValveManufacturer, ValveModel,   ValveBodySize,   ValveBodyMaterial, EndConnections,    FlowDirection,
      PressureClass,     LeakClass,    TrimSize,        TransferFunction,  TrimType,          TrimMaterial,
      PackingStyle,      ShutOffClass, PlugMaterial,    SeatMaterial,      SeatConfiguration, PackingMaterial,
      Booster,           StemDiameter, StemDiameterUnit}},
    {Group::Revisions, {SoftwareRevision, SoftwareRevision, HardwareRevision, FinalAssemblyNumber}},
    {Group::ActuatorData,
     {ActuatorManufacturer, ActuatorMaterial, SpringType, AirTo, ActuatorArea, DeadVolume, SpringRangeUpper,
      SpringRangeLower, SpringRangeUnit, AreaUnit, VolumeUnit, StrokeLength, StrokeLengthUnit, ActuatorDataSheetSize,
      ActuatorType}},
    {Group::AlarmTimes, {AlarmTime, AlarmTime, AlarmTime, AlarmTime, AlarmTime, AlarmTime}},
    {Group::RampTest,
     {RampStartPoint, RampAmplitude, RampDuration, RampBreakPoint1, RampBreakPoint2, RampEndPosition, RampType,
      RampPreTestTime, RampPauseTime}},
    {Group::MultiStepTest,
     {MultiStepStartPoint, MultiStepAmplitude, MultiStepLength, MultiStepPreTestTime, MultiStepCycles}},
    {Group::SmallStepTest,
     {SmallStepStartPoint, SmallStepAmplitude, SmallStepLength, SmallStepPreTestTime, SmallStepCount, SmallStepCycles}},
    {Group::PartialStrokeTest,
     {PstInterval, PstSetpointChange, PstMaxWaitingTime, PstType, PstPauseTime, PstMode, PstPosition}},
    {Group::TestControl, {TestCommand, TestType, TestStatus}},
    {Group::AlarmClassification, {AlarmCode, AlarmCategory, AlarmPriority, AlarmEnabled}},
    {Group::EpLimits,
     {MaxControlEffort, EpStressTime, MaxEpDrift, MaxEpVoltage, EpLifetimeLowWord, EpLifetimeHighWord, MaxDutyCycle,
      MinPulseTolerance}},
    {Group::CycleLimits,
     {MaxPiezoPulsesLowWord, MaxPiezoPulsesHighWord, MaxCyclesLowWord, MaxCyclesHighWord, MaxCycleIncrease}},
    {Group::FrictionLimits,
     {RelativeHysteresis, ValidFrictionSamples, MaxStiction, ValidStictionSamples, FrictionChangeMidPosition,
      FrictionChangeEndPosition, MaxFriction, MaxRelativeFriction, MinFriction, MinRelativeFriction}},
    {Group::WearLimits,
     {MaxStrokesLowWord, MaxStrokesHighWord, PackingLifetimeLowWord, PackingLifetimeHighWord, ActuatorLifetimeLowWord,
      ActuatorLifetimeHighWord}},
    {Group::CutOffCountLimits,
     {MaxLowCutOffsLowWord, MaxLowCutOffsHighWord, MaxHighCutOffsLowWord, MaxHighCutOffsHighWord}},
    {Group::LeakageLimits,
     {MaxPressureDifference, MaxPressureSumDrop, MinRelativeCPlus, MaxCPlusDrop, MinRelativeCMinus, MaxCMinusDrop}},
    {Group::StepResponseLimits, {MaxSettlingTime, MaxDeadTime, MaxOvershoot}},
    {Group::SupplyLimits, {MaxPositionerSupply, MaxActuatorSupply, MinActuatorSupply, MinPositionerSupply}},
    {Group::ForceLimits, {SpringForceLow, SpringForceVeryLow, MinAvailableForce, MaxOpeningForce, MaxClosingForce}},
    {Group::SpringLimits,
     {MaxLowerSpringRangeDeviation, MaxUpperSpringRangeDeviation, MaxSpringSpanDeviation, MaxUnseatingForce,
      NoFailsafeLimit, MinFailsafeForce}},
    {Group::TravelLimits,
     {MaxLowerTravelDeviation, MaxUpperTravelDeviation, MaxTravelSpanIncrease, MaxTravelSpanDecrease,
      TravelSpanPressureTolerance}},
    {Group::CutOffFailureLimits,
     {MaxLowCutOffDeviation, MaxHighCutOffDeviation, MaxDeviation, NoMovementTolerance, EndPositionTolerance,
      CutOffPressureTolerance}},
    {Group::LinkagePlayLimits, {MaxLinkagePlay, MaxRelativeLinkagePlay}},
    {Group::SetpointOscillationLimits,
     {MaxSetpoint, MinSetpoint, SetpointFilterNew, SetpointFilterOld, SetpointOscillationTolerance,
      SetpointOscillationCount}},
    {Group::Clock, {ClockYear, ClockMonth, ClockDay, ClockHour, ClockMinute}},
    {Group::TravelCalibration, {TravelCalibrationCommand}},
    {Group::LeakTest, {LeakTestCommand}},
    {Group::AutoTune, {AutoTuneCommand}},
    {Group::CalibrationStatus, {CalibrationStatus}},
    {Group::Tuning,
     {ClosingTime, OpeningTime, DeadBand, FailFreeze, SpringAdjust, OvershootProtection, MinPulse1Up, MinPulse2Up,
      MinPulse1Down, MinPulse2Down}},
    {Group::Pid, {PidP, PidI, PidD, PidKc, PidTi, PidTd}},
    {Group::HartInformation, {InfoPollAddress, InfoUniversalRevision, InfoSpecificRevision, InfoAssemblyNumber}},
    {Group::DeviceInformation,
     {ReleaseDay, ReleaseMonth, ReleaseYear, SerialNumber, Capability, HardwareVersion, SoftwareVersion,
      SoftwareLowVersion}},
    {Group::TransmitterCalibration,
     {TransmitterEndPoint, TransmitterAction, TransmitterLowerCurrent, TransmitterUpperCurrent}},
    {Group::ActuatorModel, {ActuatorModelNumber}},
    {Group::ValveIdentification, {ValveTag, ValveSerialNumber}},
    {Group::PressureBoard, {PressureBoardAvailable}},
    {Group::LimpHome, {LimpHomeStatus, LimpHomeCommand}},
    {Group::Health,
     {PositionerHealth, ControlHealth, ValveHealth, ActuatorHealth, PositionerHealthAlarm, ControlHealthAlarm,
      ValveHealthAlarm, ActuatorHealthAlarm}},
    {Group::LoggerValues, {SetpointValue, PositionValue, DeviationValue, Friction, SetpointInPositionUnit}},
    {Group::DeviationAlarm,
     {DeviationAlarmOn, DeviationAlarmDistance, DeviationAlarmTime, DeviationAlarmOutput, DeviationAlarmValveAction,
      DeviationAlarmCategory, DeviationAlarmPriority}},
    {Group::Limit1Alarm,
     {Limit1AlarmOn, Limit1AlarmMin, Limit1AlarmMax, Limit1AlarmHysteresis, Limit1AlarmOutput, Limit1AlarmValveAction,
      Limit1AlarmCategory, Limit1AlarmPriority}},
    {Group::Limit2Alarm,
     {Limit2AlarmOn, Limit2AlarmMin, Limit2AlarmMax, Limit2AlarmHysteresis, Limit2AlarmOutput, Limit2AlarmValveAction,
      Limit2AlarmCategory, Limit2AlarmPriority}},
    {Group::TemperatureAlarm,
     {TemperatureAlarmOn, TemperatureAlarmMin, TemperatureAlarmMax, TemperatureAlarmHysteresis, TemperatureAlarmOutput,
      TemperatureAlarmValveAction, TemperatureAlarmCategory, TemperatureAlarmPriority}},
    {Group::CPlusAlarm,
     {CPlusAlarmOn, CPlusAlarmMin, CPlusAlarmMax, CPlusAlarmHysteresis, CPlusAlarmOutput, CPlusAlarmValveAction,
      CPlusAlarmCategory, CPlusAlarmPriority}},
    {Group::DifferenceAlarm,
     {DifferenceAlarmOn, DifferenceAlarmMax, DifferenceAlarmOutput, DifferenceAlarmValveAction, DifferenceAlarmCategory,
      DifferenceAlarmPriority}},
    {Group::ScaledLoggerValues,
     {ScaledLoggerSetpoint, ScaledPosition, ScaledDeviation, ScaledTemperature, ScaledSupplyPressure,
      ScaledCPlusPressure, ScaledCMinusPressure, ScaledFriction, ActuatorFunction}},
    {Group::Dashboard,
     {StatusBits, ScaledSetpoint, ScaledPosition, ScaledDeviation, ScaledTemperature, ScaledSupplyPressure,
      ScaledCPlusPressure, ScaledCMinusPressure, PositionerHealthPercent, ControlHealthPercent, ValveHealthPercent,
      ActuatorHealthPercent, PositionerHealthAlarm, ControlHealthAlarm, ValveHealthAlarm, ActuatorHealthAlarm}},
    {Group::StartUp,
     {StrokeLength, StrokeLengthUnit, UnitBits, OptionBits, StatusBits, DeviceType, Capability, SoftwareVersion,
      SoftwareLowVersion, SerialNumber, SpareBits}},
    {Group::PositionAlarmSummary,
     {DeviationAlarmBits, ScaledDeviationAlarmDistance, ScaledDeviationAlarmTime, Limit1AlarmBits, ScaledLimit1AlarmMin,
      ScaledLimit1AlarmMax, ScaledLimit1AlarmHysteresis, Limit2AlarmBits, ScaledLimit2AlarmMin, ScaledLimit2AlarmMax,
      ScaledLimit2AlarmHysteresis}},
    {Group::SensorAlarmSummary,
     {DifferenceAlarmBits, ScaledDifferenceAlarmMax, CPlusAlarmBits, ScaledCPlusAlarmMin, ScaledCPlusAlarmMax,
      ScaledCPlusAlarmHysteresis, TemperatureAlarmBits, TemperatureAlarmMin, TemperatureAlarmMax,
      ScaledTemperatureAlarmHysteresis}},
};

// An array's capacity in bytes is width times count; TestPositions, for example, takes 2 * 5400 =
// 10800 bytes.
struct ArrayRow {
    BulkArray id;
    std::size_t width; // bytes an element
    std::size_t count; // elements
};

// The trends come in four periods of a variable each: hours, days, months and years.
constexpr std::size_t kTrendWidth = 2;
// Indexed by the period's place within its variable, so the order must follow that of the ids in
// BulkArray; the number of entries is also the divisor in FindArraySize.
constexpr std::size_t kTrendCounts[] = {24, 31, 12, 25};

// Ids between PositionHours and CyclesYears don't belong here, because FindArraySize answers for
// that range before it looks at this table.
constexpr ArrayRow kArraysBesideTrends[] = {
    {BulkArray::TestResults, 2, 1000}, {BulkArray::TestPositions, 2, 5400}, {BulkArray::Histogram, 2, 16},
    {BulkArray::AlarmHistory, 1, 230}, {BulkArray::AlarmEnableMask, 1, 87}, {BulkArray::EventLog, 1, 800},
    {BulkArray::Spare, 2, 115},
};

// The sequence id of a request is filled in before each exchange.
std::vector<CTransactionItem> Frame(BulkFrame frame, Group group, std::initializer_list<Param> parameters = {})
{
    // Requests and answers of both directions begin with the same three items: kind of frame,
    // sequence id and group. The 1 only holds the place of the sequence id.
    std::vector items{CTransactionItem::Constant(ToNumber(frame)), CTransactionItem::Constant(1),
                      CTransactionItem::Constant(ToNumber(group))};
    // Each parameter becomes an item of its own, repeated ones included, so that the values behind
    // them keep their position in the frame.
    items.insert(items.end(), parameters.begin(), parameters.end());
    return items;
}

} // namespace

CHARTCommand MakeBulkCommand()
{
    CHARTCommand command(CommandNumber::BulkData);
    // Both transactions of a group come from one row, so reading and writing share one parameter
    // list and can't drift apart.
    for (const auto& [group, parameters] : kGroups) {
        // The read must be added before the write, and nothing may come between them:
        // FindGroupTransaction counts on two transactions a row in this order. Here the request
        // names just the group, and the answer brings the values.
        command.AddTransaction(
            {Frame(BulkFrame::ReadGroup, group), Frame(BulkFrame::ReadGroupAnswer, group, parameters)});
        // The other way round: the values travel in the request, and the answer holds no more than
        // the three leading items.
        command.AddTransaction(
            {Frame(BulkFrame::WriteGroup, group, parameters), Frame(BulkFrame::WriteGroupAnswer, group)});
    }
    return command;
}

// Turns the row's place into a number. ProcessValues, in row 0, is read by transaction 1 and
// written by 2; Units, in row 2, is read by 1 + 2 * 2 = 5 and written by 6.
std::optional<CommandIdentifier> FindGroupTransaction(Group group, BulkFrame frame)
{
    const auto row = std::ranges::find(kGroups, group, &GroupRow::id);
    if (row == std::end(kGroups))
        return std::nullopt;

    // Transaction 0 is empty; then each group has one that reads and one that writes.
    const int read = 1 + 2 * static_cast<int>(row - std::begin(kGroups));
    // Any frame but WriteGroup gets the reading transaction, WriteGroupAnswer too, so callers have
    // to ask with the frame of the request.
    return CommandIdentifier{CommandNumber::BulkData, frame == BulkFrame::WriteGroup ? read + 1 : read};
}

std::optional<Group> FindGroupCarrying(Param parameter)
{
    // StrokeLength, for example, stands in ActuatorSetup, ActuatorData and StartUp; the search
    // ends at ActuatorSetup, the first of them in the table.
    const auto row = std::ranges::find_if(
        kGroups, [parameter](const GroupRow& group) { return std::ranges::count(group.parameters, parameter) > 0; });
    // The explicit optional gives both branches a common type, which std::nullopt and a bare Group
    // lack.
    return row == std::end(kGroups) ? std::nullopt : std::optional(row->id);
}

std::optional<std::size_t> FindArraySize(BulkArray array)
{
    // Takes the trends by range, which holds only while their ids follow one another without a
    // gap, with four periods for each variable in the order of kTrendCounts.
    if (array >= BulkArray::PositionHours && array <= BulkArray::CyclesYears) {
        // The distance from the first trend, modulo four, is the period, whatever the variable. An
        // id 6 places after PositionHours gives 6 % 4 = 2, months, and so 2 * 12 = 24 bytes. The
        // range check keeps the difference from being negative, which the cast would turn into a
        // huge number.
        const auto period =
            static_cast<std::size_t>(ToNumber(array) - ToNumber(BulkArray::PositionHours)) % std::size(kTrendCounts);
        return kTrendWidth * kTrendCounts[period];
    }
    // What is left is looked up by id; Histogram gives 2 * 16 = 32 bytes, and an id without a row
    // gives nothing.
    const auto row = std::ranges::find(kArraysBesideTrends, array, &ArrayRow::id);
    return row == std::end(kArraysBesideTrends) ? std::nullopt : std::optional(row->width * row->count);
}
