#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/Device.h"

#include <string>
#include <utility>
#include <vector>

namespace positioner {
namespace {

constexpr int kInService = 240;

// A byte made of variables, each with the number of its lowest bit
void DeriveBits(Device& device, std::string_view name, std::vector<std::pair<std::string, int>> fields)
{
    device.Derive(name, [&device, fields = std::move(fields)] {
        int bits = 0;
        for (const auto& [field, shift] : fields)
            bits |= device.Code(field) << shift;
        return bits;
    });
}

void DeriveScaled(Device& device, const std::string& name, const std::string& source, double factor)
{
    device.Derive(name, [&device, source, factor] { return device.Get(source) * factor; });
}

void SummarizeDigitalOutputAlarms(Device& device)
{
    for (const std::string name : {"Deviation", "Limit1", "Limit2", "Temperature", "CPlus", "Difference"}) {
        const std::string alarm = name + "Alarm";
        DeriveBits(device, alarm + "Bits",
                   {{alarm + "On", 0},
                    {alarm + "Output", 1},
                    {alarm + "ValveAction", 2},
                    {alarm + "Category", 4},
                    {alarm + "Priority", 6}});
    }
    for (const std::string limit :
         {"DeviationAlarmDistance", "DeviationAlarmTime", "Limit1AlarmMin", "Limit1AlarmMax", "Limit1AlarmHysteresis",
          "Limit2AlarmMin", "Limit2AlarmMax", "Limit2AlarmHysteresis", "TemperatureAlarmHysteresis", "CPlusAlarmMin",
          "CPlusAlarmMax", "CPlusAlarmHysteresis", "DifferenceAlarmMax"})
        DeriveScaled(device, "Scaled" + limit, limit, 100);

    constexpr std::pair<std::string_view, std::uint8_t> kAlarmCodes[] = {
        {"DeviationAlarmActive", 1}, {"Limit1AlarmActive", 2},      {"Limit2AlarmActive", 3},
        {"CPlusAlarmActive", 5},     {"TemperatureAlarmActive", 6},
    };
    for (const auto& row : kAlarmCodes)
        device.Derive(row.first, [&device, code = row.second] { return device.alarms.IsActive(code); });
}

} // namespace

// Second, more compact forms of what the store holds.
void AddSummaries(Device& device)
{
    device.Define("InService", {.formula = [&] { return device.Code("ServiceMode") == kInService; }});
    DeriveBits(device, "StatusBits",
               {{"LimpHomeStatus", 0}, {"InService", 1}, {"PressureBoardAvailable", 3}, {"SetpointMode", 4}});
    DeriveBits(device, "UnitBits", {{"SetpointUnit", 0}, {"PositionUnit", 3}, {"PressureUnit", 6}});
    DeriveBits(device, "OptionBits", {{"ActuatorType", 0}, {"ActuatorFunction", 1}, {"TemperatureUnit", 6}});
    DeriveBits(device, "HardwareByte", {{"HardwareRevision", 3}});
    DeriveScaled(device, "InfoAssemblyNumber", "FinalAssemblyNumber", 1);
    for (const std::string health : {"PositionerHealth", "ControlHealth", "ValveHealth", "ActuatorHealth"})
        DeriveScaled(device, health + "Percent", health, 0.01);
    SummarizeDigitalOutputAlarms(device);
}

} // namespace positioner
