#include "platform/system/Wait.h"

#include "platform/system/Handle.h"

#include <algorithm>

namespace sys {
namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kLastKeyboardMessage = 0x108;

// A window that posts to itself never lets the queue run empty, so pumping goes in batches.
constexpr int kMessagesPerWait = 64;
constexpr int kMessagesPerPump = 10'000; // as many as a queue can hold

bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= kLastKeyboardMessage) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSEWHEEL);
}

// Dispatches messages in place of the thread's own loop, to which it hands back a WM_QUIT at its end.
class Pump {
public:
    Pump() = default;
    Pump(const Pump&) = delete;
    Pump& operator=(const Pump&) = delete;
    ~Pump()
    {
        if (m_exitCode)
            PostQuitMessage(*m_exitCode);
    }

    // True if the queue ran empty.
    bool Dispatch(int limit)
    {
        for (MSG message; limit > 0; --limit) {
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                return true;
            if (message.message == WM_QUIT) {
                m_exitCode = static_cast<int>(message.wParam);
            } else if (!IsInput(message.message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        return false;
    }

private:
    std::optional<int> m_exitCode;
};

DWORD ToMilliseconds(Timeout timeout)
{
    return static_cast<DWORD>(std::clamp(timeout, Timeout::zero(), kForever).count());
}

std::optional<std::size_t> SignalledIndex(DWORD result)
{
    if (result == WAIT_FAILED)
        ThrowLastError("Wait");
    if (result == WAIT_TIMEOUT)
        return std::nullopt;
    return result >= WAIT_ABANDONED_0 ? result - WAIT_ABANDONED_0 : result - WAIT_OBJECT_0;
}

} // namespace

bool Wait(HANDLE handle, Timeout timeout)
{
    return WaitAny({handle}, timeout).has_value();
}

std::optional<std::size_t> WaitAny(std::initializer_list<HANDLE> handles, Timeout timeout)
{
    const auto count = static_cast<DWORD>(handles.size());
    return SignalledIndex(WaitForMultipleObjects(count, handles.begin(), FALSE, ToMilliseconds(timeout)));
}

bool MessagePumpingWait(HANDLE handle, Timeout timeout)
{
    return MessagePumpingWaitAny({handle}, timeout).has_value();
}

std::optional<std::size_t> MessagePumpingWaitAny(std::initializer_list<HANDLE> handles, Timeout timeout)
{
    const auto count = static_cast<DWORD>(handles.size());
    const auto start = Clock::now();
    Pump pump;
    DWORD flags = MWMO_INPUTAVAILABLE; // also wake for messages that were seen but left in the queue
    for (Timeout left = timeout;;) {
        const DWORD result =
            MsgWaitForMultipleObjectsEx(count, handles.begin(), ToMilliseconds(left), QS_ALLINPUT, flags);
        if (result != WAIT_OBJECT_0 + count)
            return SignalledIndex(result);

        flags = pump.Dispatch(kMessagesPerWait) ? 0 : MWMO_INPUTAVAILABLE;
        if (timeout >= kForever)
            continue;
        left = timeout - std::chrono::floor<Timeout>(Clock::now() - start);
        // A slow message may have used up the time and yet have signalled a handle.
        if (left <= Timeout::zero())
            return count > 0 ? WaitAny(handles, Timeout::zero()) : std::nullopt;
    }
}

void MessagePumpingSleep(Timeout duration)
{
    MessagePumpingWaitAny({}, duration);
}

void PumpInputFreeMessages()
{
    Pump().Dispatch(kMessagesPerPump);
}

} // namespace sys
