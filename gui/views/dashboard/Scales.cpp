/*
 * Holds what the dashboard knows about units: how a value is written, which scale an instrument
 * gets, and how a setpoint becomes a percentage of the travel. The position and deviation units
 * are translated to setpoint units, so the setpoint's tables serve all three. ToPercent also asks
 * ScaleOf whether the stroke gives a usable scale, so a change to the scales can change which
 * setpoints are accepted.
 */
#include "gui/views/dashboard/Scales.h"

#include "common/ToNumber.h"

#include <cmath>

namespace {

constexpr double kDraggedFullAngle = 89.3;
constexpr double kTypedFullAngle = 90;

// Rounds to the nearest ten, halves upwards: 55 becomes 60, and -5 becomes 0.
double ToTens(double value)
{
    return std::floor(value / 10 + 0.5) * 10;
}

// Widens outwards to whole units. A stroke of 50.8 mm is 2 inches, so -0.2 to 2.2 becomes -1 to 3.
instruments::Range AroundStroke(double stroke, double millimetresPerUnit)
{
    return {std::floor(-0.1 * stroke / millimetresPerUnit), std::ceil(1.1 * stroke / millimetresPerUnit)};
}

// The 1 added counts the tick at the start: 2 to 22 in steps of 2 has 11. A range without length
// has one tick, which is what ToPercent looks for.
BarScale WithTickEvery(double step, instruments::Range range, int minorTicks)
{
    return {range, static_cast<int>((range.maximum - range.minimum) / step) + 1, minorTicks};
}

// The two lists have the same codes.
SetpointUnit AsSetpointUnit(PositionUnit unit)
{
    return SetpointUnit{ToNumber(unit)};
}

} // namespace

UnitFormat FormatOf(SetpointUnit unit)
{
    switch (unit) {
    case SetpointUnit::Milliampere:
        return {L"mA", 1, 100};
    case SetpointUnit::Millimetre:
        return {L"mm", 1, 10};
    case SetpointUnit::Inch:
        return {L"inch", 2, 1000};
    case SetpointUnit::Centimetre:
        return {L"cm", 2, 100};
    case SetpointUnit::Degree:
        return {L"deg", 1, 100};
    default:
        return {L"%", 1, 100};
    }
}

UnitFormat FormatOf(PositionUnit unit)
{
    return unit > PositionUnit::Degree ? UnitFormat{} : FormatOf(AsSetpointUnit(unit));
}

UnitFormat FormatOf(DeviationUnit unit)
{
    using enum SetpointUnit;
    // The deviation codes have an order of their own, so they are looked up here and not cast. The
    // check below keeps the index inside the list.
    constexpr SetpointUnit kByCode[] = {Percent, Inch, Millimetre, Milliampere, Centimetre, Degree};
    return unit > DeviationUnit::Degree ? UnitFormat{} : FormatOf(kByCode[ToNumber(unit)]);
}

UnitFormat FormatOf(PressureUnit unit)
{
    switch (unit) {
    case PressureUnit::Psi:
        return {UnitText(unit), 1, 100};
    case PressureUnit::Kilopascal:
        return {UnitText(unit), 0, 10};
    default:
        return {UnitText(unit), 2, 1000};
    }
}

UnitFormat FormatOf(TemperatureUnit unit)
{
    // Kelvin is sent in tenths, the others in hundredths: 2982 is 298.2 K, and 2515 is 25.15
    // degrees Celsius.
    return {UnitText(unit), 1, unit == TemperatureUnit::Kelvin ? 10.0 : 100.0};
}

BarScale ScaleOf(SetpointUnit unit, double stroke)
{
    switch (unit) {
    case SetpointUnit::Milliampere:
        return WithTickEvery(2, {2, 22}, 3);
    case SetpointUnit::Millimetre: {
        const instruments::Range range = AroundStroke(stroke, 1);
        // A stroke of 80 mm gives -10 to 90. One of 3 mm rounds to 0 at both ends and so has no
        // length.
        return WithTickEvery(10, {ToTens(range.minimum), ToTens(range.maximum)}, 5);
    }
    case SetpointUnit::Inch:
        return WithTickEvery(1, AroundStroke(stroke, kMillimetresPerInch), 3);
    case SetpointUnit::Centimetre:
        return WithTickEvery(1, AroundStroke(stroke, 10), 3);
    case SetpointUnit::Degree:
        return WithTickEvery(10, {-10, 100}, 3);
    default:
        return WithTickEvery(10, {-10, 110}, 3);
    }
}

std::optional<BarScale> ScaleOf(PositionUnit unit, double stroke)
{
    if (unit > PositionUnit::Degree)
        return {};
    return ScaleOf(AsSetpointUnit(unit), stroke);
}

std::optional<instruments::Range> ScaleOf(TemperatureUnit unit)
{
    switch (unit) {
    case TemperatureUnit::Celsius:
        return instruments::Range{-30, 90};
    case TemperatureUnit::Fahrenheit:
        return instruments::Range{-30, 150};
    case TemperatureUnit::Kelvin:
        return instruments::Range{0, 400};
    }
    return {};
}

// With a stroke of 50.8 mm, 1 inch gives 50, as do 12 mA at any stroke. Nothing is clamped: 3 mA
// gives -6.25.
std::optional<double> ToPercent(double setpoint, SetpointUnit unit, double stroke, SetpointInput input)
{
    // A scale without length would turn every input into 0 and close the valve.
    if (ScaleOf(unit, stroke).majorTicks <= 1)
        return {};
    switch (unit) {
    case SetpointUnit::Milliampere:
        return (setpoint - 4) * 100 / 16;
    case SetpointUnit::Percent:
        return setpoint;
    case SetpointUnit::Millimetre:
        return setpoint / stroke * 100;
    case SetpointUnit::Inch:
        return setpoint / (stroke / kMillimetresPerInch) * 100;
    case SetpointUnit::Centimetre:
        return setpoint / (stroke / 10) * 100;
    case SetpointUnit::Degree:
        // The input decides which angle is 100 %: 50 % is 44.65 degrees when dragged, but 45 when
        // typed.
        return setpoint / (input == SetpointInput::Dragged ? kDraggedFullAngle : kTypedFullAngle) * 100;
    }
    return {};
}
