#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <optional>

namespace sys {

using Timeout = std::chrono::milliseconds;
inline constexpr Timeout kForever{INFINITE};

// The waits answer whether, or which, handle was signalled (the first in the list wins; an abandoned mutex counts as
// signalled), and false or nothing when the time is up. They throw std::system_error for a bad handle.

// Blocks the thread. Not for a thread that owns windows or that other apartments call into.
bool Wait(HANDLE handle, Timeout timeout = kForever);
std::optional<std::size_t> WaitAny(std::initializer_list<HANDLE> handles, Timeout timeout = kForever);

// Keeps window messages and incoming COM calls flowing, so the caller may be re-entered. Keyboard and mouse input is
// dropped, so that the user cannot start something new in the middle of the wait.
bool MessagePumpingWait(HANDLE handle, Timeout timeout = kForever);
std::optional<std::size_t> MessagePumpingWaitAny(std::initializer_list<HANDLE> handles, Timeout timeout = kForever);
void MessagePumpingSleep(Timeout duration);

// Dispatches the waiting messages and drops keyboard and mouse input. WM_QUIT is left for the thread's own loop.
void PumpInputFreeMessages();

} // namespace sys
