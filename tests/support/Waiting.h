#pragma once

#include <chrono>
#include <functional>

/// Dispatches the thread's messages until `condition` holds. False when it still doesn't at the deadline.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout = std::chrono::seconds(30));

/// Runs `work` in an apartment of its own, and dispatches this thread's messages until it has ended.
void InOtherApartment(const std::function<void()>& work);
