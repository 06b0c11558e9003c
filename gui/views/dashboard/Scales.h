#pragma once

#include "gui/base/Units.h"
#include "platform/instruments/Scale.h"

#include <optional>
#include <string_view>

inline constexpr double kMillimetresPerInch = 25.4;

// How a reading in one unit is written, and by what the optimized exchange has multiplied it.
struct UnitFormat {
    std::wstring_view text;
    int decimals = 1;
    double divisor = 100;
};

UnitFormat FormatOf(SetpointUnit unit);
UnitFormat FormatOf(PositionUnit unit);
UnitFormat FormatOf(DeviationUnit unit);
UnitFormat FormatOf(PressureUnit unit);
UnitFormat FormatOf(TemperatureUnit unit);

struct BarScale {
    instruments::Range range;
    int majorTicks = 0;
    int minorTicks = 0;
};

// The travel and a tenth more at each end. The stroke is in millimetres.
BarScale ScaleOf(SetpointUnit unit, double stroke);
// None for a unit that has no scale: the instrument keeps the one it has. A position in milliamperes has the scale of
// the setpoint's, beside which it is drawn.
std::optional<BarScale> ScaleOf(PositionUnit unit, double stroke);
std::optional<instruments::Range> ScaleOf(TemperatureUnit unit);

enum class SetpointInput { Dragged, Typed };

// None when the unit is unknown, or is a length and the stroke gives it no scale.
std::optional<double> ToPercent(double setpoint, SetpointUnit unit, double stroke, SetpointInput input);
