#pragma once

// The system's own interfaces and classes, generated from the IDL files beside this one.

#include "platform/idl/Fdt.h"

#include <CoreInterfaces.h>
#include <FrameworkInterfaces.h>
#include <GuiInterfaces.h>
#include <ParameterInterfaces.h>
