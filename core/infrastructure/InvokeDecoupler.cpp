#include "core/infrastructure/InvokeDecoupler.h"

#include "core/infrastructure/Guard.h"
#include "platform/com/Apartment.h"

#include <algorithm>

bool CInvokeDecoupler::Invoke(std::function<void()> call)
{
    return call && Guard([&] {
               const std::scoped_lock lock(m_mutex);
               m_threads.remove_if([](const sys::Thread& thread) { return !thread.IsRunning(); });
               m_threads.emplace_back([call = std::move(call)]() mutable {
                   Guard([&] {
                       const com::Apartment apartment;
                       // What the call holds is released while the apartment is still there.
                       std::exchange(call, nullptr)();
                   });
               });
           });
}

bool CInvokeDecoupler::IsIdle() const
{
    const std::scoped_lock lock(m_mutex);
    return std::ranges::none_of(m_threads, &sys::Thread::IsRunning);
}

void CInvokeDecoupler::Join()
{
    std::list<sys::Thread> threads; // Joined after the lock.
    const std::scoped_lock lock(m_mutex);
    threads.swap(m_threads);
}
