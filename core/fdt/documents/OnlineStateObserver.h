#pragma once

#include "core/fdt/state/StateTracker.h"

#include <functional>
#include <string>
#include <vector>

class IContainerServices;
class IDTMStatus;

// Tells the frame, in the form of its FDT version, and then the views that the communication state has changed.
// It listens from its construction to its destruction.
class COnlineStateObserver : public IStateObserver {
public:
    // Sends a DTMInfo text to every open view.
    using NotifyViews = std::function<void(const std::wstring& dtmInfo)>;

    COnlineStateObserver(CStateTracker& tracker, const IContainerServices& container, const IDTMStatus& status,
                         NotifyViews notifyViews);
    ~COnlineStateObserver() override;
    COnlineStateObserver(const COnlineStateObserver&) = delete;
    COnlineStateObserver& operator=(const COnlineStateObserver&) = delete;

    // The reason is empty unless the communication failed; it then holds an fdt:CommunicationError.
    void OnStateChanged(DTMState previous, DTMState current, const std::wstring& reason) override;

private:
    void UseIDtmEvents(DTMState previous, DTMState current) const;
    void UseIDtmEvents2(DTMState previous, DTMState current, const std::wstring& reason) const;
    std::wstring MakeTransitionDocument(DTMState previous, DTMState current, const std::wstring& reason) const;

    CStateTracker& m_tracker;
    const IContainerServices& m_container;
    const IDTMStatus& m_status;
    NotifyViews m_notifyViews;
    std::vector<CStateTracker::Cookie> m_cookies;
};
