/*
 * Gives a store its starting state: numbers with a wire encoding and a first value, texts with a
 * fixed length, and byte arrays under an id. DefineVariables hands the store to three helpers,
 * which share nothing else and fill separate entries. The behaviours later look these entries up
 * by name to hang formulas and hooks on them or to read them, so the store has to be filled before
 * AddBehaviours runs. Names are plain strings: one renamed here but not there still compiles, and
 * throws std::out_of_range when it is looked up.
 */
#include "tools/positioner/Variables.h"

#include <initializer_list>

namespace positioner {
namespace {

using enum Encoding;

// One entry of the lists below. It only views its name, so the characters must last until
// Store::Define has made a std::string key of them.
struct Number {
    std::string_view name;
    // Lets an entry give just a name: {"Damping"} starts at 0.
    double initial = 0;
};

// Within a topic the numbers are grouped by encoding, since one call of define gives its whole
// list the same one. The encoding sets the range, so a new initial value has to fit it. Some
// limits are too large for U16 and are split into two words: EpLifetimeLowWord 3840 and
// EpLifetimeHighWord 24060 stand for 24060 * 65536 + 3840 = 1576800000 fifths of a second, or 3650
// days. Both words of such a pair must be changed together.
void DefineNumbers(Store& store)
{
    // Text, length and formula keep their defaults; with an empty formula, Variable::Number()
    // returns the initial value.
    const auto define = [&](Encoding encoding, std::initializer_list<Number> numbers) {
        for (const auto& [name, initial] : numbers)
            store.Define(name, {.encoding = encoding, .number = initial});
    };

    // clang-format off
    // The valve itself, in fixed units. Behaviours and tests change these; the readings follow them.
    define(Float, {{"PositionPercent", 49.8}, {"SupplyKpa", 550}, {"FrictionKpa", 12}, {"Celsius", 23.5},
                   {"MinCelsius", -4.5}, {"MaxCelsius", 41}});
    // The same, but derived by behaviours/Valve.cpp until they are set
    define(Float, {{"SetpointPercent"}, {"CPlusKpa"}, {"CMinusKpa"}});

    // Readings, which behaviours/Readings.cpp derives
    define(Float, {{"SetpointValue"}, {"PositionValue"}, {"DeviationValue"}, {"SetpointInPositionUnit"},
                   {"LoopCurrent"}, {"PercentOfRange"}, {"SupplyPressure"}, {"CPlusPressure"}, {"CMinusPressure"},
                   {"Friction"}, {"Temperature"}, {"MinTemperature"}, {"MaxTemperature"}, {"PstPosition"}});
    // Signed, because a deviation or a temperature can be below zero: -1 goes out as FF FF. The
    // encoding has to be given here, as Derive takes only a name and a formula. The 0 counts only
    // as long as no formula is attached.
    define(I16, {{"ScaledSetpoint"}, {"ScaledSetpointInPositionUnit"}, {"ScaledPosition"}, {"ScaledDeviation"},
                 {"ScaledTemperature"}, {"ScaledSupplyPressure"}, {"ScaledCPlusPressure"}, {"ScaledCMinusPressure"},
                 {"ScaledFriction"}});
    // These are unit codes, whereas SetpointUnit, PressureUnit and the like further down are
    // positions in a list. AuxUnitCode stands among those but is a code too, set directly to 39.
    define(U8, {{"SetpointUnitCode"}, {"PositionUnitCode"}, {"DeviationUnitCode"}, {"PressureUnitCode"},
                {"TemperatureUnitCode"}});

    // Bit fields and summaries, which behaviours/Summaries.cpp derives
    define(U8, {{"HardwareByte"}, {"StatusBits"}, {"UnitBits"}, {"OptionBits"}, {"PositionerHealthPercent"},
                {"ControlHealthPercent"}, {"ValveHealthPercent"}, {"ActuatorHealthPercent"}, {"DeviationAlarmActive"},
                {"Limit1AlarmActive"}, {"Limit2AlarmActive"}, {"CPlusAlarmActive"}, {"TemperatureAlarmActive"},
                {"DeviationAlarmBits"}, {"Limit1AlarmBits"}, {"Limit2AlarmBits"}, {"TemperatureAlarmBits"},
                {"CPlusAlarmBits"}, {"DifferenceAlarmBits"}});
    // ScaledLimit1AlarmMin and its neighbours go with the Float limits of the digital-output
    // alarms further down, such as Limit1AlarmMin. A new starting limit belongs there, since a
    // formula takes precedence over a number stored here.
    define(I16, {{"ScaledDeviationAlarmDistance"}, {"ScaledDeviationAlarmTime"}, {"ScaledLimit1AlarmMin"},
                 {"ScaledLimit1AlarmMax"}, {"ScaledLimit1AlarmHysteresis"}, {"ScaledLimit2AlarmMin"},
                 {"ScaledLimit2AlarmMax"}, {"ScaledLimit2AlarmHysteresis"}, {"ScaledTemperatureAlarmHysteresis"},
                 {"ScaledCPlusAlarmMin"}, {"ScaledCPlusAlarmMax"}, {"ScaledCPlusAlarmHysteresis"},
                 {"ScaledDifferenceAlarmMax"}});
    define(U32, {{"InfoAssemblyNumber"}});

    // The clock, which behaviours/Clock.cpp keeps
    define(U8, {{"ClockYear", 24}, {"ClockMonth", 3}, {"ClockDay", 18}, {"ClockHour", 9}, {"ClockMinute", 30}});

    // Identity
    define(U8, {{"ExpansionCode", 0xFE}, {"ManufacturerId", 155}, {"DeviceType", 211}, {"RequestPreambles", 5},
                {"ResponsePreambles", 5}, {"UniversalRevision", 5}, {"TransmitterRevision", 1},
                {"SoftwareRevision", 14}, {"HardwareRevision", 2}, {"DeviceFlags"}, {"PollingAddress"},
                {"PrivateLabelDistributor", 155}, {"DateDay", 15}, {"DateMonth", 6}, {"DateYear", 123},
                {"ReleaseDay", 12}, {"ReleaseMonth", 9}, {"ReleaseYear", 22}, {"SoftwareVersion", 1},
                {"Capability", 4}, {"SoftwareLowVersion", 2}, {"HardwareVersion", 2}, {"PressureBoardAvailable", 1},
                {"SpareBits"}});
    // Three bytes hold at most 16777215. DeviceId goes out as 01 23 45, and 880215 would already
    // be too large for U16.
    define(U24, {{"DeviceId", 0x012345}, {"FinalAssemblyNumber", 4711}, {"SensorSerialNumber", 880215}});
    // 2204518 is 0x0021A366 and goes out as 00 21 A3 66.
    define(U32, {{"SerialNumber", 2204518}});

    // Operation. Service mode 240 is in service, 241 out of service; the setpoint comes from the loop (0), the
    // local display (1) or the host (2).
    define(U8, {{"ServiceMode", 240}, {"SetpointMode"}, {"WriteProtect"}, {"LimpHomeStatus"}, {"LimpHomeCommand"},
                {"DisplayMode"}});
    define(Float, {{"Setpoint", 50}, {"AuxValue", 12}});
    define(U16, {{"WriteProtectPassword"}, {"ResetPassword"}, {"AdvancedMenuPassword"}, {"ExpertMenuPassword"},
                 {"EnteredResetPassword"}});

    // Units, as positions in their lists: percent, bar, degrees Celsius
    define(U8, {{"SetpointUnit", 1}, {"PressureUnit"}, {"TemperatureUnit"}, {"PositionUnit", 1}, {"DeviationUnit"},
                {"TravelAccumulatorUnit", 2}, {"HysteresisUnit"}, {"LanguageUnit"}, {"AuxUnitCode", 39}});

    // The primary variable and burst mode
    define(Float, {{"UpperSensorLimit", 120}, {"LowerSensorLimit", -20}, {"MinimumSpan", 10}, {"UpperRangeValue", 100},
                   {"LowerRangeValue"}, {"Damping"}});
    // 251 needs an unsigned byte, as I8 ends at 127. The four burst slots start with 0 to 3, the
    // same codes as the primary to the fourth variable.
    define(U8, {{"AlarmSelect", 251}, {"TransferFunction"}, {"PrimaryVariableCode"}, {"SecondaryVariableCode", 1},
                {"TertiaryVariableCode", 2}, {"FourthVariableCode", 3}, {"BurstVariableCode1"},
                {"BurstVariableCode2", 1}, {"BurstVariableCode3", 2}, {"BurstVariableCode4", 3},
                {"BurstCommandNumber", 1}, {"BurstModeSelect"}});

    // Travel and tuning
    define(U8, {{"TravelControlLow", 1}, {"TravelControlHigh"}, {"LeverLength", 50}, {"ValveRotation", 90},
                {"FailFreeze"}, {"SpringAdjust"}});
    // Taken from the constant that also bounds the loop at the end, so the count and the points
    // defined can't drift apart. As an I8 it may not exceed 127, and the loop divides by
    // kCurvePoints - 1, so it must be at least 2.
    define(I8, {{"CurvePointCount", kCurvePoints}});
    // Several of these are fractions, such as PidTd 0.1, which an integer encoding couldn't carry.
    // The cut-offs 0.5 and 99.5 lie just inside LimitLow 0 and LimitHigh 100.
    define(Float, {{"CutOffLow", 0.5}, {"CutOffHigh", 99.5}, {"LimitLow"}, {"LimitHigh", 100}, {"SetpointRangeLow", 4},
                   {"SetpointRangeHigh", 20}, {"Gain", 1}, {"PidP", 5}, {"PidI", 1}, {"PidD", 0.5}, {"PidKc", 5},
                   {"PidTi", 5}, {"PidTd", 0.1}, {"OpeningTime"}, {"ClosingTime"}, {"DeadBand", 0.5},
                   {"ToggleRunningTime"}, {"ToggleFrequency"}, {"ToggleAmplitude"}});
    define(U16, {{"OvershootProtection"}, {"MinPulse1Up", 2100}, {"MinPulse2Up", 2100}, {"MinPulse1Down", 2900},
                 {"MinPulse2Down", 2900}});

    // Actuator. The stroke is in tenths of a millimetre whatever its unit, the spring range in kPa.
    define(U8, {{"ActuatorType", 1}, {"ActuatorSize", 1}, {"ActuatorFunction"}, {"ActuatorDirection"},
                {"StrokeLengthUnit"}, {"ActuatorDataSheetSize", 3}, {"ActuatorManufacturer", 1},
                {"ActuatorMaterial", 1}, {"SpringType", 1}, {"AirTo", 1}, {"SpringRangeUnit"}, {"AreaUnit"},
                {"VolumeUnit"}});
    // A StrokeLength of 500 is 50 mm. In tenths of a millimetre, U16 allows strokes up to 6553.5
    // mm.
    define(U16, {{"StrokeLength", 500}, {"ActuatorArea", 3200}, {"DeadVolume", 2}, {"SpringRangeLower", 800},
                 {"SpringRangeUpper", 2400}});

    // Valve data sheet, as positions in the lists
    define(U8, {{"ValveManufacturer", 1}, {"ValveModel", 2}, {"ValveBodySize", 8}, {"ValveBodyMaterial", 2},
                {"EndConnections", 1}, {"FlowDirection", 2}, {"PressureClass", 3}, {"LeakClass", 4}, {"TrimSize", 6},
                {"TrimType", 1}, {"TrimMaterial", 2}, {"PackingStyle", 1}, {"ShutOffClass", 1}, {"PlugMaterial", 2},
                {"SeatMaterial", 2}, {"SeatConfiguration", 1}, {"PackingMaterial", 1}, {"Booster", 1},
                {"StemDiameterUnit"}});
    define(U16, {{"StemDiameter", 160}});

    // Calibration
    define(U8, {{"TravelCalibrationCommand"}, {"LeakTestCommand"}, {"AutoTuneCommand"}, {"CalibrationStatus"},
                {"TransmitterEndPoint"}, {"TransmitterAction"}});
    // Lower and Upper entries form pairs that span a range, such as 4 to 20. Where Lower has no
    // value the range starts at 0, as in 0 to 700 for the supply.
    define(Float, {{"SetpointCalibrationLower", 4}, {"SetpointCalibrationUpper", 20}, {"SupplyCalibrationLower"},
                   {"SupplyCalibrationUpper", 700}, {"CPlusCalibrationLower"}, {"CPlusCalibrationUpper", 700},
                   {"CMinusCalibrationLower"}, {"CMinusCalibrationUpper", 700}, {"TemperatureCalibration", 20},
                   {"AuxCalibrationLower", 4}, {"AuxCalibrationUpper", 20}, {"TransmitterLowerCurrent", 4},
                   {"TransmitterUpperCurrent", 20}});

    // Valve tests: positions in tenths of a percent, times in milliseconds, the interval in hours
    define(U8, {{"TestCommand"}, {"TestType"}, {"TestStatus"}, {"SmallStepCount", 3}, {"SmallStepCycles", 2},
                {"MultiStepCycles", 4}, {"PstType", 1}, {"PstMode"}});
    define(I8, {{"RampAmplitude"}, {"RampType", 1}});
    // Signed for the sake of PstSetpointChange: -100 is a change of -10 %, sent as FF 9C. The ramp
    // reads the same way: start at 50 %, break points at 70 % and 30 %, end at 50 %.
    define(I16, {{"RampStartPoint", 500}, {"RampBreakPoint1", 700}, {"RampBreakPoint2", 300}, {"RampEndPosition", 500},
                 {"SmallStepStartPoint", 500}, {"SmallStepAmplitude", 50}, {"MultiStepStartPoint", 500},
                 {"MultiStepAmplitude", 100}, {"PstSetpointChange", -100}});
    // In milliseconds U16 ends at 65535, about 65.5 s; RampDuration 20000 is 20 s. PstInterval is
    // the one in hours: its 100 would be 360000000 ms and wouldn't fit.
    define(U16, {{"RampDuration", 20000}, {"RampPreTestTime", 5000}, {"RampPauseTime", 2000},
                 {"SmallStepLength", 3000}, {"SmallStepPreTestTime", 4000}, {"MultiStepLength", 2000},
                 {"MultiStepPreTestTime", 2000}, {"PstInterval", 100}, {"PstMaxWaitingTime", 5000},
                 {"PstPauseTime", 1000}});

    // Statistics and health. Health counts up to 10000, where its alarm is raised.
    define(Float, {{"AccumulatedTravel", 184250}, {"AccumulatedDeviation", 912.5},
                   {"AccumulatedPressureDifference", 356}, {"AbsolutePressureDifference", 0.3},
                   {"TimeSinceStatisticsReset", 6480}, {"IdleTime", 42}, {"StatisticsMinDeadBand", 0.2},
                   {"StatisticsMaxDeadBand", 0.6}});
    // 12840 would fit 16 bits, but a signed count would end there at 32767. I32 goes up to
    // 2147483647.
    define(I32, {{"CycleCount", 12840}});
    // A full count of 10000 needs two bytes. The starting values are 8, 15, 32 and 21 percent of
    // the way to the alarm.
    define(U16, {{"PositionerHealth", 800}, {"ControlHealth", 1500}, {"ValveHealth", 3200}, {"ActuatorHealth", 2100}});
    define(U8, {{"PositionerHealthAlarm", 10}, {"ControlHealthAlarm", 36}, {"ValveHealthAlarm", 65},
                {"ActuatorHealthAlarm", 60}, {"DiagnosticAlert"}, {"DeviceFailures"}});
    define(U32, {{"DiagnosticStatus"}});

    // The digital-output alarms
    define(U8, {{"DeviationAlarmOn"}, {"DeviationAlarmOutput"}, {"DeviationAlarmValveAction"},
                {"DeviationAlarmCategory"}, {"DeviationAlarmPriority", 1}, {"Limit1AlarmOn"}, {"Limit1AlarmOutput"},
                {"Limit1AlarmValveAction"}, {"Limit1AlarmCategory"}, {"Limit1AlarmPriority", 1}, {"Limit2AlarmOn"},
                {"Limit2AlarmOutput"}, {"Limit2AlarmValveAction"}, {"Limit2AlarmCategory"}, {"Limit2AlarmPriority", 1},
                {"TemperatureAlarmOn"}, {"TemperatureAlarmOutput"}, {"TemperatureAlarmValveAction"},
                {"TemperatureAlarmCategory"}, {"TemperatureAlarmPriority", 1}, {"CPlusAlarmOn"}, {"CPlusAlarmOutput"},
                {"CPlusAlarmValveAction"}, {"CPlusAlarmCategory"}, {"CPlusAlarmPriority", 1}, {"DifferenceAlarmOn"},
                {"DifferenceAlarmOutput"}, {"DifferenceAlarmValveAction"}, {"DifferenceAlarmCategory"},
                {"DifferenceAlarmPriority", 1}});
    // Thresholds, whereas the U8 entries above switch and classify the same alarms.
    // AlarmSettings.cpp puts names such as Limit1AlarmOn and Limit1AlarmCategory together from
    // pieces, so a search for the full name doesn't find that use.
    define(Float, {{"DeviationAlarmDistance", 10}, {"DeviationAlarmTime", 10}, {"AlarmTime", 10},
                   {"Limit1AlarmMin", 5}, {"Limit1AlarmMax", 95}, {"Limit1AlarmHysteresis", 2}, {"Limit2AlarmMin"},
                   {"Limit2AlarmMax", 100}, {"Limit2AlarmHysteresis", 2}, {"TemperatureAlarmMin", -30},
                   {"TemperatureAlarmMax", 80}, {"TemperatureAlarmHysteresis", 2}, {"CPlusAlarmMin"},
                   {"CPlusAlarmMax", 100}, {"CPlusAlarmHysteresis", 2}, {"DifferenceAlarmMax", 3}});

    // The classification of one alarm
    define(U8, {{"AlarmCode", 1}, {"AlarmPriority", 1}, {"AlarmEnabled", 1}});
    // Signed, unlike its neighbours, because a negative category has a meaning of its own in
    // AlarmSettings.cpp. There -1 (FF on the wire) only selects an alarm; read as U8 it would be
    // 255 and be refused for exceeding the highest level, 3.
    define(I8, {{"AlarmCategory"}});

    // Limits of the diagnostic alarms: hundredths, kPa, or two words of a count. A lifetime counts fifths of a
    // second.
    define(U16, {{"MaxControlEffort", 5000}, {"EpStressTime", 600}, {"MaxEpDrift", 1000}, {"MaxEpVoltage", 2400},
                 {"EpLifetimeLowWord", 3840}, {"EpLifetimeHighWord", 24060}, {"MaxPiezoPulsesLowWord", 57600},
                 {"MaxPiezoPulsesHighWord", 1525}, {"MaxCyclesLowWord", 38528}, {"MaxCyclesHighWord", 152},
                 {"MaxCycleIncrease", 10}, {"RelativeHysteresis", 500}, {"ValidFrictionSamples", 20},
                 {"MaxStiction", 300}, {"ValidStictionSamples", 20}, {"FrictionChangeMidPosition", 1000},
                 {"FrictionChangeEndPosition", 1500}, {"MaxFriction", 100}, {"MaxRelativeFriction", 2500},
                 {"MinFriction", 2}, {"MinRelativeFriction", 50}, {"MaxStrokesLowWord", 16960},
                 {"MaxStrokesHighWord", 15}, {"PackingLifetimeLowWord", 1920}, {"PackingLifetimeHighWord", 12030},
                 {"ActuatorLifetimeLowWord", 3840}, {"ActuatorLifetimeHighWord", 24060},
                 {"MaxLowCutOffsLowWord", 34464}, {"MaxLowCutOffsHighWord", 1}, {"MaxHighCutOffsLowWord", 34464},
                 {"MaxHighCutOffsHighWord", 1}, {"MaxPressureDifference", 9000}, {"MaxPressureSumDrop", 2000},
                 {"MinRelativeCPlus", 1000}, {"MaxCPlusDrop", 1500}, {"MinRelativeCMinus", 1000},
                 {"MaxCMinusDrop", 1500}, {"MaxSettlingTime", 1000}, {"MaxDeadTime", 200}, {"MaxOvershoot", 1000},
                 {"MaxPositionerSupply", 800}, {"MaxActuatorSupply", 700}, {"MinActuatorSupply", 250},
                 {"MinPositionerSupply", 140}, {"SpringForceLow", 50}, {"SpringForceVeryLow", 20},
                 {"MinAvailableForce", 50}, {"MaxOpeningForce", 8000}, {"MaxClosingForce", 8000},
                 {"MaxLowerSpringRangeDeviation", 1500}, {"MaxUpperSpringRangeDeviation", 1500},
                 {"MaxSpringSpanDeviation", 1500}, {"MaxUnseatingForce", 3000}, {"NoFailsafeLimit", 50},
                 {"MaxLowerTravelDeviation", 300}, {"MaxUpperTravelDeviation", 300}, {"MaxTravelSpanIncrease", 500},
                 {"MaxTravelSpanDecrease", 500}, {"MaxLowCutOffDeviation", 200}, {"MaxHighCutOffDeviation", 200},
                 {"MaxDeviation", 500}, {"NoMovementTolerance", 10}, {"EndPositionTolerance", 200},
                 {"MaxLinkagePlay", 100}, {"MaxRelativeLinkagePlay", 200}, {"MaxSetpoint", 10500}, {"MinSetpoint", 0},
                 {"SetpointFilterNew", 20}, {"SetpointFilterOld", 80}, {"SetpointOscillationTolerance", 200},
                 {"SetpointOscillationCount", 10}, {"MaxDutyCycle", 2000}, {"MinPulseTolerance", 500},
                 {"MinFailsafeForce", 30}, {"TravelSpanPressureTolerance", 50}, {"CutOffPressureTolerance", 30}});
    // clang-format on

    for (int point = 0; point < kCurvePoints; ++point) {
        // Spreads the points evenly from 0 to 100: point 0 gives 0, point 17 gives 50 and point 34
        // gives 100. The 100.0 keeps the division in floating point; with integers, point 1 would
        // give 2 instead of about 2.94.
        const double percent = 100.0 * point / (kCurvePoints - 1);
        // X and Y get the same value, so the custom characteristic starts as a straight line. The
        // names are temporary strings, which live until the end of this statement and thus outlast
        // the call that views them.
        define(Float, {{"CurveX" + std::to_string(point), percent}, {"CurveY" + std::to_string(point), percent}});
    }
}

// The length is that of the field on the wire, where blanks fill up a shorter text; Store::Text
// leaves them out again. Packed ASCII puts four characters into three bytes, so its lengths are
// multiples of four, and it has no lower-case letters.
void DefineTexts(Store& store)
{
    // Six characters and two blanks, packed into 6 bytes.
    store.Define("Tag", {.encoding = PackedAscii, .text = "FV-101", .length = 8});
    store.Define("Descriptor", {.encoding = PackedAscii, .text = "FEED WATER", .length = 16});
    // The text has 27 characters, so five blanks follow; the 32 take 24 bytes when packed.
    store.Define("Message", {.encoding = PackedAscii, .text = "BOILER 2 FEED WATER CONTROL", .length = 32});
    store.Define("ActuatorModelNumber", {.encoding = Ascii, .text = "LA-320", .length = 12});
    // Starts with the same text as Tag but is a variable of its own: setting one leaves the other
    // as it was. Unpacked, it takes 12 bytes.
    store.Define("ValveTag", {.encoding = Ascii, .text = "FV-101", .length = 12});
    store.Define("ValveSerialNumber", {.encoding = Ascii, .text = "V22-04518", .length = 12});
}

// Sizes are in bytes, and contents are zero unless a fill value is given. These are not the only
// arrays: History.cpp adds its trends, histogram and event log under other ids.
void DefineArrays(Store& store)
{
    store.arrays[210] = Bytes(1000);     // results of the last valve test
    store.arrays[211] = Bytes(5400);     // positions recorded by the last valve test
    // AlarmSettings.cpp keeps whatever size is set here when it adds a record. At 11 bytes each,
    // 20 records fit, and the last 10 bytes hold the beginning of a 21st.
    store.arrays[224] = Bytes(230);      // alarm history
    // Alarm codes go up to 86 and 86 / 8 is 10, so bytes 0 to 10 are needed; with fewer, the
    // checked access in AlarmSettings.cpp would throw for the highest codes. Alarms 1 to 6 have a
    // switch variable instead, so their bits aren't consulted there.
    store.arrays[225] = Bytes(11, 0xFF); // one bit for each alarm that is enabled
    store.arrays[255] = Bytes(230);
}

} // namespace

// The three calls could run in any order, as none reads what another stores. AddHistory, for one,
// reads SetpointMode and TestStatus while it is being set up, and so relies on this having run. A
// second call would put the five arrays back to their initial contents.
void DefineVariables(Store& store)
{
    DefineNumbers(store);
    DefineTexts(store);
    DefineArrays(store);
}

} // namespace positioner
