/*
 * Fills a data set with the parameters described by one compile-time table, then couples unit
 * parameters with the updaters that keep dependent values in step.
 * CParameterInitializerCustom::Initialize is the way in: it runs the base initializer, has the
 * table turned into parameters, and lets AttachUpdaters build one updater for each listed type.
 * The data set is the only state these steps share, and each step relies on what the earlier ones
 * put there. The table and its helpers sit in an unnamed namespace, so other source files feel a
 * change to a row only through the data set that Initialize fills.
 */
#include "core/devicemodel/parameters/UnitUpdaters.h"
#include "core/devicemodel/parameters/VirtualMemory.h"
#include "core/generated/Initializers.h"
#include "core/generated/parameters/ParameterRow.h"

#include <memory>

namespace tables {
namespace {

using enum ParameterAccess;
using enum ValueType;

// The common number type for the limits of the diagnostic alarms, so that changing this one line
// changes the range of all rows that use it. The upper bound of 65000 lies below 65535, the
// largest value of an unsigned 16-bit number, so 65000 is within the range and 65001 is outside it
// although it would fit the type. No default, unit or format is set here. A row that needs a unit
// appends it, as MinPulseTolerance does with kLimit.Unit(L"ms"); since a constexpr object is
// const, that leaves kLimit itself without a unit for the other rows.
constexpr Number kLimit = Number(UInt16).Range(0, 65000);

// Shorthand for the commonest number in the table: an unsigned byte that starts at zero, used for
// selections, commands, states and percentages. The argument is the highest value and not the
// number of choices, so a selection with UpTo(3) spans 0 to 3, which is four values. Keep the
// argument at 255 or below, because the value has to fit in eight bits; the largest one passed in
// the table is exactly 255. The function must stay constexpr, since kCustomRows is a constexpr
// array and calls it while its rows are being initialized.
constexpr Number UpTo(double max)
{
    // The lower bound is fixed at 0, so a parameter with another minimum or a wider type has to
    // spell out its own Number. AlarmCategory does so with Int8 and -2 to 5, and SmallStepCount
    // with UInt8 and 1 to 50. The result is a Number like any other, which lets a row add further
    // settings: UpTo(3).Default(1) for PstType gives a byte with the range 0 to 3 and the default
    // 1, and UpTo(3).Unit(L"mm") adds a unit. Without such a call a row states no default of its
    // own.
    return Number(UInt8).Range(0, max);
}

// The key of the parameters that their pages label themselves
constexpr std::wstring_view kNoText = L"Add a label to NLS XML if needed";

// A row gives the Param value, a name, the data type with its limits, the access, a label and a
// help text. PstSetpointChange, for example, is a writable Int16 from -300 to 300 that defaults to
// -300, has the unit %, leaves its label to the page and has its own help key. Trailing label and
// help entries may be left out, as most alarm limits do. Names are no key: Size, Type, Material
// and Release Date occur several times and some rows have an empty one, so a parameter has to be
// identified by its Param value. The array takes its length from the rows.
constexpr ParameterRow kCustomRows[] = {
    // Ramp test
    {Param::RampStartPoint, L"Ramp Test Start Point", Number(Int16).Range(-200, 1200).Default(500).Unit(L"%"), Write,
     kNoText, L"{RAMP_START_HELP}"},
    {Param::RampAmplitude, L"Ramp Test Amplitude", Number(Int8).Range(0, 100).Unit(L"%"), Write, kNoText,
     L"{RAMP_AMPL_HELP}"},
    {Param::RampDuration, L"Ramp Test Duration", Number(UInt16).Range(1000, 65000).Default(20000).Unit(L"ms"), Write,
     kNoText, L"{RAMP_DURATION_HELP}"},
    {Param::RampBreakPoint1, L"Ramp Test Break Point 1", Number(Int16).Range(-200, 1200).Default(700).Unit(L"%"), Write,
     kNoText, L"{RAMP_BP_1_HELP}"},
    {Param::RampBreakPoint2, L"Ramp Test Break Point 2", Number(Int16).Range(-200, 1200).Default(300).Unit(L"%"), Write,
     kNoText, L"{RAMP_BP_2_HELP}"},
    {Param::RampEndPosition, L"Ramp Test End Position", Number(Int16).Range(-200, 1200).Default(500).Unit(L"%"), Write,
     kNoText, L"{RAMP_END_HELP}"},
    {Param::RampType, L"Ramp Test Type", Number(Int8).Range(0, 3).Default(1), Write, kNoText, L"{RAMP_TYPE_HELP}"},
    {Param::RampPreTestTime, L"Ramp Test Pre Ramp Time", Number(UInt16).Range(0, 65000).Default(5000).Unit(L"ms"),
     Write, kNoText, L"{RAMP_PRE_TIME_HELP}"},
    {Param::RampPauseTime, L"Ramp Test Pause Time", Number(UInt16).Range(0, 40000).Default(2000).Unit(L"%"), Write,
     kNoText, L"{RAMP_PAUSE_HELP}"},

    // Start, abort and outcome of a valve test
    {Param::TestCommand, L"Start/Stop Test", UpTo(255), Write, kNoText, kNoText},
    {Param::TestType, L"Test Type", UpTo(255), Write, kNoText, kNoText},
    {Param::TestStatus, L"test result", UpTo(255), ReadOnly, kNoText, kNoText},

    // Pressures and temperatures
    {Param::SupplyPressure, L"supplied pressure", kAnyFloat.Default(1).Unit(L"bar"), ReadOnly, kNoText, kNoText},
    {Param::CPlusPressure, L"c+ pressure", kAnyFloat.Default(1).Unit(L"bar"), ReadOnly, kNoText, kNoText},
    {Param::CMinusPressure, L"c- pressure", kAnyFloat.Default(1).Unit(L"bar"), ReadOnly, kNoText, kNoText},
    {Param::Temperature, L"temperature", kAnyFloat.Unit(L"degC"), ReadOnly, kNoText, kNoText},
    {Param::MinTemperature, L"min temperature", kAnyFloat.Unit(L"degC"), ReadOnly, kNoText, kNoText},
    {Param::SetpointModeFloat, L"set_point_mode_float", kAnyFloat, Write, kNoText, kNoText},
    {Param::MaxTemperature, L"max temperature", Number(Float).Range(0, 2147483647).Unit(L"degC"), ReadOnly, kNoText,
     kNoText},

    // Automatic calibration
    {Param::TravelCalibrationCommand, L"start auto calib", UpTo(3), Write, kNoText, kNoText},
    {Param::LeakTestCommand, L"leak test", UpTo(3), Write, kNoText, kNoText},
    {Param::AutoTuneCommand, L"start auto tune", UpTo(3), Write, kNoText, kNoText},
    {Param::CalibrationStatus, L"calib status", UpTo(3), ReadOnly, kNoText, kNoText},

    // The classification of one alarm
    {Param::AlarmCode, L"alarm id ", UpTo(86), Write, kNoText, kNoText},
    {Param::AlarmCategory, L"alarm priority ", Number(Int8).Range(-2, 5), Write, kNoText, kNoText},
    {Param::AlarmPriority, L"alarm urgency ", UpTo(5), Write, kNoText, kNoText},
    {Param::AlarmEnabled, L"alarm enabled ", UpTo(2), Write, kNoText, kNoText},

    // Partial stroke test
    {Param::PstInterval, L"time interval", Number(UInt16).Range(1, 11000).Default(100).Unit(L"hours"), Write, kNoText,
     L"{PST_TIME_INTERVAL}"},
    {Param::PstSetpointChange, L"Set point change", Number(Int16).Range(-300, 300).Default(-300).Unit(L"%"), Write,
     kNoText, L"{PST_TIME_SP_CHANGE}"},
    {Param::PstMaxWaitingTime, L"max waiting time", Number(UInt16).Range(1000, 60000).Default(5000).Unit(L"ms"), Write,
     kNoText, L"{PST_TIME_MAX_WAIT_TIME}"},
    {Param::PstPauseTime, L"pause time", Number(UInt16).Range(0, 60000).Default(0).Unit(L"ms"), Write, kNoText,
     L"{PST_TIME_PAUSE_TIME}"},
    {Param::PstMode, L"pst mode", UpTo(3).Default(0), Write, kNoText, kNoText},
    {Param::PstType, L"pst type", UpTo(3).Default(1), Write, kNoText, kNoText},
    {Param::PstPosition, L"position in percent", Number(Float).Range(-20, 120), ReadOnly, kNoText, kNoText},

    // Small step test
    {Param::SmallStepStartPoint, L"ss start point", Number(Int16).Range(-200, 1200).Default(500).Unit(L"%"), Write,
     kNoText, L"{STEP_START_HELP}"},
    {Param::SmallStepAmplitude, L"ss step amplitude", Number(Int16).Range(-250, 250).Default(50).Unit(L"%"), Write,
     kNoText, L"{STEP_AMPL_HELP}"},
    {Param::SmallStepLength, L"ss step length", Number(UInt16).Range(1000, 15000).Default(3000).Unit(L"ms"), Write,
     kNoText, L"{STEP_LENGTH_HELP}"},
    {Param::SmallStepPreTestTime, L"ss pre step time", Number(UInt16).Range(0, 65000).Default(4000).Unit(L"ms"), Write,
     kNoText, L"{STEP_PRE_STEP_TIME_HELP}"},
    {Param::SmallStepCount, L"ss nbr step ", Number(UInt8).Range(1, 50).Default(3), Write, kNoText,
     L"{STEP_NBR_STEPS_HELP}"},
    {Param::SmallStepCycles, L"ss nbr cycles ", Number(UInt8).Range(1, 2).Default(2), Write, kNoText,
     L"{STEP_NBR_CYCLES_HELP}"},

    // Actuator data sheet
    {Param::ActuatorManufacturer, L"Manufacturer", UpTo(100), Write, L"Manufacturer", L"Actuator Manufacturer"},
    {Param::ActuatorMaterial, L"Material", UpTo(100), Write, L"Material", L"Actuator Material"},
    {Param::SpringType, L"Spring Type", UpTo(100), Write, L"Spring Type", L"Spring Type"},
    {Param::AirTo, L"Air to", UpTo(100), Write, L"Air to", L"Air to"},
    {Param::ActuatorArea, L"Area", Number(UInt16).Range(0, 50000).Format(L"%.1f").Unit(L"cm^2"), Write, L"Area",
     L"{ACTUATOR_AREA_HELP}"},
    {Param::DeadVolume, L"Dead Volume", Number(UInt16).Range(0, 10000).Format(L"%.1f").Unit(L"dm^3"), Write,
     L"Dead Volume", L"{ACTUATOR_DEAD_VOLUME_HELP}"},
    {Param::SpringRangeUpper, L"Spring Range Upper", Number(UInt16).Range(0, 100).Format(L"%.1f").Unit(L"bar"), Write,
     L"Spring Range Upper", L"{ACTUATOR_SPRING_RANGE_UPPER_HELP}"},
    {Param::SpringRangeLower, L"Spring Range Lower", Number(UInt16).Range(0, 100).Format(L"%.1f").Unit(L"bar"), Write,
     L"Spring Range Lower", L"{ACTUATOR_SPRING_RANGE_LOWER_HELP}"},
    {Param::SpringRangeUnit, L"Spring Range Unit", UpTo(3).Unit(L"mm"), Write, L"Spring Range Unit",
     L"Spring Range Unit"},
    {Param::AreaUnit, L"Area Unit", UpTo(3).Unit(L"mm^2"), Write, L"Area Unit", L"Area Unit"},
    {Param::VolumeUnit, L"Volume Unit", UpTo(3).Unit(L"mm^3"), Write, L"Volume Unit", L"Volume Unit"},

    // Valve data sheet
    {Param::ValveManufacturer, L"Manufacturer", UpTo(100), Write, L"Manufacturer", L"Valve Manufacturer"},
    {Param::ValveModel, L"Model", UpTo(100), Write, L"Model", L"Valve Model"},
    {Param::ValveBodySize, L"Size", UpTo(200), Write, L"Size", L"Valve Body Size"},
    {Param::ValveBodyMaterial, L"Material", UpTo(100), Write, L"Material", L"Valve Body Material"},
    {Param::EndConnections, L"End Connections", UpTo(10), Write, L"End Connections", L"End Connections"},
    {Param::FlowDirection, L"Flow Direction", UpTo(3), Write, L"Flow Direction", L"Flow Direction"},
    {Param::PressureClass, L"Pressure Class", UpTo(16), Write, L"Pressure Class", L"Pressure Class"},
    {Param::LeakClass, L"Leak Class", UpTo(13), Write, L"Leak Class", L"Leak Class"},
    {Param::TrimSize, L"Size", UpTo(100), Write, L"Size", L"Valve Trim Size"},
    {Param::ValveCharacteristic, L"Characteristic", UpTo(100), Write, L"Characteristic", L"Valve Characteristic"},
    {Param::TrimType, L"Type", UpTo(100), Write, L"Type", L"Valve Trim Type"},
    {Param::TrimMaterial, L"Material", UpTo(100), Write, L"Material", L"Trim Material"},
    {Param::PackingStyle, L"Packing Style", UpTo(100), Write, L"Packing Style", L"Packing Style"},
    {Param::ShutOffClass, L"Shut-Off Class", UpTo(100), Write, L"Shut-Off Class", L"Shut-Off Class"},
    {Param::PlugMaterial, L"Plug Material", UpTo(100), Write, L"Plug Material", L"Plug Material"},
    {Param::SeatMaterial, L"Seat Material", UpTo(100), Write, L"Seat Material", L"Seat Material"},
    {Param::SeatConfiguration, L"Seat Config", UpTo(100), Write, L"Seat Config", L"Seat Config"},
    {Param::PackingMaterial, L"Packing Material", UpTo(100), Write, L"Packing Material", L"Packing Material"},
    {Param::Booster, L"Booster", UpTo(100), Write, L"Booster", L"Booster"},
    {Param::StemDiameter, L"Stem Diameter", Number(UInt16).Range(0, 1000).Format(L"%.1f").Unit(L"mm"), Write,
     L"Stem Diameter", L"{VALVE_STEM_DIAMETER_HELP}"},
    {Param::StemDiameterUnit, L"Stem Diameter Unit", UpTo(3).Unit(L"mm"), Write, L"Stem Diameter Unit",
     L"Stem Diameter Unit"},

    // The actuator as the calibration sees it
    {Param::ActuatorDirection, L"Direction", UpTo(3), Write, L"Direction", L"Direction"},
    {Param::ActuatorType, L"Type", UpTo(10), Write, L"Type", L"Actuator type"},
    {Param::ActuatorSize, L"Size", UpTo(10), Write, L"Size", L"Actuator size"},
    {Param::ActuatorFunction, L"Function", UpTo(10), Write, L"Function", L"Actuator function"},
    {Param::StrokeLength, L"Stroke length", Number(UInt16).Range(50, 1570), Write, L"Stroke length",
     L"{ACTUATOR_STROKELENGTH_HELP}"},
    {Param::StrokeLengthUnit, L"Stroke Length Unit", UpTo(3).Unit(L"mm"), Write, L"Stroke Length Unit",
     L"Stroke Length Unit"},
    {Param::ActuatorDataSheetSize, L"Size", UpTo(200), Write, L"Size", L"Actuator Size"},

    // Tuning
    {Param::PidP, L"P", Number(Float).Range(0, 1000).Default(5).Format(L"%.2f"), Write, L"P", L"{PID_P_HELP}"},
    {Param::PidI, L"I", Number(Float).Range(0, 256).Default(1).Format(L"%.2f"), Write, L"I", L"{PID_I_HELP}"},
    {Param::PidD, L"D", Number(Float).Range(0, 10).Default(0.5).Format(L"%.2f"), Write, L"D", L"{PID_D_HELP}"},
    {Param::PidKc, L"Kc", Number(Float).Range(0, kFloatMax).Default(1).Format(L"%.2f"), ReadOnly, L"Kc", L"Kc"},
    {Param::PidTi, L"Ti", Number(Float).Range(0, kFloatMax).Default(1).Format(L"%.2f"), ReadOnly, L"Ti", L"Ti"},
    {Param::PidTd, L"Td", Number(Float).Range(0, kFloatMax).Default(1).Format(L"%.4f"), ReadOnly, L"Td", L"Td"},
    {Param::ClosingTime, L"closing time", kOneDecimal.Range(0, 600).Default(0), Write, L"closing time",
     L"{CLOSETIME_HELP}"},
    {Param::OpeningTime, L"opening time", kOneDecimal.Range(0, 600).Default(0), Write, L"opening time",
     L"{OPENTIME_HELP}"},
    {Param::DeadBand, L"dead band", kOneDecimal.Range(0, 10).Default(0.5), Write, L"dead band", L"{DEADBAND_HELP}"},
    {Param::FailFreeze, L"Fail Freeze", UpTo(10), Write, L"Fail Freeze", L"Fail Freeze"},
    {Param::SpringAdjust, L"Spring Adjust", UpTo(10), Write, L"Spring Adjust", L"Spring Adjust"},
    {Param::OvershootProtection, L"Shoot Protection", Number(UInt16).Range(0, 10), Write, L"Shoot Protection",
     L"Shoot Protection"},
    {Param::MinPulse1Up, L"Minpulse1 Up", Number(UInt16).Range(1500, 20000).Default(2100), Write, L"Minpulse1 Up",
     L"{MINPULSE1UP_HELP}"},
    {Param::MinPulse2Up, L"Minpulse2 Up", Number(UInt16).Range(1500, 20000).Default(2100), Write, L"Minpulse2 Up",
     L"{MINPULSE2UP_HELP}"},
    {Param::MinPulse1Down, L"Minpulse1 Down", Number(UInt16).Range(1500, 20000).Default(2900), Write, L"Minpulse1 Down",
     L"{MINPULSE1DOWN_HELP}"},
    {Param::MinPulse2Down, L"Minpulse2 Down", Number(UInt16).Range(1500, 20000).Default(2900), Write, L"Minpulse2 Down",
     L"{MINPULSE2DOWN_HELP}"},

    // Limits of the diagnostic alarms
    {Param::MaxControlEffort, L"currenteffort_high_err", kLimit, Write},
    {Param::EpStressTime, L"ep_stress_high_time", kLimit, Write},
    {Param::MaxEpDrift, L"ep_drift_limit", kLimit, Write},
    {Param::MaxEpVoltage, L"ep_level_limit", kLimit, Write},
    {Param::EpLifetimeLowWord, L"ep_lifetime_1", kLimit, Write},
    {Param::EpLifetimeHighWord, L"ep_lifetime_2", kLimit, Write},
    {Param::MaxPiezoPulsesLowWord, L"pulse_counter_limit_1", kLimit, Write},
    {Param::MaxPiezoPulsesHighWord, L"pulse_counter_limit_2", kLimit, Write},
    {Param::MaxCyclesLowWord, L"cycle_counter_limit_1", kLimit, Write},
    {Param::MaxCyclesHighWord, L"cycle_counter_limit_2", kLimit, Write},
    {Param::MaxCycleIncrease, L"currentcycle_counter_increase", kLimit, Write},
    {Param::RelativeHysteresis, L"hysteresis_rel_cont_range", kLimit, Write},
    {Param::ValidFrictionSamples, L"nof_friction_tb_valid", kLimit, Write},
    {Param::MaxStiction, L"stiction_high", kLimit, Write},
    {Param::ValidStictionSamples, L"nof_stiction_tb_valid", kLimit, Write},
    {Param::FrictionChangeMidPosition, L"friction_change_mid_pos", kLimit, Write},
    {Param::FrictionChangeEndPosition, L"friction_change_end_pos", kLimit, Write},
    {Param::MaxFriction, L"high_friction_limit_fixed", kLimit, Write},
    {Param::MaxRelativeFriction, L"high_friction_limit_rel", kLimit, Write},
    {Param::MinFriction, L"low_friction_limit_fixed", kLimit, Write},
    {Param::MinRelativeFriction, L"low_friction_limit_rel", kLimit, Write},
    {Param::MaxStrokesLowWord, L"travel_acc_strokes_1", kLimit, Write},
    {Param::MaxStrokesHighWord, L"travel_acc_strokes_2", kLimit, Write},
    {Param::PackingLifetimeLowWord, L"packing_lifetime_1", kLimit, Write},
    {Param::PackingLifetimeHighWord, L"packing_lifetime_2", kLimit, Write},
    {Param::ActuatorLifetimeLowWord, L"bellows_life_1", kLimit, Write},
    {Param::ActuatorLifetimeHighWord, L"bellows_life_2", kLimit, Write},
    {Param::MaxLowCutOffsLowWord, L"cutoff_low_1", kLimit, Write},
    {Param::MaxLowCutOffsHighWord, L"cutoff_low_2", kLimit, Write},
    {Param::MaxHighCutOffsLowWord, L"cutoff_high_1", kLimit, Write},
    {Param::MaxHighCutOffsHighWord, L"cutoff_high_2", kLimit, Write},
    {Param::MaxPressureDifference, L"pressure_diff_high", kLimit, Write},
    {Param::MaxPressureSumDrop, L"low_cplus_cminus_sum_rel", kLimit, Write},
    {Param::MinRelativeCPlus, L"currentlow_cplus_relative", kLimit, Write},
    {Param::MaxCPlusDrop, L"high_cplus_drop_rel", kLimit, Write},
    {Param::MinRelativeCMinus, L"low_cminus_relative", kLimit, Write},
    {Param::MaxCMinusDrop, L"high_cminus_drop_rel", kLimit, Write},
    {Param::MaxSettlingTime, L"settling_time_bad", kLimit, Write},
    {Param::MaxDeadTime, L"deadtime_bad", kLimit, Write},
    {Param::MaxOvershoot, L"overshoot_bad", kLimit, Write},
    {Param::MaxPositionerSupply, L"supply_very_high", kLimit, Write},
    {Param::MaxActuatorSupply, L"supply_high", kLimit, Write},
    {Param::MinActuatorSupply, L"supply_low", kLimit, Write},
    {Param::MinPositionerSupply, L"supply_very_low", kLimit, Write},
    {Param::SpringForceLow, L"spring_force_low", kLimit, Write},
    {Param::SpringForceVeryLow, L"spring_force_very_low", kLimit, Write},
    {Param::MinAvailableForce, L"avail_force_low", kLimit, Write},
    {Param::MaxOpeningForce, L"high_force_rel", kLimit, Write},
    {Param::MaxClosingForce, L"low_force_rel", kLimit, Write},
    {Param::MaxLowerSpringRangeDeviation, L"spring_range_low", kLimit, Write},
    {Param::MaxUpperSpringRangeDeviation, L"spring_range_high", kLimit, Write},
    {Param::MaxSpringSpanDeviation, L"spring_span", kLimit, Write},
    {Param::MaxUnseatingForce, L"unseating_force_rel", kLimit, Write},
    {Param::NoFailsafeLimit, L"no_failsafe_limit", kLimit, Write},
    {Param::MaxLowerTravelDeviation, L"travel_range_low", kLimit, Write},
    {Param::MaxUpperTravelDeviation, L"travel_range_high", kLimit, Write},
    {Param::MaxTravelSpanIncrease, L"currenttravel_span_increase", kLimit, Write},
    {Param::MaxTravelSpanDecrease, L"travel_span_decrease_limit", kLimit, Write},
    {Param::MaxLowCutOffDeviation, L"cutoff_low_pos_dev", kLimit, Write},
    {Param::MaxHighCutOffDeviation, L"cutoff_high_pos_dev", kLimit, Write},
    {Param::MaxDeviation, L"deviation_high_err", kLimit, Write},
    {Param::NoMovementTolerance, L"no_mvt_tolerance", kLimit, Write},
    {Param::EndPositionTolerance, L"end_pos_tolerance", kLimit, Write},
    {Param::MaxLinkagePlay, L"tolerated_play_fixed", kLimit, Write},
    {Param::MaxRelativeLinkagePlay, L"tolerated_play_rel", kLimit, Write},
    {Param::MaxSetpoint, L"setpoint_high", kLimit, Write},
    {Param::MinSetpoint, L"setpoint_low", kLimit, Write},
    {Param::SetpointFilterNew, L"setpoint_filter_new", kLimit, Write},
    {Param::SetpointFilterOld, L"setpoint_filter_old", kLimit, Write},
    {Param::SetpointOscillationTolerance, L"setpoint_osc_tol", kLimit, Write},
    {Param::SetpointOscillationCount, L"no_setpoint_osc", kLimit, Write},

    // Device information
    {Param::ReleaseDay, L"Release Date", UpTo(200), Write, L"Release Date", L"Release Date"},
    {Param::ReleaseMonth, L"Release Date", UpTo(200), Write, L"Release Date", L"Release Date"},
    {Param::ReleaseYear, L"Release Date", UpTo(200), Write, L"Release Date", L"Release Date"},
    {Param::Capability, L"Capability", UpTo(200), Write, L"Capability", L"Capability"},
    {Param::HardwareVersion, L"Hardware version", UpTo(200), Write, L"Hardware version", L"Hardware version"},
    {Param::SoftwareLowVersion, L"Software low version", UpTo(200), ReadOnly, L"Software low version",
     L"Software low version"},
    {Param::SoftwareVersion, L"Software version", UpTo(200), ReadOnly, L"Software version", L"Software version"},
    {Param::SerialNumber, L"Serial number", Number(UInt32).Range(0, 2147483647), Write, L"Serial number",
     L"Serial number"},
    {Param::InfoPollAddress, L"Poll Address", UpTo(200), Write, L"Poll Address", L"Poll Address"},
    {Param::InfoUniversalRevision, L"Universal Command", UpTo(200), Write, L"UnivCmdLabel", L"UnivCmdHelp"},
    {Param::InfoSpecificRevision, L"Specific Command", UpTo(200), Write, L"Specific Command", L"Specific Command"},

    // Clock
    {Param::ClockYear, L"time_sync_year", UpTo(100), Write, L"time sync year", L"time sync year"},
    {Param::ClockMonth, L"time_sync_month", UpTo(12), Write, L"Time sync month", L"Time sync month"},
    {Param::ClockDay, L"time_sync_day", UpTo(31), Write, L"Time sync day", L"Time sync day"},
    {Param::ClockHour, L"time_sync_hour", UpTo(24), Write, L"Time sync hour", L"Time sync hour"},
    {Param::ClockMinute, L"time_sync_min", UpTo(60), Write, L"Time sync min", L"Time sync min"},

    // Assembly number, upper end of travel and limp-home mode
    {Param::InfoAssemblyNumber, L"Assembly number", Number(UInt32).Range(0, 2147483647), Write, L"Assembly number",
     L"{HART_ASSEMBLY_NUMBER_HELP}"},
    {Param::CutOffHigh, L"cut off high", kOneDecimal.Range(0.5, 100).Default(99.5).Unit(L"%"), ReadWrite,
     L"cut off high", L"{H_CUTOFF_HELP}"},
    {Param::LimpHomeStatus, L"Limp Home Status", UpTo(255), ReadOnly, kNoText, kNoText},
    {Param::LimpHomeCommand, L"Limp Home Start/Stop", UpTo(255), Write, kNoText, kNoText},
    {Param::LimitHigh, L"limited high", kOneDecimal.Range(0.5, 100).Default(100).Unit(L"%"), ReadWrite, L"limited high",
     L"{H_LIMITED_HELP}"},
    {Param::TravelControlHigh, L"Travel Control High", Number(Int8).Range(0, 2), Write, L"Travel Control High"},

    // Units
    {Param::SetpointUnit, L"Set Point Unit", UpTo(5), Write, L"Set Point Unit", L"Set Point Unit"},
    {Param::PressureUnit, L"Pressure Unit", UpTo(4), Write, L"Pressure Unit", L"Pressure Unit"},
    {Param::TemperatureUnit, L"Temperature Unit", UpTo(4), Write, L"Temperature Unit", L"Temperature Unit"},
    {Param::PositionUnit, L"Position Unit", UpTo(6), Write, L"Position Unit", L"Position Unit"},
    {Param::DeviationUnit, L"Deviation Unit", UpTo(4), Write, L"Deviation Unit", L"Deviation Unit"},
    {Param::TravelAccumulatorUnit, L"Travel Accumulator Unit", UpTo(4), Write, L"Travel Accumulator Unit",
     L"Travel Accumulator Unit"},
    {Param::HysteresisUnit, L"Hysteresis Unit", UpTo(4), Write, L"Hysteresis Unit", L"Hysteresis Unit"},
    {Param::LanguageUnit, L"Language Unit", UpTo(10), Write, L"Language Unit", L"Language Unit"},

    // Calibration of the position transmitter
    {Param::TransmitterEndPoint, L"Selection", UpTo(4), Write, L"Selection", L"Selection"},
    {Param::TransmitterAction, L"Tuning", UpTo(4), Write, L"Tuning", L"Tuning"},
    {Param::TransmitterLowerCurrent, L"Tuning Lower", kOneDecimal.Range(2, 10).Default(4).Unit(L"mA"), Write,
     L"{TUNING_LOWER}", L"{TUNING_LOWER_HELP}"},
    {Param::TransmitterUpperCurrent, L"Tuning Upper", kOneDecimal.Range(15, 25).Default(16).Unit(L"mA"), Write,
     L"{TUNING_UPPER}", L"{TUNING_UPPER_HELP}"},

    // Health
    {Param::ValveHealth, L"setpoint_osc_tol", Number(UInt16).Range(0, 10000), ReadOnly},
    {Param::ControlHealth, L"setpoint_osc_tol", Number(UInt16).Range(0, 10000), ReadOnly},
    {Param::ActuatorHealth, L"setpoint_osc_tol", Number(UInt16).Range(0, 10000), ReadOnly},
    {Param::PositionerHealth, L"setpoint_osc_tol", Number(UInt16).Range(0, 10000), ReadOnly},
    {Param::ValveHealthAlarm, L"health_valve_alarm", UpTo(255), ReadOnly},
    {Param::ControlHealthAlarm, L"health_control_alarm", UpTo(255), ReadOnly},
    {Param::ActuatorHealthAlarm, L"health_actuator_alarm", UpTo(255), ReadOnly},
    {Param::PositionerHealthAlarm, L"health_positioner_alarm", UpTo(255), ReadOnly},

    // Valve and actuator texts
    {Param::ValveTag, L"valve tag", Text{Ascii, 12}, Write, L"valve tag", L"{VALVE_TAG_HELP}"},
    {Param::ValveSerialNumber, L"valve serial number", Text{Ascii, 12}, Write, L"valve serial number",
     L"{VALVE_SERIAL_NUMBER_HELP}"},
    {Param::ActuatorModelNumber, L"model number", Text{Ascii, 12}, Write, L"model number",
     L"{ACTUATOR_MODEL_NUMBER_HELP}"},

    // Pressure sensors
    {Param::CMinusCalibrationLower, L"u_pres_calibration_value", kOneDecimal, Write, L"u_pres_calibration_value_Label"},
    {Param::CPlusCalibrationLower, L"l_cplus_press_calibration_value", kOneDecimal, Write,
     L"u_pres_calibration_value_Label"},
    {Param::CMinusCalibrationUpper, L"l_cplus_press_calibration_value", kOneDecimal, Write,
     L"u_pres_calibration_value_Label"},
    {Param::CPlusCalibrationUpper, L"l_cplus_press_calibration_value", kOneDecimal, Write,
     L"u_pres_calibration_value_Label"},
    {Param::PressureBoardAvailable, L"Pressure Board Available", UpTo(5), Write, L"Pressure Board Available",
     L"Checks if the Pressure Board is Available"},

    // Live values
    {Param::Friction, L"Friction", kAnyFloat.Format(L"%.5f"), ReadOnly},
    {Param::SetpointInPositionUnit, L"Set point in position unit", kAnyFloat.Default(1), ReadOnly},

    // Multi-step test
    {Param::MultiStepStartPoint, L"ms start point", Number(Int16).Range(-200, 1200).Default(500).Unit(L"%"), Write,
     kNoText, L"{STEP_MS_START_HELP}"},
    {Param::MultiStepAmplitude, L"ms step amplitude", Number(Int16).Range(-1200, 1200).Default(100).Unit(L"%"), Write,
     kNoText, L"{STEP_MS_AMPL_HELP}"},
    {Param::MultiStepLength, L"ms step lenght", Number(UInt16).Range(1000, 15000).Default(2000).Unit(L"ms"), Write,
     kNoText, L"{STEP_MS_LENGTH_HELP}"},
    {Param::MultiStepCycles, L"ms nbr waves ", Number(UInt8).Range(1, 14).Default(4), Write, kNoText,
     L"{STEP_NBR_VAVES_HELP}"},
    {Param::MultiStepPreTestTime, L"ms pre step time", Number(UInt16).Range(0, 65000).Default(2000).Unit(L"ms"), Write,
     kNoText, L"{STEP_MS_PRE_STEP_TIME_HELP}"},

    // Further limits of the diagnostic alarms
    {Param::MaxDutyCycle, L"_diag_air_consumption_high", kLimit, Write, kNoText},
    {Param::MinPulseTolerance, L"min_pulse_tolerance", kLimit.Unit(L"ms"), Write, kNoText},
    {Param::MinFailsafeForce, L"return_to_failsafe_force_low", kLimit.Unit(L"ms"), Write, kNoText},
    {Param::TravelSpanPressureTolerance, L"travel_span_reduced_press_tol", kLimit.Unit(L"ms"), Write, kNoText},
    {Param::CutOffPressureTolerance, L"cutoff_press_tolerance", kLimit.Unit(L"ms"), Write, kNoText},

    // The optimized exchange
    {Param::ScaledLoggerSetpoint, L"Position", Number(Int16), ReadOnly},
    {Param::ScaledPosition, L"Position1", Number(Int16), ReadOnly},
    {Param::ScaledDeviation, L"Deviation", Number(Int16), ReadOnly},
    {Param::ScaledTemperature, L"Temperature", Number(Int16), ReadOnly},
    {Param::ScaledSupplyPressure, L"Supply Pressure", Number(Int16), ReadOnly},
    {Param::ScaledCPlusPressure, L"C+ Pressure", Number(Int16), ReadOnly},
    {Param::ScaledCMinusPressure, L"C- Pressure", Number(Int16), ReadOnly},
    {Param::ScaledFriction, L"Friction", Number(Int16), ReadOnly},
    {Param::ScaledSetpoint, L"bla bla bla", Number(Int16), ReadOnly},
    {Param::PositionerHealthPercent, L"Positioner health", UpTo(100), ReadOnly},
    {Param::ControlHealthPercent, L"Control health", UpTo(100), ReadOnly},
    {Param::ValveHealthPercent, L"Valve health", UpTo(100), ReadOnly},
    {Param::ActuatorHealthPercent, L"Actuator health", UpTo(100), ReadOnly},
    {Param::StatusBits, L" ", Number(UInt8), ReadOnly},
    {Param::UnitBits, L"bbb", Number(UInt8), ReadOnly},
    {Param::OptionBits, L"ccc", Number(UInt8), ReadOnly},
    {Param::SpareBits, L"ccc", Number(UInt8), ReadOnly},
    {Param::DeviationAlarmBits, {}, Number(UInt8), ReadOnly},
    {Param::ScaledDeviationAlarmDistance, {}, Number(Int16), ReadOnly},
    {Param::ScaledDeviationAlarmTime, {}, Number(Int16), ReadOnly},
    {Param::DeviationAlarmCategory, {}, Number(UInt8), Write},
    {Param::DeviationAlarmPriority, {}, Number(UInt8), Write},
    {Param::Limit1AlarmBits, {}, Number(UInt8), ReadOnly},
    {Param::ScaledLimit1AlarmMin, {}, Number(Int16), ReadOnly},
    {Param::ScaledLimit1AlarmMax, {}, Number(Int16), ReadOnly},
    {Param::ScaledLimit1AlarmHysteresis, {}, Number(Int16), ReadOnly},
    {Param::Limit1AlarmCategory, {}, Number(UInt8), Write},
    {Param::Limit1AlarmPriority, {}, Number(UInt8), Write},
    {Param::Limit2AlarmBits, {}, Number(UInt8), ReadOnly},
    {Param::ScaledLimit2AlarmMin, {}, Number(Int16), ReadOnly},
    {Param::ScaledLimit2AlarmMax, {}, Number(Int16), ReadOnly},
    {Param::ScaledLimit2AlarmHysteresis, {}, Number(Int16), ReadOnly},
    {Param::Limit2AlarmCategory, {}, Number(UInt8), Write},
    {Param::Limit2AlarmPriority, {}, Number(UInt8), Write},
    {Param::DifferenceAlarmBits, {}, Number(UInt8), ReadOnly},
    {Param::ScaledDifferenceAlarmMax, {}, Number(Int16), ReadOnly},
    {Param::DifferenceAlarmCategory, {}, Number(UInt8), Write},
    {Param::DifferenceAlarmPriority, {}, Number(UInt8), Write},
    {Param::CPlusAlarmBits, {}, Number(UInt8), ReadOnly},
    {Param::ScaledCPlusAlarmMin, {}, Number(Int16), ReadOnly},
    {Param::ScaledCPlusAlarmMax, {}, Number(Int16), ReadOnly},
    {Param::ScaledCPlusAlarmHysteresis, {}, Number(Int16), ReadOnly},
    {Param::CPlusAlarmCategory, {}, Number(UInt8), Write},
    {Param::CPlusAlarmPriority, {}, Number(UInt8), Write},
    {Param::TemperatureAlarmBits, {}, Number(UInt8), ReadOnly},
    {Param::ScaledTemperatureAlarmMin, {}, Number(Int16), ReadOnly},
    {Param::ScaledTemperatureAlarmMax, {}, Number(Int16), ReadOnly},
    {Param::ScaledTemperatureAlarmHysteresis, {}, Number(Int16), ReadOnly},
    {Param::TemperatureAlarmCategory, {}, Number(UInt8), Write},
    {Param::TemperatureAlarmPriority, {}, Number(UInt8), Write},
};

// Each updater runs once, so that its dependents start in the unit that is selected.
template <class... Updaters>
void AttachUpdaters(CVirtualMemory& dataSet)
{
    // Takes the updater through a pointer to the base type, so a single lambda serves all updater
    // types; each unique_ptr made by the fold below converts to it. Deleting through that pointer
    // requires a virtual destructor in CUnitUpdater. The fold uses the comma operator, which works
    // strictly from left to right: the first updater is built, registered and run before the
    // second one is even constructed. The order of the template arguments is therefore the order
    // of execution, and an updater sees the data set as the earlier ones left it. Capturing by
    // reference is enough because the lambda is only called inside AttachUpdaters.
    const auto attach = [&](std::unique_ptr<CUnitUpdater> updater) {
        // The updater itself says which parameter holds its unit, so the list of types in
        // Initialize needs no matching list of Param values that could drift apart from it. This
        // question has to come before the move in the next statement: afterwards the pointer is
        // null, and calling GetUnitParameter through it would be undefined behaviour. The lookup
        // also explains why the parameters must be created before any updater is attached, as the
        // unit has to be in the data set by now. Binding to a reference matters too, because the
        // updater must be registered with the stored parameter and not with a copy of it.
        CPrimitiveParameter& unit = dataSet.GetPrimitiveParameter(updater->GetUnitParameter());
        // Ownership passes from the lambda to the unit parameter here, so the updater outlives
        // this function and can react when the unit is changed later. Keeping it in the local
        // pointer instead would destroy it at the end of the call. The updater is added to the
        // parameter rather than set on it, so two updater types that name the same unit parameter
        // can both be registered there. From this statement on, the local pointer must not be used
        // to reach the updater; whatever is still needed has to go through the unit parameter.
        unit.AddUpdater(std::move(updater));
        // Runs through the parameter, since the local pointer no longer holds the updater. It has
        // to follow AddUpdater: run before it, the new updater would not be registered yet and
        // would miss this first pass. Without the call, dependents would keep the units their
        // table rows give them until something else triggers the updaters. StemDiameter, for
        // example, is created with the unit mm whatever the selection in StemDiameterUnit says.
        // Because this happens during initialization, an updater may only rely on parameters that
        // the base initializer or the table has already created.
        unit.RunUpdaters();
    };
    (attach(std::make_unique<Updaters>(dataSet)), ...);
}

} // namespace
} // namespace tables

