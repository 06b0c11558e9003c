#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/behaviours/Units.h"
#include "tools/positioner/Device.h"

#include <algorithm>
#include <vector>

namespace positioner {
namespace {

// The units on offer, in the order of their lists
using UnitList = std::vector<Unit> (*)(const Store&);

constexpr Unit kMilliamperes{39, 0.16, 4, 100};

std::vector<Unit> TravelUnits(const Store& store)
{
    constexpr double kMillimetresPerInch = 25.4;
    const double stroke = store.Get("StrokeLength") / 10;
    return {
        kMilliamperes,
        {57, 1, 0, 100},                                   // percent
        {49, stroke / 100, 0, 10},                         // millimetres
        {47, stroke / 100 / kMillimetresPerInch, 0, 1000}, // inches
        {48, stroke / 1000, 0, 100},                       // centimetres
        {143, store.Get("ValveRotation") / 100, 0, 100},   // degrees
    };
}

std::vector<Unit> PressureUnits(const Store&)
{
    return {{7, 0.01, 0, 1000}, {6, 0.1450377, 0, 100}, {12, 1, 0, 10}}; // bar, psi, kPa
}

std::vector<Unit> TemperatureUnits(const Store&)
{
    return {{32, 1, 0, 100}, {33, 1.8, 32, 100}, {35, 1, 273.15, 10}}; // Celsius, Fahrenheit, kelvin
}

Unit Selected(const Store& store, std::string_view selection, UnitList list)
{
    const std::vector<Unit> units = list(store);
    const std::size_t position = store.Code(selection);
    return units[position < units.size() ? position : 0];
}

// A HART units code is another face of a selection from a list.
void LinkUnitCode(Device& device, std::string_view code, std::string_view selection, UnitList list)
{
    device.Derive(code, [=, &device] { return Selected(device, selection, list).hartCode; });
    device.OnWrite(code, [=, &device] {
        const std::vector<Unit> units = list(device);
        const auto unit = std::ranges::find(units, device.Find(code).number, &Unit::hartCode);
        if (unit == units.end())
            throw Refusal{kInvalidUnits};
        device.Set(selection, unit - units.begin());
    });
}

struct Reading {
    std::string_view name;
    std::string_view scaledName;
    std::string_view base;
    Unit (*unit)(const Store&);
};

constexpr Reading kReadings[] = {
    {"SetpointValue", "ScaledSetpoint", "SetpointPercent", SetpointUnit},
    {"SetpointInPositionUnit", "ScaledSetpointInPositionUnit", "SetpointPercent", PositionUnit},
    {"PositionValue", "ScaledPosition", "PositionPercent", PositionUnit},
    {"SupplyPressure", "ScaledSupplyPressure", "SupplyKpa", PressureUnit},
    {"CPlusPressure", "ScaledCPlusPressure", "CPlusKpa", PressureUnit},
    {"CMinusPressure", "ScaledCMinusPressure", "CMinusKpa", PressureUnit},
    {"Friction", "ScaledFriction", "FrictionKpa", PressureUnit},
    {"Temperature", "ScaledTemperature", "Celsius", TemperatureUnit},
    {"MinTemperature", {}, "MinCelsius", TemperatureUnit},
    {"MaxTemperature", {}, "MaxCelsius", TemperatureUnit},
    {"DeviationValue", "ScaledDeviation", {}, PositionUnit},
};

} // namespace

Unit SetpointUnit(const Store& store)
{
    return Selected(store, "SetpointUnit", TravelUnits);
}

Unit PositionUnit(const Store& store)
{
    return Selected(store, "PositionUnit", TravelUnits);
}

Unit PressureUnit(const Store& store)
{
    return Selected(store, "PressureUnit", PressureUnits);
}

Unit TemperatureUnit(const Store& store)
{
    return Selected(store, "TemperatureUnit", TemperatureUnits);
}

// What the positioner reports of the valve, in the units that the host has selected.
void AddReadings(Device& device)
{
    for (const Reading& reading : kReadings) {
        if (!reading.base.empty())
            device.Derive(reading.name, [&] { return reading.unit(device).FromBase(device.Get(reading.base)); });
        if (!reading.scaledName.empty())
            device.Derive(reading.scaledName, [&] { return device.Get(reading.name) * reading.unit(device).scale; });
    }
    device.Derive("DeviationValue", [&] { return device.Get("SetpointInPositionUnit") - device.Get("PositionValue"); });
    device.Derive("LoopCurrent", [&] { return kMilliamperes.FromBase(device.Get("SetpointPercent")); });
    device.Derive("PercentOfRange", [&] { return device.Get("PositionPercent"); });
    device.Derive("PstPosition", [&] { return device.Get("PositionPercent"); });

    LinkUnitCode(device, "SetpointUnitCode", "SetpointUnit", TravelUnits);
    LinkUnitCode(device, "PositionUnitCode", "PositionUnit", TravelUnits);
    LinkUnitCode(device, "DeviationUnitCode", "PositionUnit", TravelUnits);
    LinkUnitCode(device, "PressureUnitCode", "PressureUnit", PressureUnits);
    LinkUnitCode(device, "TemperatureUnitCode", "TemperatureUnit", TemperatureUnits);

    // The deviation and the friction have lists of their own, but follow the position and the pressures.
    device.Derive("DeviationUnit", [&] {
        constexpr int kByPositionUnit[] = {3, 0, 2, 1, 4, 5};
        const std::size_t position = device.Code("PositionUnit");
        return position < std::size(kByPositionUnit) ? kByPositionUnit[position] : 0;
    });
    device.Derive("HysteresisUnit", [&] { return device.Get("PressureUnit"); });
}

} // namespace positioner
