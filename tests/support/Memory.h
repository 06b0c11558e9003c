#pragma once

#include <windows.h>

#include <psapi.h>

#include <cstddef>
#include <stdexcept>

// The most memory that the process has had in use so far, in bytes.
inline std::size_t PeakProcessMemory()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        throw std::runtime_error("The memory of the process is unknown");
    return counters.PeakWorkingSetSize;
}
