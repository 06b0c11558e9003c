#pragma once

#include "platform/system/Thread.h"

#include <functional>
#include <list>
#include <mutex>

// Runs each call on a thread and in an apartment of its own, for frame calls that may re-enter the DTM.
// Its destructor waits for the calls, pumping messages: declare it after the members that they use.
class CInvokeDecoupler {
public:
    // Does not wait. False without a call or when no thread starts. What the call throws is logged.
    bool Invoke(std::function<void()> call);

private:
    std::mutex m_mutex;
    std::list<sys::Thread> m_threads;
};
