#pragma once

#include "tools/frame/Bench.h"

namespace tour {

// Gives the positioner a past, before the user interface opens: alarms, trends, a log.
void PrepareDevice(frame::Bench& bench);

// Does on the page that has just opened what it takes for the page to show data.
void BringToLife(frame::Bench& bench, int viewId);

} // namespace tour
