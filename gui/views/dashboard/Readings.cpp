/*
 * Sorts announced parameters into the readings that a dashboard shows, whichever feed they come
 * from. Take handles one parameter per call and makes the reading it belongs to live. MarkStale
 * ends that when a group is no longer current, but keeps the value, and ForgetWhereUnitsChanged
 * empties readings whose unit has been left. All three walk kSources, so a further reading needs
 * one row there to be handled throughout.
 */
#include "gui/views/dashboard/Readings.h"

#include "gui/views/common/DeviceFacts.h"
#include "gui/views/common/Page.h"
#include "gui/views/dashboard/Scales.h"

namespace {

struct ReadingSource {
    Reading DashboardReadings::*reading;
    Group plainGroup;
    Param plain;
    Param scaled;
    UnitFormat (*format)(const CUnits&);      // of the scaled value, whose divisor it gives
    UnitFormat (*plainFormat)(const CUnits&); // of the plain one
};

// Turns a member of CUnits into a plain function. The units are of different enum types, but the
// functions share one type and so fit in one table, and the compiler picks the right FormatOf for
// each.
template <auto unit>
UnitFormat Format(const CUnits& units)
{
    return FormatOf(units.*unit);
}

using R = DashboardReadings;
constexpr Group kProcess = Group::ProcessValues;
constexpr Group kSensors = Group::PressuresAndTemperatures;

constexpr auto kSetpointUnit = Format<&CUnits::setpoint>;
constexpr auto kPositionUnit = Format<&CUnits::position>;
constexpr auto kTemperatureUnit = Format<&CUnits::temperature>;
constexpr auto kPressureUnit = Format<&CUnits::pressure>;

// The deviation is the one row with two different formats: its scaled value goes by the position's
// unit, its plain value by a unit of its own.
constexpr ReadingSource kSources[] = {
    {&R::setpoint, kProcess, Param::SetpointValue, Param::ScaledSetpoint, kSetpointUnit, kSetpointUnit},
    {&R::position, kProcess, Param::PositionValue, Param::ScaledPosition, kPositionUnit, kPositionUnit},
    {&R::deviation, kProcess, Param::DeviationValue, Param::ScaledDeviation, kPositionUnit, Format<&CUnits::deviation>},
    {&R::temperature, kSensors, Param::Temperature, Param::ScaledTemperature, kTemperatureUnit, kTemperatureUnit},
    {&R::supply, kSensors, Param::SupplyPressure, Param::ScaledSupplyPressure, kPressureUnit, kPressureUnit},
    {&R::cPlus, kSensors, Param::CPlusPressure, Param::ScaledCPlusPressure, kPressureUnit, kPressureUnit},
    {&R::cMinus, kSensors, Param::CMinusPressure, Param::ScaledCMinusPressure, kPressureUnit, kPressureUnit},
};

// The decimals are left out, as they don't alter the value. Two position codes beyond the known
// ones both have the empty format and so count as the same unit.
bool SameUnit(const UnitFormat& first, const UnitFormat& second)
{
    return first.text == second.text && first.divisor == second.divisor;
}

struct HealthSource {
    Param hundredths;
    Param percent;
    Param alarm;
};

// In the order of the blocks
constexpr HealthSource kHealthSources[kHealthBlocks] = {
    {Param::ValveHealth, Param::ValveHealthPercent, Param::ValveHealthAlarm},
    {Param::PositionerHealth, Param::PositionerHealthPercent, Param::PositionerHealthAlarm},
    {Param::ActuatorHealth, Param::ActuatorHealthPercent, Param::ActuatorHealthAlarm},
    {Param::ControlHealth, Param::ControlHealthPercent, Param::ControlHealthAlarm},
};

void TakeHealth(Health& health, const HealthSource& source, const CPage& page, Param parameter)
{
    if (parameter == source.alarm) {
        health.alarm = page.IntegerOf(parameter);
    } else if (parameter == source.percent) {
        health.percent = {page.NumberOf(parameter), true};
    } else if (parameter == source.hundredths) {
        // The value is in hundredths of a percent: 4250 is taken as 42.5. One outside 0 to 100
        // after the division, such as 12000, is passed over, and the earlier percentage stays with
        // its live mark.
        if (const double percent = page.NumberOf(parameter) / 100; percent >= 0 && percent <= 100)
            health.percent = {percent, true};
    }
}

// The settings that only the plain feed brings. The shell takes its units.
void TakeSetting(const CPage& page, Param parameter)
{
    CSharedDeviceState& device = page.Device();
    // Takes only the codes 0 and 1. At any other code the flag keeps its value and the answer is
    // false, so the caller doesn't mark the fact as known.
    const auto takeFlag = [&](bool& flag) {
        const int code = page.IntegerOf(parameter);
        if (code == 0 || code == 1)
            flag = code == 1;
        return code == 0 || code == 1;
    };
    switch (parameter) {
    case Param::LimpHomeStatus:
        if (!device.leftAddressAnswers) // or it is the last positioner's
            takeFlag(device.limpHomeMode);
        return;
    case Param::PressureBoardAvailable:
        if (takeFlag(device.pressureBoardPresent))
            device.pressureBoardKnown = true;
        return;
    default:
        return;
    }
}

} // namespace

