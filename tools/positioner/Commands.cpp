#include "tools/positioner/Commands.h"

#include "tools/positioner/Variables.h"

#include <algorithm>
#include <array>

namespace positioner {
namespace {

using Request = std::span<const std::uint8_t>;

constexpr int kNone = -1;

// A read answers with the layout; a write takes it and answers with what was stored.
struct Plain {
    int read;
    int write;
    std::string_view layout;
};

constexpr std::string_view kIdentity = "ExpansionCode ManufacturerId DeviceType RequestPreambles UniversalRevision "
                                       "TransmitterRevision SoftwareRevision HardwareByte DeviceFlags DeviceId";

constexpr Plain kPlain[] = {
    {0, kNone, kIdentity},
    {1, kNone, "PositionUnitCode PositionValue"},
    {2, kNone, "LoopCurrent PercentOfRange"},
    {3, kNone,
     "LoopCurrent PositionUnitCode PositionValue SetpointUnitCode SetpointValue TemperatureUnitCode Temperature "
     "PressureUnitCode SupplyPressure"},
    {kNone, 6, "PollingAddress"},
    {12, 17, "Message"},
    {13, 18, "Tag Descriptor DateDay DateMonth DateYear"},
    {14, kNone, "SensorSerialNumber PositionUnitCode UpperSensorLimit LowerSensorLimit MinimumSpan"},
    {15, kNone,
     "AlarmSelect TransferFunction PositionUnitCode UpperRangeValue LowerRangeValue Damping WriteProtect "
     "PrivateLabelDistributor"},
    {16, 19, "FinalAssemblyNumber"},
    {kNone, 35, "PositionUnitCode UpperRangeValue LowerRangeValue"},
    {kNone, 44, "PositionUnitCode"},
    {kNone, 47, "TransferFunction"},
    {48, kNone,
     "DeviationAlarmActive Limit1AlarmActive Limit2AlarmActive CPlusAlarmActive TemperatureAlarmActive DiagnosticAlert "
     "DeviceFailures DiagnosticStatus"},
    {50, 51, "PrimaryVariableCode SecondaryVariableCode TertiaryVariableCode FourthVariableCode"},
    {kNone, 59, "ResponsePreambles"},
    {kNone, 107, "BurstVariableCode1 BurstVariableCode2 BurstVariableCode3 BurstVariableCode4"},
    {kNone, 108, "BurstCommandNumber"},
    {kNone, 109, "BurstModeSelect"},
    {139, 138, "ActuatorFunction"},
    {141, 140, "SetpointMode"},
    {143, 142, "Setpoint"},
    {145, kNone, "AuxValue"},
    {146, kNone,
     "AccumulatedTravel CycleCount AccumulatedDeviation AccumulatedPressureDifference AbsolutePressureDifference"},
    {147, kNone,
     "TimeSinceStatisticsReset IdleTime MinTemperature MaxTemperature StatisticsMinDeadBand StatisticsMaxDeadBand"},
    {151, 150, "ServiceMode"},
    {153, 152, "ActuatorSize"},
    {156, 155, "WriteProtect"},
    {159, kNone, "CalibrationStatus"},
    {167, 166, "Gain"},
    {169, 168, "PidP PidI PidD"},
    {171, 170, "OpeningTime ClosingTime"},
    {173, 172, "DeadBand"},
    {175, 174, "ActuatorType"},
    {177, 176, "ActuatorDirection"},
    {179, 178, "LeverLength"},
    {181, 180, "ValveRotation"},
    {183, 182, "SetpointRangeLow SetpointRangeHigh"},
    {191, 190, "CurvePointCount"},
    {kNone, 200, "SetpointCalibrationLower"},
    {kNone, 201, "SetpointCalibrationUpper"},
    {kNone, 204, "TemperatureCalibration"},
    {kNone, 205, "AuxCalibrationLower"},
    {kNone, 206, "AuxCalibrationUpper"},
    {211, 210, "LanguageUnit"},
    {213, 212, "DisplayMode"},
    {kNone, 215, "WriteProtectPassword ResetPassword AdvancedMenuPassword ExpertMenuPassword"},
    {221, 220,
     "DeviationAlarmOn DeviationAlarmDistance DeviationAlarmTime DeviationAlarmOutput DeviationAlarmValveAction"},
    {223, 222,
     "Limit1AlarmOn Limit1AlarmMin Limit1AlarmMax Limit1AlarmHysteresis Limit1AlarmOutput Limit1AlarmValveAction"},
    {225, 224,
     "Limit2AlarmOn Limit2AlarmMin Limit2AlarmMax Limit2AlarmHysteresis Limit2AlarmOutput Limit2AlarmValveAction"},
    {227, 226, "CPlusAlarmOn CPlusAlarmMin CPlusAlarmMax CPlusAlarmHysteresis CPlusAlarmOutput CPlusAlarmValveAction"},
    {229, 228,
     "TemperatureAlarmOn TemperatureAlarmMin TemperatureAlarmMax TemperatureAlarmHysteresis TemperatureAlarmOutput "
     "TemperatureAlarmValveAction"},
    {231, 230, "DifferenceAlarmOn DifferenceAlarmMax DifferenceAlarmOutput DifferenceAlarmValveAction"},
};

// Commands whose first byte picks the low (0) or the high end of travel (1)
struct PerEnd {
    int read;
    int write;
    std::array<std::string_view, 2> ends;
};

constexpr PerEnd kPerEnd[] = {
    {185, 184, {"TravelControlLow", "TravelControlHigh"}},
    {187, 186, {"CutOffLow", "CutOffHigh"}},
    {189, 188, {"LimitLow", "LimitHigh"}},
};

// Commands without data in either direction
constexpr int kActions[] = {36, 37, 41, 42, 148, 157, 158, 160, 161, 162, 163, 165, 236};

// By transmitter variable code
constexpr std::string_view kTransmitterVariables[] = {
    "PositionUnitCode PositionValue",  "SetpointUnitCode SetpointValue",   "TemperatureUnitCode Temperature",
    "PressureUnitCode SupplyPressure", "DeviationUnitCode DeviationValue", "AuxUnitCode AuxValue",
};

// The first byte of a request, which picks one of so many choices
std::uint8_t Selector(Request request, std::size_t choices)
{
    if (request.empty())
        throw Refusal{kTooFewDataBytes};
    if (request[0] >= choices)
        throw Refusal{kInvalidSelection};
    return request[0];
}

Bytes Joined(Bytes first, Request second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes WriteAndEcho(Device& device, int command, std::string_view layout, Request data)
{
    device.Write(Command(command), layout, data);
    return device.Encode(layout);
}

// The selector comes back in front of the values.
Bytes ServeSelected(Device& device, int command, bool writes, std::string_view layout, Request request)
{
    return Joined({request[0]}, writes ? WriteAndEcho(device, command, layout, request.subspan(1))
                                       : device.Read(Command(command), layout));
}

Bytes ReadTransmitterVariables(Device& device, int command, Request request)
{
    Bytes answer;
    do {
        const std::string_view layout = kTransmitterVariables[Selector(request, std::size(kTransmitterVariables))];
        answer = Joined(answer, ServeSelected(device, command, false, layout, request));
        request = request.subspan(1);
    } while (!request.empty());
    return answer;
}

Bytes WriteVariableUnits(Device& device, int command, Request request)
{
    const std::string_view layout = kTransmitterVariables[Selector(request, std::size(kTransmitterVariables))];
    return ServeSelected(device, command, true, layout.substr(0, layout.find(' ')), request);
}

Bytes ServeCurvePoint(Device& device, int command, bool writes, Request request)
{
    const std::string point = std::to_string(Selector(request, kCurvePoints));
    return ServeSelected(device, command, writes, "CurveX" + point + " CurveY" + point, request);
}

// The value alone is for the supply sensor; a fifth byte picks the C+ (0) or the C- sensor (1).
Bytes CalibratePressure(Device& device, int command, const std::string& point, Request request)
{
    const Request selector = request.subspan(std::min(request.size(), sizeof(float)));
    const std::string sensor = selector.empty() ? "Supply" : Selector(selector, 2) == 0 ? "CPlus" : "CMinus";
    return Joined(WriteAndEcho(device, command, sensor + "Calibration" + point, request), selector);
}

Bytes Answer(Device& device, int command, Request request)
{
    for (const auto& [read, write, layout] : kPlain) {
        if (command == read)
            return device.Read(Command(command), layout);
        if (command == write)
            return WriteAndEcho(device, command, layout, request);
    }
    for (const auto& [read, write, ends] : kPerEnd) {
        if (command == read || command == write)
            return ServeSelected(device, command, command == write, ends[Selector(request, ends.size())], request);
    }
    if (std::ranges::count(kActions, command) > 0)
        return WriteAndEcho(device, command, {}, request);

    switch (command) {
    case 33:
        return ReadTransmitterVariables(device, command, request);
    case 53:
        return WriteVariableUnits(device, command, request);
    case 164:
        device.Write(Command(command), "ToggleRunningTime ToggleFrequency ToggleAmplitude", request);
        return {};
    case 192:
        return ServeCurvePoint(device, command, true, request);
    case 193:
        return ServeCurvePoint(device, command, false, request);
    case 202:
        return CalibratePressure(device, command, "Lower", request);
    case 203:
        return CalibratePressure(device, command, "Upper", request);
    case 235:
        device.Write(Command(command), "EnteredResetPassword", request);
        return {};
    default:
        throw Refusal{kNotImplemented};
    }
}

} // namespace

Reply ServeCommand(Device& device, std::uint8_t command, Request request)
{
    // Only the device that bears the tag answers this one.
    constexpr std::uint8_t kIdentifyByTag = 11;
    if (command != kIdentifyByTag)
        return {.data = Answer(device, command, request)};
    if (!std::ranges::equal(request, device.Encode("Tag")))
        return {.kind = Reply::Kind::Silence};
    return {.data = device.Read(Command(command), kIdentity)};
}

} // namespace positioner
