/*
 * Holds the fixed tables behind the six alarms that can switch the output, and hands them out
 * through a single function. Each alarm's row gathers its title, code, control ids, parameters,
 * commands and groups, and points by a span at its own array of limits, which must be defined
 * above it. Nothing is computed or changed at run time: the arrays are constant and live as long
 * as the program, so the spans stay valid. Many neighbouring values share a type, so a swapped
 * pair still compiles; the member order in the header's structs tells what each one means.
 */
#include "gui/views/alarms/OutputAlarms.h"

namespace {

// A distance and a time, not a low and a high limit. The distance names no unit and so takes the
// default percent sign. Each gives one default text, which leaves the other two places of the
// array empty.
constexpr OutputAlarmLimit kDeviationLimits[] = {
    {587, 853, L"Distance:", Param::DeviationAlarmDistance, Param::ScaledDeviationAlarmDistance, {L"10.0"}},
    {586, 809, L"Time:", Param::DeviationAlarmTime, Param::ScaledDeviationAlarmTime, {L"10.0"}, L"s"},
};
// With three limits the low one must come first and the high one second; the hysteresis follows.
// None names a unit, so all three are in percent.
constexpr OutputAlarmLimit kLimit1Limits[] = {
    {588, 810, L"Min Position:", Param::Limit1AlarmMin, Param::ScaledLimit1AlarmMin, {L"0.0"}},
    {221, 811, L"Max Position:", Param::Limit1AlarmMax, Param::ScaledLimit1AlarmMax, {L"100.0"}},
    {589, 812, L"Hysteresis:", Param::Limit1AlarmHysteresis, Param::ScaledLimit1AlarmHysteresis, {L"2.0"}},
};
constexpr OutputAlarmLimit kLimit2Limits[] = {
    {222, 813, L"Min Position:", Param::Limit2AlarmMin, Param::ScaledLimit2AlarmMin, {L"0.0"}},
    {215, 814, L"Max Position:", Param::Limit2AlarmMax, Param::ScaledLimit2AlarmMax, {L"100.0"}},
    {214, 815, L"Hysteresis:", Param::Limit2AlarmHysteresis, Param::ScaledLimit2AlarmHysteresis, {L"2.0"}},
};
constexpr OutputAlarmLimit kTemperatureLimits[] = {
    {217, 816, L"Low:", Param::TemperatureAlarmMin, {}, {L"-30.0", L"-22.0", L"243.15"}, {}, 822},
    {223, 817, L"Max:", Param::TemperatureAlarmMax, {}, {L"80.0", L"176.0", L"353.15"}, {}, 855},
    {218,
     818,
     L"Hysteresis:",
     Param::TemperatureAlarmHysteresis,
     Param::ScaledTemperatureAlarmHysteresis,
     {L"2.0", L"3.6", L"2.0"},
     {},
     856},
};
// The 0 only fills the place of temperatureUnitId, so that the unit code can follow it. The
// hysteresis names no unit code and stays in percent.
constexpr OutputAlarmLimit kCPlusLimits[] = {
    {225, 819, L"Min:", Param::CPlusAlarmMin, Param::ScaledCPlusAlarmMin, {L"0.0"}, L"%", 0, Param::AuxUnitCode},
    {227, 820, L"Max:", Param::CPlusAlarmMax, Param::ScaledCPlusAlarmMax, {L"100.0"}, L"%", 0, Param::AuxUnitCode},
    {226, 821, L"Hysteresis:", Param::CPlusAlarmHysteresis, Param::ScaledCPlusAlarmHysteresis, {L"2.0"}},
};
constexpr OutputAlarmLimit kDifferenceLimits[] = {
    {220,
     823,
     L"Max Difference:",
     Param::DifferenceAlarmMax,
     Param::ScaledDifferenceAlarmMax,
     {L"3.0"},
     L"%",
     0,
     Param::PositionUnitCode},
};

// The codes run 1, 2, 3, 6, 5, 4, so an index does not give the code: index 3 holds code 6.
// Designators must keep the struct's member order, and a member left out takes its default: only
// the deviation alarm sets outputByDefault, and only the temperature and C+ alarms replace Medium
// with Urgent.
constexpr OutputAlarm kAlarms[] = {
    {.title = L"Deviation Alarm",
     .code = 1,
     .ids = {1027, 1032, 538, 1036, 1037, 509},
     .on = Param::DeviationAlarmOn,
     .output = Param::DeviationAlarmOutput,
     .valveAction = Param::DeviationAlarmValveAction,
     .limits = kDeviationLimits,
     .commands = {CommandNumber::WriteDeviationAlarm, CommandNumber::ReadDeviationAlarm},
     .optimized = {Group::DeviationAlarm, Group::PositionAlarmSummary, Param::DeviationAlarmCategory,
                   Param::DeviationAlarmPriority, Param::DeviationAlarmBits},
     .outputByDefault = true},
    {.title = L"Limit 1 Alarm",
     .code = 2,
     .ids = {1029, 967, 531, 1038, 1039, 510},
     .on = Param::Limit1AlarmOn,
     .output = Param::Limit1AlarmOutput,
     .valveAction = Param::Limit1AlarmValveAction,
     .limits = kLimit1Limits,
     .commands = {CommandNumber::WriteLimit1Alarm, CommandNumber::ReadLimit1Alarm},
     .optimized = {Group::Limit1Alarm, Group::PositionAlarmSummary, Param::Limit1AlarmCategory,
                   Param::Limit1AlarmPriority, Param::Limit1AlarmBits}},
    {.title = L"Limit 2 Alarm",
     .code = 3,
     .ids = {1031, 1035, 534, 1040, 1041, 511},
     .on = Param::Limit2AlarmOn,
     .output = Param::Limit2AlarmOutput,
     .valveAction = Param::Limit2AlarmValveAction,
     .limits = kLimit2Limits,
     .commands = {CommandNumber::WriteLimit2Alarm, CommandNumber::ReadLimit2Alarm},
     .optimized = {Group::Limit2Alarm, Group::PositionAlarmSummary, Param::Limit2AlarmCategory,
                   Param::Limit2AlarmPriority, Param::Limit2AlarmBits}},
    {.title = L"Temperature Alarm",
     .code = 6,
     .ids = {1028, 1033, 537, 1042, 1043, 512},
     .on = Param::TemperatureAlarmOn,
     .output = Param::TemperatureAlarmOutput,
     .valveAction = Param::TemperatureAlarmValveAction,
     .limits = kTemperatureLimits,
     .commands = {CommandNumber::WriteTemperatureAlarm, CommandNumber::ReadTemperatureAlarm},
     .optimized = {Group::TemperatureAlarm, Group::SensorAlarmSummary, Param::TemperatureAlarmCategory,
                   Param::TemperatureAlarmPriority, Param::TemperatureAlarmBits},
     .defaultPriority = AlarmPriority::Urgent},
    {.title = L"C+ Pressure Alarm",
     .code = 5,
     .ids = {968, 969, 543, 1044, 1045, 514},
     .on = Param::CPlusAlarmOn,
     .output = Param::CPlusAlarmOutput,
     .valveAction = Param::CPlusAlarmValveAction,
     .limits = kCPlusLimits,
     .commands = {CommandNumber::WriteCPlusAlarm, CommandNumber::ReadCPlusAlarm},
     .optimized = {Group::CPlusAlarm, Group::SensorAlarmSummary, Param::CPlusAlarmCategory, Param::CPlusAlarmPriority,
                   Param::CPlusAlarmBits},
     .defaultPriority = AlarmPriority::Urgent},
    {.title = L"Position vs Pressure Difference Alarm",
     .code = 4,
     .ids = {1030, 1034, 545, 479, 480, 515},
     .on = Param::DifferenceAlarmOn,
     .output = Param::DifferenceAlarmOutput,
     .valveAction = Param::DifferenceAlarmValveAction,
     .limits = kDifferenceLimits,
     .commands = {CommandNumber::WriteDifferenceAlarm, CommandNumber::ReadDifferenceAlarm},
     .optimized = {Group::DifferenceAlarm, Group::SensorAlarmSummary, Param::DifferenceAlarmCategory,
                   Param::DifferenceAlarmPriority, Param::DifferenceAlarmBits}},
};

} // namespace

// The span refers to the constant array itself, so the caller owns nothing and may keep references
// to its elements.
std::span<const OutputAlarm> OutputAlarms()
{
    return kAlarms;
}
