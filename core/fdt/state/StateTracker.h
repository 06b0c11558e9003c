#pragma once

#include "core/fdt/state/DTMState.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class IStateObserver {
public:
    virtual ~IStateObserver() = default;

    // Runs on the thread that changed the state, with no lock held.
    virtual void OnStateChanged(DTMState previous, DTMState current, const std::wstring& reason) = 0;
};

// The registry of those who want to hear of state changes. An observer must outlive its registration.
class CStateTracker {
public:
    using Cookie = std::uint32_t;

    Cookie AddObserver(DTMState to, IStateObserver& observer);
    Cookie AddObserver(DTMState from, DTMState to, IStateObserver& observer);
    void RemoveObserver(Cookie cookie);
    void RemoveAllObservers();

    // Calls the matching observers in the order of their registration. One that throws is logged and stops nobody.
    void NotifyObservers(DTMState previous, DTMState current, const std::wstring& reason) const;

private:
    struct Registration {
        std::optional<DTMState> from;
        DTMState to;
        IStateObserver* observer;
    };

    Cookie Add(const Registration& registration);

    mutable std::mutex m_mutex;
    std::map<Cookie, Registration> m_registrations;
    Cookie m_lastCookie = 0;
};