// Prepares one data set in three steps whose order is fixed: base parameters, table rows,
// updaters. Each step only adds to what the caller passed in, and nothing is kept in the
// initializer itself, so the result lives entirely in the data set. There is no return value and
// no catch block; an exception from any step goes straight to the caller and leaves in place what
// the earlier steps have added. A new parameter normally needs just a row in kCustomRows, while a
// new unit dependency needs an updater type in the list at the end of this method.
void CParameterInitializerCustom::Initialize(CVirtualMemory& dataSet)
{
    // The qualified name selects the CParameterInitializer version of the method. A plain
    // Initialize(dataSet) would call this same method again and recurse without end. Running it
    // first means that the parameters it creates are present before the custom rows are added and,
    // above all, before any updater is constructed and run. Leaving the call out would give a data
    // set holding the custom parameters alone, and an updater that looks for a parameter from the
    // base set would not find it. Any further setup that builds on the base parameters belongs
    // after this line.
    CParameterInitializer::Initialize(dataSet);
    // Turns the whole table into parameters before the first updater is attached. This must not
    // move below the next statement, because AttachUpdaters asks the data set for each unit
    // parameter by its Param value and runs the updater at once, so both the unit and the values
    // that depend on it have to exist by then. The table is constant and can serve for any number
    // of data sets; what a user or a device changes later is held in the data set and never in the
    // rows, which keep describing the initial state.
    tables::CreateParameters(tables::kCustomRows, dataSet);
    // The updater types are given explicitly because they appear in no function argument from
    // which they could be deduced. To join the list, a type must be constructible from the data
    // set and convertible to CUnitUpdater. Pressure and temperature each have a second updater,
    // ForOptimized, which is attached after the plain one. The table holds more unit selections
    // than the nine types named here, so some of them, such as LanguageUnit or HysteresisUnit, can
    // be selected without a matching type in this list. This stays the last step, since it runs
    // updaters on parameters created by the two calls above.
    tables::AttachUpdaters<CUpdaterPresUnit, CUpdaterPresUnitForOptimized, CUpdaterStemDiameterUnit,
                           CUpdaterStrokeLengthUnit, CUpdaterSpringRangeUnit, CUpdaterAreaUnit, CUpdaterVolumeUnit,
                           CUpdaterTempUnit, CUpdaterTempUnitForOptimized>(dataSet);
}
