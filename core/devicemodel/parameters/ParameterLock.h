#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// The lock over the values of both data sets: a recursive mutex that a test may watch. The watcher is told of each
// thread that comes to take the lock while it doesn't hold it already, before that thread waits for it: a test holds a
// thread there to show what another one does in between.
class CParameterLock {
public:
    using Watcher = std::function<void()>;

    void lock()
    {
        Approach();
        m_mutex.lock();
        Enter();
    }
    bool try_lock()
    {
        Approach();
        if (!m_mutex.try_lock())
            return false;
        Enter();
        return true;
    }
    void unlock()
    {
        if (--m_depth == 0)
            m_owner = std::thread::id();
        m_mutex.unlock();
    }

    // The watcher runs on the thread that comes, and must outlive the watch. Null ends it.
    void Watch(const Watcher* watcher) { m_watcher = watcher; }

private:
    void Approach() const
    {
        if (const Watcher* watcher = m_watcher; watcher && m_owner.load() != std::this_thread::get_id())
            (*watcher)();
    }
    void Enter()
    {
        m_owner = std::this_thread::get_id();
        ++m_depth;
    }

    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner;
    int m_depth = 0; // under the mutex
    std::atomic<const Watcher*> m_watcher = nullptr;
};
