#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/Device.h"

#include <cmath>
#include <string>

namespace positioner {
namespace {

constexpr std::uint8_t kTooLarge = 3;
constexpr std::uint8_t kTooSmall = 4;

void Require(double value, double minimum, double maximum)
{
    if (value > maximum)
        throw Refusal{kTooLarge};
    if (!(value >= minimum))
        throw Refusal{kTooSmall};
}

// The stated current must suit the point, and the real one must lie in that half of the signal.
void AddSetpointCalibration(Device& device)
{
    device.OnWrite("SetpointCalibrationLower", [&] {
        Require(device.Get("SetpointCalibrationLower"), 3, 10);
        Require(device.Get("LoopPercent"), -HUGE_VAL, 50);
    });
    device.OnWrite("SetpointCalibrationUpper", [&] {
        Require(device.Get("SetpointCalibrationUpper"), 15, 21);
        Require(device.Get("LoopPercent"), 50, HUGE_VAL);
    });
}

// The lower point needs a vented sensor; the upper one, in kPa, must be within a factor of two of what it senses.
void AddPressureCalibration(Device& device, const std::string& sensor)
{
    constexpr double kVentedKpa = 50;
    device.OnWrite(sensor + "CalibrationLower",
                   [&device, sensor] { Require(device.Get(sensor + "Kpa"), -kVentedKpa, kVentedKpa); });
    device.OnWrite(sensor + "CalibrationUpper", [&device, sensor] {
        const double sensed = device.Get(sensor + "Kpa");
        Require(device.Get(sensor + "CalibrationUpper"), sensed / 2, sensed * 2);
    });
}

// TransmitterCurrent is what a meter in the output would show. A trim lasts only until the next end point is selected,
// unless it is calibrated into TransmitterLowerError or TransmitterUpperError.
void AddTransmitterCalibration(Device& device)
{
    enum EndPoint { kOnline, kLowerEnd, kUpperEnd };
    enum Action { kNone, kDown, kUp, kCalibrate };
    constexpr int kTransmitterGroup = 44;
    constexpr double kTrimStep = 0.01;

    device.Define("TransmitterLowerError", {});
    device.Define("TransmitterUpperError", {});
    device.Define("TransmitterTrim", {});
    device.Define("TransmitterCurrent", {});
    device.Derive("TransmitterCurrent", [&] {
        const int end = device.Code("TransmitterEndPoint");
        const double share = end == kOnline ? device.Get("PositionPercent") / 100 : end == kUpperEnd ? 1 : 0;
        return std::lerp(4 + device.Get("TransmitterLowerError"), 20 + device.Get("TransmitterUpperError"), share) +
               device.Get("TransmitterTrim");
    });

    device.OnWrite(Group(kTransmitterGroup), [&] {
        const int end = device.Code("TransmitterEndPoint");
        const int action = device.Code("TransmitterAction");
        if (end > kUpperEnd || action > kCalibrate || (end == kOnline && action != kNone))
            throw Refusal{kInvalidSelection};

        const double trim = device.Get("TransmitterTrim");
        if (action == kCalibrate) {
            const std::string_view error = end == kLowerEnd ? "TransmitterLowerError" : "TransmitterUpperError";
            device.Set(error, device.Get(error) + trim);
        }
        device.Set("TransmitterTrim", action == kUp ? trim + kTrimStep : action == kDown ? trim - kTrimStep : 0);
    });
    device.OnRestart([&] {
        device.Set("TransmitterEndPoint", kOnline);
        device.Set("TransmitterTrim", 0);
    });
}

} // namespace

void AddPointCalibrations(Device& device)
{
    AddSetpointCalibration(device);
    for (const char* sensor : {"Supply", "CPlus", "CMinus"})
        AddPressureCalibration(device, sensor);
    AddTransmitterCalibration(device);
}

} // namespace positioner
