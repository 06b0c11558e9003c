#pragma once

#include "platform/system/Thread.h"

#include <functional>
#include <list>
#include <mutex>

// Runs each call on a thread and in an apartment of its own, for frame calls that may re-enter the DTM.
// Its destructor waits for the calls, pumping messages: declare it after the members that they use. An owner that the
// frame may release from inside such a call must therefore keep itself alive until IsIdle.
class CInvokeDecoupler {
public:
    // Does not wait. False without a call or when no thread starts. What the call throws is logged.
    bool Invoke(std::function<void()> call);

    bool IsIdle() const;
    // Waits for the calls made so far, pumping messages.
    void Join();

private:
    mutable std::mutex m_mutex;
    std::list<sys::Thread> m_threads;
};
