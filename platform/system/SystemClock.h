#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <ratio>

namespace sys {

// The wall clock as Windows keeps it, in its own units since 1601. The standard library's system_clock of 32-bit MinGW
// counts whole seconds in a 32-bit time_t, and so falls back to 1901 on 19 January 2038.
struct SystemClock {
    using rep = std::int64_t;
    using period = std::ratio<1, 10'000'000>;
    using duration = std::chrono::duration<rep, period>;
    using time_point = std::chrono::time_point<SystemClock>;
    static constexpr bool is_steady = false;

    static time_point now() noexcept
    {
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        return time_point(duration(static_cast<rep>(std::uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime)));
    }
};

// The local date and time of a moment, by the rules of the time zone for its date; all zero if there is none.
inline SYSTEMTIME LocalTime(SystemClock::time_point time)
{
    const auto units = static_cast<std::uint64_t>(time.time_since_epoch().count());
    const FILETIME moment{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&moment, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return {};
    return local;
}

} // namespace sys
