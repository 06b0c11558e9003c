#include "tools/tour/Stops.h"

#include "tools/tour/AlarmStops.h"
#include "tools/tour/CalibrationStops.h"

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
    if (RunValveTest(bench, viewId))
        return;
    Calibrate(bench, viewId);
    bench.Advance(3s);
}

} // namespace tour
