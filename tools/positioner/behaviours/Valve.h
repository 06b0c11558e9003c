#pragma once

#include "tools/positioner/Store.h"

// The valve follows SetpointPercent with a lag while it is in service, or while it is driven; PositionPercent and the
// chamber pressures follow it tick by tick. These variables shape it:
//   LoopPercent, LocalPercent, Setpoint   the setpoint in the modes 0 (loop), 1 (local display) and 2 (host)
//   LagSeconds                            the time constant
//   StictionPercent                       how far short of its setpoint it comes to rest; at 200 it is stuck
//   ActuatorFunction                      1 makes it single-acting: C+ works against the spring and C- is vented
namespace positioner {

// A test or a calibration takes the valve over, whatever the mode and the service state, until it lets go.
void DriveValve(Store& store, double percent);
void ReleaseValve(Store& store);

} // namespace positioner
