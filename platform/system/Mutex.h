#pragma once

#include "platform/system/Handle.h"
#include "platform/system/Wait.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace sys {

// Locks whose waits count their time on the steady clock. The standard library of 32-bit MinGW turns every timed wait
// of std::condition_variable and std::timed_mutex into a deadline of the wall clock in a 32-bit time_t, so that from
// 19 January 2038 on, or on a station whose clock is set that far, such a wait ignores its time-out and lasts until it
// is woken, for ever if nothing wakes it.

// Not recursive. For std::unique_lock and std::scoped_lock.
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() { AcquireSRWLockExclusive(&m_lock); }
    bool try_lock() { return TryAcquireSRWLockExclusive(&m_lock) != 0; }
    void unlock() { ReleaseSRWLockExclusive(&m_lock); }

private:
    friend class ConditionVariable;

    SRWLOCK m_lock = SRWLOCK_INIT;
};

class ConditionVariable {
public:
    ConditionVariable() = default;
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    void notify_all() { WakeAllConditionVariable(&m_variable); }

    // Answers what `done` answers at the end, as std::condition_variable does.
    template <class Predicate>
    bool wait_for(std::unique_lock<Mutex>& lock, Timeout timeout, Predicate done)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            const auto left = std::chrono::ceil<Timeout>(deadline - std::chrono::steady_clock::now());
            if (left <= Timeout::zero())
                return done();
            const auto milliseconds = static_cast<DWORD>(std::min(left, kForever - Timeout(1)).count());
            SleepConditionVariableSRW(&m_variable, &lock.mutex()->m_lock, milliseconds, 0);
        }
        return true;
    }

private:
    CONDITION_VARIABLE m_variable = CONDITION_VARIABLE_INIT;
};

// A kernel mutex: a thread may hold it several times, and another one waits for it with a time-out. A holder that ends
// without releasing it leaves it to the next one.
class RecursiveMutex {
public:
    RecursiveMutex() : m_handle(CreateMutexW(nullptr, FALSE, nullptr))
    {
        if (!m_handle)
            ThrowLastError("CreateMutex");
    }

    bool try_lock_for(Timeout timeout) { return Wait(m_handle.Get(), timeout); }
    void unlock() { ReleaseMutex(m_handle.Get()); }

private:
    Handle m_handle;
};

} // namespace sys
