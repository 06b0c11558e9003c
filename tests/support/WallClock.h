#pragma once

#include "platform/system/SystemClock.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

// Sets the wall clock of this process back by an hour, as a user or the network may set a clock that ran fast. Only
// under tests/clock.sh can it, which names the file that does it; elsewhere the clock stays, and the answer is false.
inline bool SetTheWallClockBack()
{
    wchar_t trigger[MAX_PATH]{};
    const DWORD length = GetEnvironmentVariableW(L"WALL_CLOCK_BACK_WHEN", trigger, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const std::filesystem::path file = std::filesystem::path(trigger).filename(); // in the working folder
    const auto before = sys::SystemClock::now();
    std::ofstream{file}.close();
    const bool setBack = sys::SystemClock::now() < before - std::chrono::minutes(30);
    std::error_code gone;
    std::filesystem::remove(file, gone);
    return setBack;
}
