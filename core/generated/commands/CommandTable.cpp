/*
 * Describes the device's commands as a constant table with one row per transaction, and builds the
 * command objects and the parameter mappings from it. For each row, AddTransaction creates the
 * command or extends the one already registered under that number, and AddMappings then tells the
 * selector which parameters that transaction reads or writes. The order of the rows matters: it
 * gives the transactions their indexes, it decides whose response codes a command gets, and a
 * later mapping of a parameter counts over an earlier one. The units of the transmitter variables
 * are mapped last, as they need a preset that a row can't express.
 */
#include "core/communication/commands/CommandAssembler.h"
#include "core/communication/commands/CommandSelector.h"
#include "core/generated/commands/ResponseCodes.h"
#include "core/generated/Initializers.h"

#include <initializer_list>

namespace tables {
namespace {

using enum CommandNumber;
using Item = CTransactionItem;
using Items = std::initializer_list<Item>;

// Whether a transaction is the one that reads the parameters of its response, or writes those of its request.
// Where several are, the last in the table counts.
enum class Maps { Nothing, Reads, Writes };

// One transaction. Further rows with the same number are the command's further transactions.
struct CommandRow {
    // Rows are joined by this number through a lookup in the assembler, so the rows of one command
    // need not stand next to each other, but their order among themselves fixes the transaction
    // indexes.
    CommandNumber number;
    // Nothing is for transactions that no parameter should lead to. They are plain actions such as
    // SelfTest, or a second way to the same data: ReadUniqueIdentifierByTag returns what
    // ReadUniqueIdentifier does but needs the tag, and as the later row it would take over the
    // mappings if it were marked Reads.
    Maps maps;
    // Taken from the first row of a command only. The further rows repeat the codes, but
    // AddTransaction returns before it looks at them, so a change must be made in the first row to
    // have an effect.
    ResponseCodes codes;
    // The order of the items is part of the command: echo counts request items from the front, and
    // the constants that select a transaction have fixed places.
    Items request = {};
    // Left empty where nothing is expected back, as with the plain actions. WriteToggle and
    // ResetWithPassword send parameters but list none here.
    Items response = {};
    // What the response gives back of the request, and so shows that it is the request's
    enum class Echo {
        // Also stands for the ordinary write that answers with what was written, such as
        // WriteGain. The repeated value is then not used to tell whether the response belongs to
        // the request, as the device may have taken another one.
        Nothing,
        // ReadTransmitterVariables is the full case: it asks for four slots, and the response
        // holds slot, units and value four times over, twelve items in all.
        Selection, // gives back the variables that the request selects, each before what it says of that one
        // WriteCurvePoint sends index, X and Y and gets the same three back. Just the index must
        // match, since X and Y are what the device took.
        Index,     // gives back first the index that the request sends first, before what the device took for it
        // WriteCutOff sends the constant 1 and CutOffHigh; the response has TravelEnd where the
        // constant was, and so must hold a 1 there.
        Selectors, // gives back in their places the constants of the request, which name the end of travel
    } echo = Echo::Nothing;
};

constexpr auto kAnswersInPlace = CommandRow::Echo::Selection;
constexpr auto kIndexed = CommandRow::Echo::Index;
constexpr auto kSelected = CommandRow::Echo::Selectors;

// The end of travel is a constant of the transaction and not a parameter, so low and high are two
// transactions of one command. AddMappings skips it in a request: WriteCutOff maps CutOffLow to
// its transaction 0 and CutOffHigh to its transaction 1, and nothing for the end itself.
constexpr Item kLowEnd = Item::Constant(0);
constexpr Item kHighEnd = Item::Constant(1);

// The units of the variable that TransmitterVariableCode names: the first member of its collection
constexpr AddressIdentifier kFirstMember{.kind = AddressIdentifier::Kind::CollectionMember, .memberIndex = 0};
// A path that is followed when the command is used, and not a fixed parameter: it takes the
// element of TransmitterVariables that the current value of TransmitterVariableCode picks, and
// then goes on through next to that element's member 0. TransmitterVariableCode must therefore
// have its value before the path is resolved. The path holds a pointer to kFirstMember, which has
// to stay at namespace scope so that it lives as long as the path does.
constexpr AddressIdentifier kUnitsOfVariable{.kind = AddressIdentifier::Kind::ArrayElement,
                                             .container = Param::TransmitterVariables,
                                             .indexParameter = Param::TransmitterVariableCode,
                                             .next = &kFirstMember};
// The position in this array is the variable code, from 0 for PositionUnitCode to 5 for
// AuxUnitCode. Initialize counts along with it, so an entry that is moved or inserted gives the
// ones after it the code of another variable.
constexpr Param kUnitsByVariableCode[] = {Param::PositionUnitCode, Param::SetpointUnitCode,  Param::TemperatureUnitCode,
                                          Param::PressureUnitCode, Param::DeviationUnitCode, Param::AuxUnitCode};

// Shared by the request and the response of the write and by the response of the read, so the
// three can't drift apart. An initializer_list only points to its elements; at namespace scope
// these last as long as the program, which the rows that copy the list rely on.
constexpr Items kPid = {Param::BasicPidP, Param::BasicPidI, Param::BasicPidD};
// Both times travel in one command, so a write of the opening time sends the closing time along
// with it. The same holds for the other groups here that serve as a request.
constexpr Items kStrokeTimes = {Param::BasicOpeningTime, Param::BasicClosingTime};
constexpr Items kSetpointRange = {Param::SetpointRangeLow, Param::SetpointRangeHigh};
// The index must stay first: WriteCurvePoint counts one leading item as the one to be given back,
// and ReadCurvePoint sends the index alone and gets it back before X and Y.
constexpr Items kCurvePoint = {Param::CurvePointIndex, Param::CurvePointX, Param::CurvePointY};
// The constant comes after the value here, unlike the end of travel, which comes first. It tells
// the two pressures apart within one command: 0 for C+ and 1 for C-, in the lower as in the upper
// calibration. The transaction for the supply pressure sends its value with no constant, and is
// the first of the three in both commands.
constexpr Items kCPlusCalibrationLower = {Param::CPlusCalibrationLower, Item::Constant(0x00)};
constexpr Items kCMinusCalibrationLower = {Param::CMinusCalibrationLower, Item::Constant(0x01)};
constexpr Items kCPlusCalibrationUpper = {Param::CPlusCalibrationUpper, Item::Constant(0x00)};
constexpr Items kCMinusCalibrationUpper = {Param::CMinusCalibrationUpper, Item::Constant(0x01)};
// The four go out together. ResetPassword is also the whole request of ResetWithPassword, whose
// row stands later in the table, so a write of that parameter alone is mapped to the reset command
// and not to WritePasswords.
constexpr Items kPasswords = {Param::WriteProtectPassword, Param::ResetPassword, Param::AdvancedMenuPassword,
                              Param::ExpertMenuPassword};
// Five items, where the limit alarms have six: there is one distance in place of a minimum and a
// maximum, and a time in place of the hysteresis.
constexpr Items kDeviationAlarm = {Param::DeviationAlarmOn, Param::DeviationAlarmDistance, Param::DeviationAlarmTime,
                                   Param::DeviationAlarmOutput, Param::DeviationAlarmValveAction};
// Limit 2, C+ and temperature follow the same order of on, minimum, maximum, hysteresis, output
// and valve action. The items are matched by place, so a change of order changes what the device
// is told.
constexpr Items kLimit1Alarm = {Param::Limit1AlarmOn,         Param::Limit1AlarmMin,    Param::Limit1AlarmMax,
                                Param::Limit1AlarmHysteresis, Param::Limit1AlarmOutput, Param::Limit1AlarmValveAction};
constexpr Items kLimit2Alarm = {Param::Limit2AlarmOn,         Param::Limit2AlarmMin,    Param::Limit2AlarmMax,
                                Param::Limit2AlarmHysteresis, Param::Limit2AlarmOutput, Param::Limit2AlarmValveAction};
constexpr Items kCPlusAlarm = {Param::CPlusAlarmOn,         Param::CPlusAlarmMin,    Param::CPlusAlarmMax,
                               Param::CPlusAlarmHysteresis, Param::CPlusAlarmOutput, Param::CPlusAlarmValveAction};
constexpr Items kTemperatureAlarm = {Param::TemperatureAlarmOn,     Param::TemperatureAlarmMin,
                                     Param::TemperatureAlarmMax,    Param::TemperatureAlarmHysteresis,
                                     Param::TemperatureAlarmOutput, Param::TemperatureAlarmValveAction};
// Four items: this alarm has a maximum but neither a minimum nor a hysteresis.
constexpr Items kDifferenceAlarm = {Param::DifferenceAlarmOn, Param::DifferenceAlarmMax, Param::DifferenceAlarmOutput,
                                    Param::DifferenceAlarmValveAction};
// The leading constant is a fixed byte that belongs to no parameter. HardwareRevision and
// PhysicalSignaling share one byte, which their masks split without overlap: 0xF8 covers the upper
// five bits and 0x07 the lower three. A byte of 0x29 thus holds 5 in the upper part and 1 in the
// lower.
constexpr Items kUniqueIdentifier = {Item::Constant(0xFE),
                                     Param::ManufacturerId,
                                     Param::DeviceType,
                                     Param::RequestPreambles,
                                     Param::UniversalRevision,
                                     Param::TransmitterRevision,
                                     Param::SoftwareRevision,
                                     {Param::HardwareRevision, 0xF8},
                                     {Param::PhysicalSignaling, 0x07},
                                     Param::DeviceFlags,
                                     Param::DeviceId};
// Tag, descriptor and date are read and written as a block, so changing the tag alone also sends
// the descriptor and the date as they stand in the data set.
constexpr Items kTagDescriptorDate = {Param::Tag, Param::Descriptor, Param::Date};
// The units go along with the two limits and say what these are given in. As a part of this
// request, PositionUnitCode is mapped for writing here first, then by WritePrimaryVariableUnits,
// and at last by the loop in Initialize.
constexpr Items kRangeValues = {Param::PositionUnitCode, Param::UpperRangeValue, Param::LowerRangeValue};
// A write sends the four codes together, so changing one assignment sends the other three again.
constexpr Items kVariableAssignments = {Param::PrimaryVariableCode, Param::SecondaryVariableCode,
                                        Param::TertiaryVariableCode, Param::FourthVariableCode};
// The second item is an address and not a parameter, so AddMappings can map
// TransmitterVariableCode from this request but not the units. The loop in Initialize adds those
// mappings.
constexpr Items kVariableUnits = {Param::TransmitterVariableCode, Item::Address(kUnitsOfVariable)};
// Written as a group and, unlike the variable assignments, with no row that reads them back.
constexpr Items kBurstVariables = {Param::BurstVariableCode1, Param::BurstVariableCode2, Param::BurstVariableCode3,
                                   Param::BurstVariableCode4};

// clang-format off
constexpr CommandRow kCommandRows[] = {
    // Device specific
    {WriteActuatorFunction, Maps::Writes, kWriteCodes, {Param::BasicActuatorFunction}, {Param::BasicActuatorFunction}},
    {ReadActuatorFunction, Maps::Reads, kWriteCodes, {}, {Param::BasicActuatorFunction}},
    {WriteSetpointMode, Maps::Writes, kWriteCodes, {Param::SetpointMode}, {Param::SetpointMode}},
    {ReadSetpointMode, Maps::Reads, kReadCodes, {}, {Param::SetpointMode}},
    {WriteSetpoint, Maps::Writes, kWriteCodes, {Param::Setpoint}, {Param::Setpoint}},
    {ReadSetpoint, Maps::Reads, kReadCodes, {}, {Param::Setpoint}},
    {ReadAuxInput, Maps::Reads, kReadCodes, {}, {Param::AuxInput}},
    {ReadAccumulators, Maps::Reads, kReadCodes, {},
     {Param::AccumulatedTravel, Param::CycleCount, Param::AccumulatedDeviation, Param::AccumulatedPressureDifference,
      Param::AbsolutePressureDifference}},
    {ReadStatistics, Maps::Reads, kReadCodes, {},
     {Param::TimeSinceStatisticsReset, Param::IdleTime, Param::StatisticsMinTemperature,
      Param::StatisticsMaxTemperature, Param::StatisticsMinDeadBand, Param::StatisticsMaxDeadBand}},
    {Action148, Maps::Nothing, kWriteCodes},
    {WriteServiceMode, Maps::Writes, kWriteCodes, {Param::ServiceMode}, {Param::ServiceMode}},
    {ReadServiceMode, Maps::Reads, kReadCodes, {}, {Param::ServiceMode}},
    {WriteActuatorSize, Maps::Writes, kWriteCodes, {Param::BasicActuatorSize}, {Param::BasicActuatorSize}},
    {ReadActuatorSize, Maps::Reads, kReadCodes, {}, {Param::BasicActuatorSize}},
    {WriteWriteProtection, Maps::Writes, kWriteCodes, {Param::WriteProtectCode}, {Param::WriteProtectCode}},
    {ReadWriteProtection, Maps::Reads, kReadCodes, {}, {Param::WriteProtectCode}},
    {Action157, Maps::Nothing, kWriteCodes},
    {Action158, Maps::Nothing, kWriteCodes},
    {ReadCalibrationStatus, Maps::Reads, kReadCodes, {}, {Param::BasicCalibrationStatus}},
    {Action160, Maps::Nothing, kWriteCodes},
    {Action161, Maps::Nothing, kWriteCodes},
    {Action162, Maps::Nothing, kWriteCodes},
    {Action163, Maps::Nothing, kWriteCodes},
    {WriteToggle, Maps::Writes, kWriteCodes,
     {Param::ToggleRunningTime, Param::ToggleFrequency, Param::ToggleAmplitude}},
    {Action165, Maps::Nothing, kWriteCodes},
    {WriteGain, Maps::Writes, kWriteCodes, {Param::Gain}, {Param::Gain}},
    {ReadGain, Maps::Reads, kReadCodes, {}, {Param::Gain}},
    {WritePid, Maps::Writes, kReadCodes, kPid, kPid},
    {ReadPid, Maps::Reads, kReadCodes, {}, kPid},
    {WriteStrokeTimes, Maps::Writes, kWriteCodes, kStrokeTimes, kStrokeTimes},
    {ReadStrokeTimes, Maps::Reads, kReadCodes, {}, kStrokeTimes},
    {WriteDeadBand, Maps::Writes, kWriteCodes, {Param::BasicDeadBand}, {Param::BasicDeadBand}},
    {ReadDeadBand, Maps::Reads, kReadCodes, {}, {Param::BasicDeadBand}},
    {ReadActuatorType, Maps::Reads, kReadCodes, {}, {Param::BasicActuatorType}},
    {WriteActuatorType, Maps::Writes, kWriteCodes, {Param::BasicActuatorType}, {Param::BasicActuatorType}},
    {WriteDirection, Maps::Writes, kWriteCodes, {Param::Direction}, {Param::Direction}},
    {ReadDirection, Maps::Reads, kReadCodes, {}, {Param::Direction}},
    {WriteLeverLength, Maps::Writes, kWriteCodes, {Param::LeverLength}, {Param::LeverLength}},
    {ReadLeverLength, Maps::Reads, kReadCodes, {}, {Param::LeverLength}},
    {WriteValveRotation, Maps::Writes, kWriteCodes, {Param::ValveRotation}, {Param::ValveRotation}},
    {ReadValveRotation, Maps::Reads, kReadCodes, {}, {Param::ValveRotation}},
    {WriteSetpointRange, Maps::Writes, kWriteCodes, kSetpointRange, kSetpointRange},
    {ReadSetpointRange, Maps::Reads, kReadCodes, {}, kSetpointRange},
    {WriteTravelControl, Maps::Writes, kWriteCodes,
     {kLowEnd, Param::TravelControlLow},
     {Param::TravelEnd, Param::TravelControlLow}, kSelected},
    {WriteTravelControl, Maps::Writes, kWriteCodes,
     {kHighEnd, Param::TravelControlHigh},
     {Param::TravelEnd, Param::TravelControlHigh}, kSelected},
    {ReadTravelControl, Maps::Reads, kSelectedReadCodes, {kLowEnd}, {Param::TravelEnd, Param::TravelControlLow},
     kSelected},
    {ReadTravelControl, Maps::Reads, kSelectedReadCodes, {kHighEnd}, {Param::TravelEnd, Param::TravelControlHigh},
     kSelected},
    {WriteCutOff, Maps::Writes, kWriteCodes, {kLowEnd, Param::CutOffLow}, {Param::TravelEnd, Param::CutOffLow},
     kSelected},
    {WriteCutOff, Maps::Writes, kWriteCodes, {kHighEnd, Param::CutOffHigh}, {Param::TravelEnd, Param::CutOffHigh},
     kSelected},
    {ReadCutOff, Maps::Reads, kSelectedReadCodes, {kLowEnd}, {Param::TravelEnd, Param::CutOffLow}, kSelected},
    {ReadCutOff, Maps::Reads, kSelectedReadCodes, {kHighEnd}, {Param::TravelEnd, Param::CutOffHigh}, kSelected},
    {WriteLimit, Maps::Writes, kWriteCodes, {kLowEnd, Param::LimitLow}, {Param::TravelEnd, Param::LimitLow}, kSelected},
    {WriteLimit, Maps::Writes, kWriteCodes, {kHighEnd, Param::LimitHigh}, {Param::TravelEnd, Param::LimitHigh},
     kSelected},
    {ReadLimit, Maps::Reads, kSelectedReadCodes, {kLowEnd}, {Param::TravelEnd, Param::LimitLow}, kSelected},
    {ReadLimit, Maps::Reads, kSelectedReadCodes, {kHighEnd}, {Param::TravelEnd, Param::LimitHigh}, kSelected},
    {WriteCurvePointCount, Maps::Writes, kWriteCodes, {Param::CurvePointCount}, {Param::CurvePointCount}},
    {ReadCurvePointCount, Maps::Reads, kReadCodes, {}, {Param::CurvePointCount}},
    {WriteCurvePoint, Maps::Writes, kWriteCodes, kCurvePoint, kCurvePoint, kIndexed},
    {ReadCurvePoint, Maps::Reads, {kDone, kInvalidSelection}, {Param::CurvePointIndex}, kCurvePoint, kAnswersInPlace},
    {CalibrateSetpointLower, Maps::Writes, kWriteCodes,
     {Param::SetpointCalibrationLower},
     {Param::SetpointCalibrationLower}},
    {CalibrateSetpointUpper, Maps::Writes, kWriteCodes,
     {Param::SetpointCalibrationUpper},
     {Param::SetpointCalibrationUpper}},
    {CalibratePressureLower, Maps::Writes, kWriteCodes,
     {Param::SupplyCalibrationLower},
     {Param::SupplyCalibrationLower}},
    {CalibratePressureLower, Maps::Writes, kWriteCodes, kCPlusCalibrationLower, kCPlusCalibrationLower},
    {CalibratePressureLower, Maps::Writes, kWriteCodes, kCMinusCalibrationLower, kCMinusCalibrationLower},
    {CalibratePressureUpper, Maps::Writes, kWriteCodes,
     {Param::SupplyCalibrationUpper},
     {Param::SupplyCalibrationUpper}},
    {CalibratePressureUpper, Maps::Writes, kWriteCodes, kCPlusCalibrationUpper, kCPlusCalibrationUpper},
    {CalibratePressureUpper, Maps::Writes, kWriteCodes, kCMinusCalibrationUpper, kCMinusCalibrationUpper},
    {CalibrateTemperature, Maps::Writes, kWriteCodes, {Param::TemperatureCalibration}, {Param::TemperatureCalibration}},
    {CalibrateAuxLower, Maps::Writes, kWriteCodes, {Param::AuxCalibrationLower}, {Param::AuxCalibrationLower}},
    {CalibrateAuxUpper, Maps::Writes, kWriteCodes, {Param::AuxCalibrationUpper}, {Param::AuxCalibrationUpper}},
    {WriteDisplayLanguage, Maps::Writes, kWriteCodes, {Param::DisplayLanguage}, {Param::DisplayLanguage}},
    {ReadDisplayLanguage, Maps::Reads, kReadCodes, {}, {Param::DisplayLanguage}},
    {ReadDisplayMode, Maps::Reads, kReadCodes, {}, {Param::DisplayMode}},
    {WriteDisplayMode, Maps::Writes, kWriteCodes, {Param::DisplayMode}, {Param::DisplayMode}},
    {WritePasswords, Maps::Writes, kWriteCodes, kPasswords, kPasswords},
    {WriteDeviationAlarm, Maps::Writes, kWriteCodes, kDeviationAlarm, kDeviationAlarm},
    {ReadDeviationAlarm, Maps::Reads, kReadCodes, {}, kDeviationAlarm},
    {WriteLimit1Alarm, Maps::Writes, kWriteCodes, kLimit1Alarm, kLimit1Alarm},
    {ReadLimit1Alarm, Maps::Reads, kReadCodes, {}, kLimit1Alarm},
    {WriteLimit2Alarm, Maps::Writes, kWriteCodes, kLimit2Alarm, kLimit2Alarm},
    {ReadLimit2Alarm, Maps::Reads, kReadCodes, {}, kLimit2Alarm},
    {WriteCPlusAlarm, Maps::Writes, kWriteCodes, kCPlusAlarm, kCPlusAlarm},
    {ReadCPlusAlarm, Maps::Reads, kReadCodes, {}, kCPlusAlarm},
    {WriteTemperatureAlarm, Maps::Writes, kWriteCodes, kTemperatureAlarm, kTemperatureAlarm},
    {ReadTemperatureAlarm, Maps::Reads, kReadCodes, {}, kTemperatureAlarm},
    {WriteDifferenceAlarm, Maps::Writes, kWriteCodes, kDifferenceAlarm, kDifferenceAlarm},
    {ReadDifferenceAlarm, Maps::Reads, kReadCodes, {}, kDifferenceAlarm},
    {ResetWithPassword, Maps::Writes, kWriteCodes, {Param::ResetPassword}},
    {Action236, Maps::Nothing, kWriteCodes},

    // Universal and common practice
    {ReadUniqueIdentifier, Maps::Reads, kUniversalReadCodes, {}, kUniqueIdentifier},
    {ReadPrimaryVariable, Maps::Reads, kVariableCodes, {}, {Param::PositionUnitCode, Param::PositionValue}},
    {ReadCurrentAndPercent, Maps::Reads, kVariableCodes, {}, {Param::LoopCurrent, Param::PercentOfRange}},
    {ReadDynamicVariables, Maps::Reads, kVariableCodes, {},
     {Param::LoopCurrent, Param::PositionUnitCode, Param::PositionValue, Param::SetpointUnitCode, Param::SetpointValue,
      Param::TemperatureUnitCode, Param::TemperatureValue, Param::PressureUnitCode, Param::PressureValue}},
    {WritePollingAddress, Maps::Writes, kSelectionCodes, {Param::PollingAddress}, {Param::PollingAddress}},
    {ReadUniqueIdentifierByTag, Maps::Nothing, {kDone, kTooFewBytes, kDeviceError, kRestricted},
     {Param::Tag},
     kUniqueIdentifier},
    {ReadMessage, Maps::Reads, kUniversalReadCodes, {}, {Param::Message}},
    {ReadTagDescriptorDate, Maps::Reads, kUniversalReadCodes, {}, kTagDescriptorDate},
    {ReadSensorInformation, Maps::Reads, kUniversalReadCodes, {},
     {Param::SensorSerialNumber, Param::PositionUnitCode, Param::UpperSensorLimit, Param::LowerSensorLimit,
      Param::MinimumSpan}},
    {ReadOutputInformation, Maps::Reads, kUniversalReadCodes, {},
     {Param::AlarmSelect, Param::TransferFunction, Param::PositionUnitCode, Param::UpperRangeValue,
      Param::LowerRangeValue, Param::Damping, Param::WriteProtect, Param::PrivateLabelDistributor}},
    {ReadFinalAssemblyNumber, Maps::Reads, kUniversalReadCodes, {}, {Param::FinalAssemblyNumber}},
    {WriteMessage, Maps::Writes, kUniversalWriteCodes, {Param::Message}, {Param::Message}},
    {WriteTagDescriptorDate, Maps::Writes, kUniversalWriteCodes, kTagDescriptorDate, kTagDescriptorDate},
    {WriteFinalAssemblyNumber, Maps::Writes, kUniversalWriteCodes,
     {Param::FinalAssemblyNumber},
     {Param::FinalAssemblyNumber}},
    {ReadTransmitterVariables, Maps::Reads, {kDone, kInvalidVariable, kTooFewBytes, kDeviceError, kUpdateFailure,
      kRestricted},
     {Param::VariableSlot1, Param::VariableSlot2, Param::VariableSlot3, Param::VariableSlot4},
     {Param::VariableSlot1, Param::PositionUnitCode, Param::PositionValue, Param::VariableSlot2,
      Param::SetpointUnitCode, Param::SetpointValue, Param::VariableSlot3, Param::DeviationUnitCode,
      Param::DeviationValue, Param::VariableSlot4, Param::AuxUnitCode, Param::AuxValue},
     kAnswersInPlace},
    {WriteRangeValues, Maps::Writes, {kDone, kInvalidSelection, kTooFewBytes, kDeviceError, kWriteProtected,
      kLowerTooHigh, kLowerTooLow, kUpperTooHigh, kUpperTooLow, kRangeOutOfLimits, kSpanWarning, kRestricted},
     kRangeValues,
     kRangeValues},
    {SetUpperRangeValue, Maps::Nothing, {kDone, kDeviceError, kWriteProtected, kProcessTooHigh, kProcessTooLow,
      kSpanWarning, kRestricted}},
    {SetLowerRangeValue, Maps::Nothing, {kDone, kDeviceError, kWriteProtected, kProcessTooHigh, kProcessTooLow,
      kUpperPushedOver, kRestricted}},
    {SelfTest, Maps::Nothing, kUniversalReadCodes},
    {MasterReset, Maps::Nothing, kUniversalReadCodes},
    {WritePrimaryVariableUnits, Maps::Writes, kSelectionCodes, {Param::PositionUnitCode}, {Param::PositionUnitCode}},
    {WriteTransferFunction, Maps::Writes, kSelectionCodes, {Param::TransferFunction}, {Param::TransferFunction}},
    {ReadAdditionalStatus, Maps::Reads, {kDone, kDeviceError, kUpdateInProgress, kRestricted}, {},
     {Param::DeviationAlarmActive, Param::Limit1AlarmActive, Param::Limit2AlarmActive, Param::CPlusAlarmActive,
      Param::TemperatureAlarmActive, Param::DiagnosticAlert, Param::DeviceFailures, Param::DiagnosticStatus}},
    {ReadVariableAssignments, Maps::Reads, kUniversalReadCodes, {}, kVariableAssignments},
    {WriteVariableAssignments, Maps::Writes, kSelectionCodes, kVariableAssignments, kVariableAssignments},
    {WriteVariableUnits, Maps::Writes, {kDone, kTooFewBytes, kDeviceError, kWriteProtected, kNoSuchVariable,
      kInvalidUnits, kRestricted},
     kVariableUnits,
     kVariableUnits,
     kAnswersInPlace},
    {WriteResponsePreambles, Maps::Writes, {kDone, kTooLarge, kTooSmall, kTooFewBytes, kDeviceError, kWriteProtected,
      kRestricted},
     {Param::ResponsePreambles},
     {Param::ResponsePreambles}},
    {WriteBurstVariables, Maps::Writes, kSelectionCodes, kBurstVariables, kBurstVariables},
    {WriteBurstCommandNumber, Maps::Writes, kSelectionCodes, {Param::BurstCommandNumber}, {Param::BurstCommandNumber}},
    {WriteBurstMode, Maps::Writes, kSelectionCodes, {Param::BurstModeSelect}, {Param::BurstModeSelect}},
};
// clang-format on

std::size_t SelectionItems(const CommandRow& row)
{
    // Tells how many items of the request the response must give back for it to be taken as the
    // answer to that request.
    switch (row.echo) {
    case CommandRow::Echo::Selection:
        // The whole request counts: four items for ReadTransmitterVariables, one for
        // ReadCurvePoint, and two for WriteVariableUnits, where both the variable code and its
        // units have to come back.
        return row.request.size();
    case CommandRow::Echo::Index:
        // Only the index in front. Counting the whole request would turn away a response in which
        // the device has adjusted the values that follow.
        return 1;
    // Covers Nothing and also Selectors, whose constants are reported through repeatsSelectors and
    // not by a count.
    default:
        return 0;
    }
}

// Returns the transaction's index.
int AddTransaction(const CommandRow& row, CCommandAssembler& assembler)
{
    // A row marked Nothing does not count as reading, so SelfTest or a numbered action has
    // onlyReads false just as a write does, although it changes no parameter.
    CHARTTransaction transaction{.request = row.request,
                                 .response = row.response,
                                 .selectionItems = SelectionItems(row),
                                 .repeatsSelectors = row.echo == CommandRow::Echo::Selectors,
                                 .onlyReads = row.maps == Maps::Reads};
    // A command found under this number already has its response codes from its first row, so just
    // the transaction is added. The second row of WriteCutOff comes through here and gets index 1;
    // the third row of CalibratePressureLower gets index 2.
    if (CHARTCommand* begun = assembler.GetCommand(row.number))
        return begun->AddTransaction(std::move(transaction));

    CHARTCommand command(row.number);
    // A new command already has a transaction 0, so the first row fills that one. Adding another
    // would leave an empty transaction in front and shift the indexes that the mappings refer to.
    command.GetTransaction(0) = std::move(transaction);
    for (const CHARTResponseCode& code : row.codes)
        command.AddResponseCode(code);
    // Registered after the transaction and the codes are in place, because the command is moved
    // away here and must not be used afterwards.
    assembler.RegisterCommand(std::move(command));
    return 0;
}

void AddMappings(const CommandRow& row, int transaction, CCommandSelector& selector)
{
    // The transaction itself has been added by then; it just can't be found through a parameter.
    if (row.maps == Maps::Nothing)
        return;
    const bool reads = row.maps == Maps::Reads;
    // A read is found by what comes back and a write by what is sent. The response of a write is
    // left out: WriteLimit gives back TravelEnd, but does not become a way to write or read it.
    for (const Item& item : reads ? row.response : row.request) {
        // Constants and addresses name no parameter and are skipped. The second row of WriteCutOff
        // so yields one mapping, CutOffHigh to transaction 1 for writing, and ReadPid yields
        // three, one for each of its parameters.
        if (item.kind == Item::Kind::Parameter)
            selector.AddMapping(item.parameter, {row.number, transaction}, reads ? Direction::Read : Direction::Write);
    }
}

} // namespace
} // namespace tables

