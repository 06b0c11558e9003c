#pragma once

#include "tools/positioner/Store.h"

namespace positioner {

// The custom characteristic is held in the variables CurveX0, CurveY0, CurveX1 and so on.
constexpr int kCurvePoints = 35;

// Fills the store with a calibrated, double-acting linear valve that is in service at half its travel.
void DefineVariables(Store& store);

} // namespace positioner
