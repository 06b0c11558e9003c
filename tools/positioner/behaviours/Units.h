#pragma once

#include "tools/positioner/Store.h"

namespace positioner {

// A unit in which the positioner reports: reading = base value * factor + offset.
struct Unit {
    int hartCode;
    double factor;
    double offset;
    double scale; // a reading times this is its 16-bit form in the optimized exchange

    double FromBase(double value) const { return value * factor + offset; }
};

// The units now selected. Their base values are percent of travel, kPa and degrees Celsius.
Unit SetpointUnit(const Store& store);
Unit PositionUnit(const Store& store);
Unit PressureUnit(const Store& store);
Unit TemperatureUnit(const Store& store);

} // namespace positioner
