/*
 * Maps the id of a view to a function that constructs it. One template, instantiated for each view
 * class, yields functions of a single signature, and a constant table pairs them with the ids. The
 * lookup only returns the function: no view exists until the caller invokes it with a context, and
 * the caller then owns the result. A new built-in view needs its include and a row in the table.
 */
#include "gui/shell/ViewFactory.h"

#include "gui/generic/ParameterView.h"
#include "gui/views/alarms/AlarmEnablingConfigurationView.h"
#include "gui/views/alarms/AlarmInformationView.h"
#include "gui/views/alarms/AlarmsView.h"
#include "gui/views/alarms/DiagnosticAlarmConfigurationView.h"
#include "gui/views/alarms/DigitalOutputAlarmConfigurationView.h"
#include "gui/views/calibration/AutomaticCalibrationSettingsView.h"
#include "gui/views/calibration/AutomaticCalibrationView.h"
#include "gui/views/calibration/CalibrationView.h"
#include "gui/views/calibration/PressureSensorCalibrationView.h"
#include "gui/views/calibration/SetpointCalibrationView.h"
#include "gui/views/calibration/TransmitterCalibrationView.h"
#include "gui/views/calibration/TuningViewZarn.h"
#include "gui/views/common/StartUpView.h"
#include "gui/views/configuration/ActuatorView.h"
#include "gui/views/configuration/FailureModeView.h"
#include "gui/views/configuration/HartInformationView.h"
#include "gui/views/configuration/InformationView.h"
#include "gui/views/configuration/MenuViews.h"
#include "gui/views/configuration/PositionerView.h"
#include "gui/views/configuration/UnitsView.h"
#include "gui/views/configuration/ValveView.h"
#include "gui/views/dashboard/DashboardView.h"
#include "gui/views/diagnostics/DiagnosticsView.h"
#include "gui/views/diagnostics/history/DataLoggerView.h"
#include "gui/views/diagnostics/history/EventLogView.h"
#include "gui/views/diagnostics/history/HistogramView.h"
#include "gui/views/diagnostics/history/TrendsView.h"
#include "gui/views/diagnostics/valvetests/PartialStrokeTestView.h"
#include "gui/views/diagnostics/valvetests/RampTestView.h"
#include "gui/views/diagnostics/valvetests/StepTestView.h"

#include <algorithm>

namespace {

// A page without content.
class CAdvertisementView final : public CParameterView {
public:
    using CParameterView::CParameterView;
};

// The return type names the interface, not View: pointers to functions with different return types
// don't convert to each other, so a maker returning std::unique_ptr<View> would not fit ViewMaker.
// View must derive from IApplicationView and be constructible from the context alone.
template <typename View>
std::unique_ptr<IApplicationView> Make(const ViewContext& context)
{
    return std::make_unique<View>(context);
}

// One entry of the table. Both members are constants at compile time, so the table needs no
// initialization at run time and can be searched even while other static objects are being
// constructed.
struct Row {
    ViewId id;
    ViewMaker make;
};

// The groups and their order serve the reader only, as the search compares nothing but ids. An id
// must stand here once: a second row with the same id would never be reached, because the search
// stops at the first match. The optimized variants have ids of their own, so choosing between them
// is up to whoever asks for the view.
constexpr Row kViews[] = {
    // Start-up
    {ViewId::StartUp, Make<CStartUpView>},
    {ViewId::Advertisement, Make<CAdvertisementView>},

    // Dashboards
    {ViewId::Dashboard, Make<CDashboardView>},
    {ViewId::DashboardOptimized, Make<CDashboardViewOptimized>},
    {ViewId::DashboardBasic, Make<CDashboardBasicView>},
    {ViewId::DashboardBasicOptimized, Make<CDashboardBasicViewOptimized>},

    // Alarms
    {ViewId::Alarms, Make<CAlarmsView>},
    {ViewId::AlarmInformation, Make<CAlarmInformationView>},
    {ViewId::AlarmEnablingConfiguration, Make<CAlarmEnablingConfigurationView>},
    {ViewId::DigitalOutputAlarmConfiguration, Make<CDigitalOutputAlarmConfigurationView>},
    {ViewId::DigitalOutputAlarmConfigurationOptimized, Make<CDigitalOutputAlarmConfigurationViewOptimized>},
    {ViewId::DiagnosticAlarmConfiguration, Make<CDiagnosticAlarmConfigurationView>},

    // Diagnostics
    {ViewId::Diagnostics, Make<CDiagnosticsView>},
    {ViewId::Histogram, Make<CHistogramView>},
    {ViewId::Trends, Make<CTrendsView>},
    {ViewId::SmallStepTest, Make<CSmallStepTestView>},
    {ViewId::MultiStepTest, Make<CMultiStepTestView>},
    {ViewId::RampTest, Make<CRampTestView>},
    {ViewId::PartialStrokeTest, Make<CPartialStrokeTestView>},
    {ViewId::DataLogger, Make<CDataLoggerView>},
    {ViewId::EventLog, Make<CEventLogView>},

    // Calibration
    {ViewId::Calibration, Make<CCalibrationView>},
    {ViewId::AutomaticCalibration, Make<CAutomaticCalibrationView>},
    {ViewId::AutomaticCalibrationSettings, Make<CAutomaticCalibrationSettingsView>},
    {ViewId::PressureSensorCalibration, Make<CPressureSensorCalibrationView>},
    {ViewId::SetpointCalibration, Make<CSetpointCalibrationView>},
    {ViewId::TransmitterCalibration, Make<CTransmitterCalibrationView>},

    // Configuration
    {ViewId::Configuration, Make<CConfigurationView>},
    {ViewId::Custom, Make<CCustomView>},
    {ViewId::Positioner, Make<CPositionerView>},
    {ViewId::Tuning, Make<CTuningViewZarn>},
    {ViewId::Units, Make<CUnitsView>},
    {ViewId::Information, Make<CInformationView>},
    {ViewId::Actuator, Make<CActuatorView>},
    {ViewId::Valve, Make<CValveView>},
    {ViewId::HartInformation, Make<CHartInformationView>},
    {ViewId::Wizards, Make<CWizardsView>},
    {ViewId::FailureMode, Make<CFailureModeView>},
};

} // namespace

// The result must be tested before it is called. ViewId::None, for instance, has no row and gives
// null.
ViewMaker FindViewMaker(ViewId viewId)
{
    // A linear scan over the ids. For ViewId::Alarms it passes the two start-up rows and the four
    // dashboard rows and stops at the seventh.
    const auto* row = std::ranges::find(kViews, viewId, &Row::id);
    return row != std::end(kViews) ? row->make : nullptr;
}
