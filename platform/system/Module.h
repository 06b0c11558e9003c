#pragma once

#include <windows.h>

#include <filesystem>

namespace sys {

// The DLL or program that this code is linked into.
HMODULE ThisModule();

std::filesystem::path ModulePath(HMODULE module = ThisModule());

} // namespace sys
