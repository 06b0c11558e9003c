#pragma once

#include "common/Param.h"

#include <span>
#include <string>
#include <string_view>

class CMethodVariableVM;
class CParameters;

// The message with a current value in place of each reference. "%{0}" is the online parameter with the first of the
// ids, "%{speed}" a local variable. A format, as in "%.2f{0}", is dropped: a parameter shows in its own.
// Throws invalid_message_exception for a reference that leads to no value.
std::wstring ExpandMessage(std::wstring_view message, std::span<const Param> ids, CParameters& parameters,
                           const CMethodVariableVM& variables);
