#include "gui/shell/NavigationLayout.h"

#include "common/ToNumber.h"
#include "gui/base/ViewId.h"
#include "platform/xml/Xml.h"

#include <optional>
#include <vector>

namespace {

struct Entry {
    std::size_t level;
    std::wstring_view label;
    ViewId view;
    std::optional<NavigationLayout> only;
};

constexpr Entry kEntries[] = {
    {1, L"Dashboard", ViewId::Dashboard, NavigationLayout::Standard},
    {1, L"Dashboard", ViewId::DashboardOptimized, NavigationLayout::Optimized},
    {1, L"Alarms", ViewId::Alarms},
    {2, L"Alarm Enabling Configuration", ViewId::AlarmEnablingConfiguration, NavigationLayout::Optimized},
    {2, L"Digital Output Alarm Configuration", ViewId::DigitalOutputAlarmConfiguration, NavigationLayout::Standard},
    {2, L"Digital Output Alarm Configuration", ViewId::DigitalOutputAlarmConfigurationOptimized,
     NavigationLayout::Optimized},
    {2, L"Diagnostic Alarm Configuration", ViewId::DiagnosticAlarmConfiguration},
    {1, L"Diagnostics", ViewId::Diagnostics},
    {2, L"Histogram", ViewId::Histogram},
    {2, L"Trends", ViewId::Trends},
    {2, L"Small Step Test", ViewId::SmallStepTest},
    {2, L"Multi Step Test", ViewId::MultiStepTest},
    {2, L"Ramp Test", ViewId::RampTest},
    {2, L"Partial Stroke Test", ViewId::PartialStrokeTest},
    {2, L"Data Logger", ViewId::DataLogger},
    {2, L"Event Log", ViewId::EventLog},
    {1, L"Calibration", ViewId::Calibration},
    {2, L"Automatic Calibration", ViewId::AutomaticCalibration},
    {3, L"Automatic Calibration Settings", ViewId::AutomaticCalibrationSettings},
    {2, L"Pressure Sensor Calibration", ViewId::PressureSensorCalibration},
    {2, L"Setpoint Calibration", ViewId::SetpointCalibration},
    {2, L"Transmitter Calibration", ViewId::TransmitterCalibration},
    {1, L"Configuration", ViewId::Configuration},
    {2, L"Custom", ViewId::Custom},
    {3, L"Positioner", ViewId::Positioner},
    {3, L"Tuning", ViewId::Tuning},
    {3, L"Units", ViewId::Units},
    {2, L"Information", ViewId::Information},
    {3, L"Actuator", ViewId::Actuator},
    {3, L"Valve", ViewId::Valve},
    {3, L"HART information", ViewId::HartInformation},
};

} // namespace

std::wstring DescribeNavigation(NavigationLayout layout, std::wstring_view rootSuffix)
{
    const auto document =
        xml::Document::Parse(L"<UILayoutDescription><NavigationArea><Entry/></NavigationArea></UILayoutDescription>");
    std::vector<xml::Node> branch{document.Select(L"//Entry")};
    branch.front().SetAttribute(L"label", L"Zarn HART " + std::wstring(rootSuffix));

    for (const Entry& entry : kEntries) {
        if (layout == NavigationLayout::Offline || entry.only.value_or(layout) != layout)
            continue;
        branch.resize(entry.level);
        branch.push_back(branch.back().AppendElement(L"Entry"));
        branch.back()
            .SetAttribute(L"label", entry.label)
            .SetAttribute(L"assignedApplicationViewId", std::to_wstring(ToNumber(entry.view)));
    }
    return document.Xml();
}
