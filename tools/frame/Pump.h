#pragma once

#include <chrono>
#include <functional>

namespace frame {

// Dispatches the thread's messages until the condition holds. False when it still doesn't at the deadline.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout = std::chrono::seconds(30));

} // namespace frame
