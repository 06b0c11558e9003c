#pragma once

#include "platform/system/Handle.h"
#include "platform/system/Wait.h"

#include <functional>

namespace sys {

// A thread that is joined when its owner is destroyed or assigned to. Joining pumps messages, because the thread may
// be in the middle of a COM call into the joining apartment.
class Thread {
public:
    Thread() = default;
    // Throws std::system_error when the thread cannot start. The body enters its own apartment and reports its own
    // failures: an exception that leaves it only ends the thread. It may begin before this object is in its place.
    explicit Thread(std::function<void()> body);
    Thread(Thread&& other) noexcept;
    Thread& operator=(Thread&& other) noexcept;
    ~Thread();

    // True once the thread has ended or if there is none; false when the time is up or the thread itself asks.
    bool Join(Timeout timeout = kForever) const noexcept;

    bool IsRunning() const;
    bool IsCurrent() const { return m_id == GetCurrentThreadId(); }
    DWORD Id() const { return m_id; }
    HANDLE Get() const { return m_handle.Get(); }
    // Whether a thread was started, be it running or not.
    explicit operator bool() const { return static_cast<bool>(m_handle); }

private:
    Handle m_handle;
    DWORD m_id = 0;
};

} // namespace sys
