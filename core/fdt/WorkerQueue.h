#pragma once

#include "core/infrastructure/Guard.h"
#include "platform/com/Apartment.h"
#include "platform/system/Event.h"
#include "platform/system/Mutex.h"
#include "platform/system/Thread.h"
#include "platform/system/Wait.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace Threading {

// A queue served by one thread of its own, which lives in a single-threaded COM apartment. Any thread may use it.
template <class Item>
class CWorkerQueue {
public:
    using Handler = std::function<void(Item&)>;
    // Calls `serve`, with whatever is to live on the thread's stack, inside its apartment, around that call.
    using Surround = std::function<void(const std::function<void()>& serve)>;

    // The handler runs with no lock held, so it may push and remove, but not stop. What it throws is logged.
    explicit CWorkerQueue(Handler handler, Surround surround = {})
        : m_handler(std::move(handler)), m_surround(std::move(surround))
    {}

    ~CWorkerQueue()
    {
        Clear();
        Stop();
    }

    // While a hold lasts, the thread takes no further item but one at the front that the hold lets through, though
    // items are queued and removed meanwhile; the one under way goes on. A queue that is stopping takes no notice of
    // holds.
    class Hold {
    public:
        using Lets = std::function<bool(const Item&)>; // runs under the queue's lock
        Hold(CWorkerQueue& queue, Lets lets) : m_queue(queue), m_lets(std::move(lets))
        {
            const std::scoped_lock lock(m_queue.m_mutex);
            m_queue.m_holds.push_back(this);
        }
        ~Hold()
        {
            const std::scoped_lock lock(m_queue.m_mutex);
            std::erase(m_queue.m_holds, this);
            m_queue.m_wake.Set();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        friend class CWorkerQueue;

        CWorkerQueue& m_queue;
        const Lets m_lets;
    };

    // Does nothing while the thread runs.
    void Start()
    {
        const std::scoped_lock lock(m_mutex);
        if (m_thread)
            return;
        try {
            m_thread = std::make_shared<sys::Thread>([this] { Serve(); });
        } catch (const std::system_error&) {
            throw std::runtime_error("CWorkerQueue: Thread creation failed!");
        }
        m_accepting = true;
    }

    // Refuses new items, and waits until the thread has handled those that are queued and ended. The wait pumps
    // messages, because the handler may be calling into the waiting apartment. False when the time is up and the
    // thread still runs.
    bool Stop(sys::Timeout timeout = sys::kForever)
    {
        std::unique_lock lock(m_mutex);
        m_accepting = false;
        const std::shared_ptr thread = m_thread;
        if (!thread)
            return true;
        lock.unlock();

        m_wake.Set();
        if (!thread->Join(timeout))
            return false;

        lock.lock();
        if (m_thread == thread) // Another caller may have been waiting too, and have started the queue again.
            m_thread.reset();
        return true;
    }

    bool IsRunning() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_thread != nullptr;
    }

    // False when the queue is stopped or stopping.
    bool PushBack(Item item)
    {
        return PushBehind(std::move(item), [](const Item&) { return true; });
    }
    bool PushFront(Item item)
    {
        return PushBehind(std::move(item), [](const Item&) { return false; });
    }

    // As far to the front as it gets without overtaking an item that matches. Predicates run under the queue's lock.
    template <class Predicate>
    bool PushBehind(Item item, Predicate matches)
    {
        std::unique_lock lock(m_mutex);
        if (!m_accepting)
            return false;
        m_items.insert(std::find_if(m_items.rbegin(), m_items.rend(), matches).base(), std::move(item));
        // A thread that is not waiting looks at the items before it waits, and a wake costs a call, as does the wait
        // that a wake left over would end at once. One wake is enough for all that comes before the thread looks.
        const bool wake = std::exchange(m_waiting, false);
        lock.unlock(); // else the thread that wakes would wait for it at once
        if (wake)
            m_wake.Set();
        return true;
    }

    // No item waits, and none is being handled.
    bool IsIdle() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_items.empty() && !m_handling;
    }

    // How many times the thread has come back from a wait, each a hand-off through the system.
    std::size_t CountWakes() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_wakes;
    }

    // The rest see the items that wait, not the one being handled.
    std::size_t GetCount() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_items.size();
    }

    template <class Predicate>
    bool Contains(Predicate matches) const
    {
        const std::scoped_lock lock(m_mutex);
        return std::ranges::any_of(m_items, matches);
    }

    // Removes the items that match, and hands them over.
    template <class Predicate>
    std::vector<Item> TakeIf(Predicate matches)
    {
        const std::scoped_lock lock(m_mutex);
        std::vector<Item> taken;
        std::ranges::copy_if(m_items, std::back_inserter(taken), matches);
        std::erase_if(m_items, matches);
        return taken;
    }

    template <class Predicate>
    std::size_t RemoveIf(Predicate matches)
    {
        const std::scoped_lock lock(m_mutex);
        return std::erase_if(m_items, matches);
    }

    void Clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_items.clear();
    }

private:
    void Serve()
    {
        const com::Apartment apartment;
        const auto serve = [this] {
            while (std::optional<Item> item = WaitForNext())
                Guard([&] { m_handler(*item); });
        };
        if (m_surround)
            m_surround(serve);
        else
            serve();
    }

    // Nothing once the queue is stopping and empty.
    std::optional<Item> WaitForNext()
    {
        std::unique_lock lock(m_mutex);
        m_handling = false;
        while (m_items.empty() || (m_accepting && IsHeldBack(m_items.front()))) {
            if (m_items.empty() && !m_accepting)
                return std::nullopt;
            m_waiting = true;
            lock.unlock();
            sys::MessagePumpingWait(m_wake.Get());
            lock.lock();
            m_waiting = false;
            ++m_wakes;
        }
        std::optional<Item> item = std::move(m_items.front());
        m_items.pop_front();
        m_handling = true;
        return item;
    }

    // With the lock held
    bool IsHeldBack(const Item& item) const
    {
        return std::ranges::any_of(m_holds, [&](const Hold* hold) { return !hold->m_lets(item); });
    }

    const Handler m_handler;
    const Surround m_surround;
    sys::Event m_wake;

    mutable sys::Mutex m_mutex; // slim: a thread that finds it taken for a moment waits without a kernel object
    std::deque<Item> m_items;
    bool m_accepting = false;
    bool m_handling = false;
    bool m_waiting = false; // the thread, for an item or a hold's end, and has not been woken for it
    std::size_t m_wakes = 0;
    std::vector<const Hold*> m_holds;
    std::shared_ptr<sys::Thread> m_thread; // Shared with those who wait for its end.
};

} // namespace Threading
