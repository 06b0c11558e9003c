#pragma once

#include <windows.h>

#include <string>

namespace com {

// The registry's form: upper case, in braces.
std::wstring GuidText(REFGUID guid);

// A new GUID in FDT's form, without braces: an invoke id, for one.
std::wstring NewUuid();

} // namespace com
