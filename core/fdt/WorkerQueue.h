#pragma once

#include <deque>
#include <functional>

namespace Threading {

// A queue served by one thread of its own, which lives in a single-threaded COM apartment. Any thread may use it.
template <class Item>
class CWorkerQueue {
public:
    using Handler = std::function<void(Item&)>;

    // The handler runs with no lock held, so it may push. What it throws is logged.
    explicit CWorkerQueue(Handler handler);
    ~CWorkerQueue(); // Drops what is queued, and stops.

    // Does nothing while the thread runs.
    void Start();

    // Refuses new items, and waits, pumping messages, until the thread has handled those that are queued and ended.
    void Stop();
    bool IsRunning() const;

    // False when the queue is stopped or stopping.
    bool PushBack(Item item);
    bool PushFront(Item item);

    // The items that wait; the one being handled is not among them.
    std::size_t GetCount() const;
    template <class Predicate>
    std::size_t RemoveIf(Predicate matches);
    void Clear();
};

} // namespace Threading
