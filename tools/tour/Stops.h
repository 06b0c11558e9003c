#pragma once

#include "tools/frame/Bench.h"

namespace tour {

// Gives the positioner a past, before the user interface opens: alarms, trends, a log.
void PrepareDevice(frame::Bench& bench);

// Does on the page that has just opened what it takes for the page to show data.
void BringToLife(frame::Bench& bench, int viewId);

// Runs the valve test of this page up to its curve. False when the page has none.
bool RunValveTest(frame::Bench& bench, int viewId);

} // namespace tour
