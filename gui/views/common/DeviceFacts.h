#pragma once

#include "common/Param.h"
#include "gui/base/SharedDeviceState.h"
#include "gui/base/Units.h"

#include <functional>

class CPage;

// A value of the online data set as a number. Throws when it has none.
using NumberReader = std::function<double(Param)>;

// Copies an announced value into the shared device state and units, if it is one of those that they hold.
void NoteDeviceFact(CSharedDeviceState& device, CUnits& units, Param parameter, const NumberReader& numberOf);
void NoteDeviceFact(const CPage& page, Param parameter);
// The same for a unit that the positioner has reported, whichever page is shown: the others would scale and label
// their values by a unit that it no longer uses.
void NoteUnit(CUnits& units, Param parameter, const NumberReader& numberOf);
