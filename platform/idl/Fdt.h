#pragma once

// The interfaces of the FDT standard, generated from FdtInterfaces.idl.

#include <windows.h>

#include <FdtInterfaces.h>

inline constexpr WORD kFdtTypeLibraryMajor = 1;
inline constexpr WORD kFdtTypeLibraryMinor = 20100;
