#pragma once

#include "tools/frame/Bench.h"

namespace tour {

// Calibrates on the page, if it is one of the calibrations, up to the result.
void Calibrate(frame::Bench& bench, int viewId);

} // namespace tour