// Expects an assembler that does not yet hold these commands: with a command already registered,
// AddTransaction would append the rows to it as further transactions. The units come after the
// table so that their mappings are the later ones.
void CCommandInitializer::Initialize(CCommandAssembler& assembler, CCommandSelector& selector)
{
    // The inner call is complete before AddMappings begins, so a mapping refers to a transaction
    // that exists, by the index that it really got.
    for (const tables::CommandRow& row : tables::kCommandRows)
        tables::AddMappings(row, tables::AddTransaction(row, assembler), selector);

    // The units of a variable go out in the command that names the variable first.
    for (std::uint32_t code = 0; const Param units : tables::kUnitsByVariableCode) {
        // Names no transaction, as WriteVariableUnits has a single row.
        CommandIdentifier command{CommandNumber::WriteVariableUnits};
        // The preset gives TransmitterVariableCode its value for this write, and the address in
        // the request then leads to the matching units. For TemperatureUnitCode, third in the
        // array, the preset is 2, so the command sends 2 and the units of variable 2. The
        // increment belongs to the loop's count and must happen once per entry.
        command.writePresets.push_back({Param::TransmitterVariableCode, code++});
        // For writing only: the units are read through the table's rows, such as
        // ReadTransmitterVariables, which returns them next to the values. The identifier is
        // moved, so the preset has to be added before this.
        selector.AddMapping(units, std::move(command), Direction::Write);
    }
}
