#include "tools/tour/AlarmStops.h"

#include "tools/frame/ui/Grids.h"

namespace tour {

using namespace std::chrono_literals;

namespace {

constexpr int kAlarmsPage = 2004;
constexpr int kDiagnosticAlarmPage = 3001;
constexpr int kAlarmList = 945;

} // namespace

void RaiseAlarms(frame::Bench& bench)
{
    bench.device.RaiseAlarm(39, 3, 3); // low supply pressure
    bench.device.RaiseAlarm(1, 0, 1);  // deviation
    bench.device.Advance(2min);
    bench.device.ClearAlarm(39);
    bench.device.ClearAlarm(1);
    bench.device.RaiseAlarm(22, 1, 2); // high friction
    bench.device.RaiseAlarm(70, 2, 1); // low cutoff failure
    bench.device.RaiseAlarm(82, 0, 0); // setpoint oscillation
}

void FillAlarmPage(frame::Bench& bench, int viewId)
{
    if (viewId == kAlarmsPage) {
        frame::Click(bench[kAlarmList], frame::PointOf(bench[kAlarmList], 0, 1));
        frame::Click(bench[264]); // Upload Log
    } else if (viewId == kDiagnosticAlarmPage) {
        frame::Choose(bench[712], L"Low cutoff failure");
        frame::Click(bench[503]); // Read
    }
}

void OpenAlarmInformation(frame::Bench& bench)
{
    bench.ShowPage(kAlarmsPage);
    frame::DoubleClick(bench[kAlarmList], frame::PointOf(bench[kAlarmList], 1, 1));
}

} // namespace tour
