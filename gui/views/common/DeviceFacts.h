#pragma once

#include "common/Param.h"

class CPage;

// Copies an announced value into the shared device state and units, if it is one of those that they hold.
void NoteDeviceFact(const CPage& page, Param parameter);
