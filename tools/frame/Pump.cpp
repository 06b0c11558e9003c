/*
 * Alternates between testing a condition and dispatching one message at a time, so the thread's
 * windows keep working during the wait.
 */
#include "tools/frame/Pump.h"

#include <windows.h>

namespace frame {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    constexpr DWORD kLookAgainMs = 5; // another thread can fulfil the condition without sending a message
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // Looked at only after the condition has failed, so one that already holds succeeds even
        // with a timeout of 0.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kLookAgainMs, QS_ALLINPUT);
        }
    }
    return true;
}

} // namespace frame
