/*
 * Keeps the observers in a map under rising cookies and, on a change, picks the matching ones
 * under the lock and calls them after it is released.
 */
#include "core/fdt/state/StateTracker.h"

#include "core/infrastructure/Guard.h"

#include <vector>

CStateTracker::Cookie CStateTracker::AddObserver(DTMState to, IStateObserver& observer)
{
    return Add({std::nullopt, to, &observer});
}

CStateTracker::Cookie CStateTracker::AddObserver(DTMState from, DTMState to, IStateObserver& observer)
{
    return Add({from, to, &observer});
}

CStateTracker::Cookie CStateTracker::Add(const Registration& registration)
{
    const std::scoped_lock lock(m_mutex);
    // Cookies start at 1 and rise, so the map's order is the order of registration.
    m_registrations.emplace(++m_lastCookie, registration);
    return m_lastCookie;
}

void CStateTracker::RemoveObserver(Cookie cookie)
{
    const std::scoped_lock lock(m_mutex);
    m_registrations.erase(cookie);
}

void CStateTracker::RemoveAllObservers()
{
    const std::scoped_lock lock(m_mutex);
    m_registrations.clear();
}

void CStateTracker::NotifyObservers(DTMState previous, DTMState current, const std::wstring& reason) const
{
    // Copied out so that an observer may add or remove registrations from its callback without
    // locking the mutex twice.
    std::vector<IStateObserver*> observers;
    {
        const std::scoped_lock lock(m_mutex);
        for (const auto& [cookie, registration] : m_registrations) {
            // Without a from state, any previous state matches.
            if (registration.to == current && registration.from.value_or(previous) == previous)
                observers.push_back(registration.observer);
        }
    }
    for (IStateObserver* observer : observers)
        Guard([&] { observer->OnStateChanged(previous, current, reason); });
}
