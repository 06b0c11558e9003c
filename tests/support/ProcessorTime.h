#pragma once

#include <windows.h>

#include <chrono>
#include <stdexcept>

// The processor time that this thread has used so far. Unlike the time on the clock it doesn't grow while other
// programs have the processor, so a limit on it holds on a busy machine too.
inline std::chrono::milliseconds ThreadProcessorTime()
{
    FILETIME created{}, ended{}, kernel{}, user{};
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user))
        throw std::runtime_error("The thread's times are unknown");
    const auto hundredsOfNs = [](FILETIME time) { return ULONGLONG{time.dwHighDateTime} << 32 | time.dwLowDateTime; };
    return std::chrono::milliseconds((hundredsOfNs(kernel) + hundredsOfNs(user)) / 10'000);
}
