#include "core/infrastructure/InvokeDecoupler.h"

#include "core/infrastructure/Guard.h"
#include "platform/com/Apartment.h"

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
