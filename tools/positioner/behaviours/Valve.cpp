#include "tools/positioner/behaviours/Valve.h"

#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/Device.h"

#include <algorithm>
#include <cmath>

namespace positioner {
namespace {

// Both chambers of a double-acting actuator are kept filled; the process pushes back more as the valve opens.
constexpr double kChamberKpa = 305;
constexpr double kLoadKpaPerPercent = 0.3;

bool IsDriven(const Store& store)
{
    return store.Code("Driven") != 0;
}

bool IsSingleActing(const Store& store)
{
    return store.Code("ActuatorFunction") != 0;
}

double EffectiveSetpoint(const Store& store)
{
    if (IsDriven(store))
        return store.Get("DrivenPercent");
    const int mode = store.Code("SetpointMode");
    return store.Get(mode == 2 ? "Setpoint" : mode == 1 ? "LocalPercent" : "LoopPercent");
}

void Move(Store& store)
{
    const double setpoint = store.Get("SetpointPercent");
    if (!std::isfinite(setpoint) || (!IsDriven(store) && store.Code("InService") == 0))
        return;
    const double position = store.Get("PositionPercent");
    const double stiction = store.Get("StictionPercent");
    const double rest = std::clamp(position, setpoint - stiction, setpoint + stiction);
    const double share = 1 - std::exp(-std::chrono::duration<double>(Device::kTick).count() / store.Get("LagSeconds"));
    if (rest != position)
        store.Set("PositionPercent", std::clamp(std::lerp(position, rest, share), 0.0, 100.0));
}

double CPlus(const Store& store)
{
    const double position = store.Get("PositionPercent");
    return std::round(IsSingleActing(store)
                          ? std::lerp(store.Get("SpringRangeLower"), store.Get("SpringRangeUpper"), position / 100) / 10
                          : kChamberKpa + kLoadKpaPerPercent * position);
}

double CMinus(const Store& store)
{
    return IsSingleActing(store) ? 0 : std::round(kChamberKpa - kLoadKpaPerPercent * store.Get("PositionPercent"));
}

} // namespace

void DriveValve(Store& store, double percent)
{
    store.Set("Driven", 1);
    store.Set("DrivenPercent", percent);
}

void ReleaseValve(Store& store)
{
    store.Set("Driven", 0);
}

void AddValve(Device& device)
{
    device.Define("LoopPercent", {.number = 50});
    device.Define("LocalPercent", {.number = 50});
    device.Define("LagSeconds", {.number = 0.4});
    device.Define("StictionPercent", {.number = 0.2});
    device.Define("Driven", {});
    device.Define("DrivenPercent", {});

    device.Derive("SetpointPercent", [&] { return EffectiveSetpoint(device); });
    device.Derive("CPlusKpa", [&] { return CPlus(device); });
    device.Derive("CMinusKpa", [&] { return CMinus(device); });
    device.OnTick([&] { Move(device); });
    device.OnRestart([&] { ReleaseValve(device); });
    device.OnWrite("LimpHomeCommand", [&] { device.Set("LimpHomeStatus", device.Code("LimpHomeCommand") != 0); });
}

} // namespace positioner
