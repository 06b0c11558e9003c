#include "tools/tour/Stops.h"

#include "tools/tour/AlarmStops.h"
#include "tools/tour/CalibrationStops.h"
#include "tools/tour/HistoryStops.h"

namespace tour {

using namespace std::chrono_literals;

void PrepareDevice(frame::Bench& bench)
{
    bench.device.Advance(1min);
    RaiseAlarms(bench);
}

void BringToLife(frame::Bench& bench, int viewId)
{
    FillAlarmPage(bench, viewId);
    FillHistoryPage(bench, viewId);
    if (RunValveTest(bench, viewId))
        return;
    Calibrate(bench, viewId);
    constexpr int kPlainDashboard = 2003; // whose first pressures come after ten seconds
    bench.Advance(viewId == kPlainDashboard ? 10s : 3s);
}

} // namespace tour
