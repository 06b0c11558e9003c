#pragma once

#include "common/Param.h"
#include "gui/base/SharedDeviceState.h"
#include "gui/base/Units.h"
#include "gui/generic/ParameterDescription.h"

#include <functional>

class CPage;

// A value of the online data set as a number. Throws when it has none.
using NumberReader = std::function<double(Param)>;

// Copies an announced value into the shared device state and units, if it is one of those that they hold. A mode that
// the address that a move left still brings is the last positioner's, and is not copied.
void NoteDeviceFact(CSharedDeviceState& device, CUnits& units, Param parameter, const NumberReader& numberOf);
void NoteDeviceFact(const CPage& page, Param parameter);
// Whether an announced value tells the service mode: the service mode itself, or the status bits.
bool TellsServiceMode(Param parameter);
// Whether an announced value may tell a mode that every header of the control shows, whichever page or other control
// read it: the service mode, the limp-home status, the setpoint mode, or the status bits, which tell all three.
bool TellsDeviceMode(Param parameter);
// Whether such a value names one of the positioner's modes.
bool NamesDeviceMode(Param parameter, int value);
// The service mode is known only by a value that the core shows as the device's. After a move, what the old address
// still brings is the last positioner's: the core forgets it as such once that connection has closed, and tells so.
// Of such a value, freshly read.
void ForgetUnavailableServiceMode(CSharedDeviceState& device, const CParameterDescriptor& description);
// The same for a unit that the positioner has reported, whichever page is shown: the others would scale and label
// their values by a unit that it no longer uses.
void NoteUnit(CUnits& units, Param parameter, const NumberReader& numberOf);