void DashboardReadings::Take(const CPage& page, Param parameter)
{
    NoteDeviceFact(page, parameter);
    TakeSetting(page, parameter);

    for (const ReadingSource& source : kSources) {
        if (parameter != source.plain && parameter != source.scaled)
            continue;
        Reading& reading = this->*source.reading;
        reading.live = false; // and so it stays if the value is no number
        // A scaled value is an integer that the unit's divisor brings back: 4567 is 456.7 in
        // millimetres, divided by 10, but 4.567 in inches, divided by 1000. The units must
        // therefore be those in which the value was sent.
        const double divisor = parameter == source.scaled ? source.format(page.Units()).divisor : 1;
        reading = {page.NumberOf(parameter) / divisor, true};
    }
    for (std::size_t block = 0; block < kHealthBlocks; ++block)
        TakeHealth(health[block], kHealthSources[block], page, parameter);

    if (parameter == Param::Tag)
        tag = page.TextOf(parameter);
    // These two flags are only ever raised here; a later parameter doesn't take them back.
    modesKnown |= parameter == Param::StatusBits || parameter == Param::SetpointMode;
    pressureBoardKnown |= parameter == Param::StatusBits || parameter == Param::PressureBoardAvailable;
}

void DashboardReadings::MarkStale(Group group)
{
    for (const ReadingSource& source : kSources) {
        // Group::Dashboard stands for all the readings at once, and below for the health too. Any
        // other group reaches only the rows that name it as their plain group.
        if (group == source.plainGroup || group == Group::Dashboard)
            (this->*source.reading).live = false;
    }
    if (group == Group::Health || group == Group::Dashboard) {
        for (Health& block : health)
            block.percent.live = false;
    }
}

// A plain value that came with the latest read of its group is in the unit that the positioner has now; any other may
// have been read in one that it has left, and a scaled value was divided by the divisor of the unit that it had.
void DashboardReadings::ForgetWhereUnitsChanged(const CUnits& before, const CUnits& now, Feed feed)
{
    for (const ReadingSource& source : kSources) {
        const auto format = feed == Feed::Plain ? source.plainFormat : source.format;
        Reading& reading = this->*source.reading;
        // When the position goes from millimetres to centimetres, the plain feed keeps a live
        // position and empties a stale one, while the optimized feed empties both. Readings whose
        // own format is the same before and after are left alone.
        if (!SameUnit(format(before), format(now)) && (feed == Feed::Optimized || !reading.live))
            reading = {};
    }
}
