#pragma once

#include "common/UpdateCode.h"
#include "core/fdt/WorkerQueue.h"
#include "core/infrastructure/InvokeDecoupler.h"
#include "core/infrastructure/MessageDecoupler.h"
#include "platform/com/Ptr.h"
#include "platform/idl/Dtm.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class IContainerServices;
class IDTMNotification;

// The registry of the DTM's open views, and the only road by which the core tells them anything. Any thread may send;
// senders never wait for a view. One thread of its own delivers the notifications, in the order they were sent.
class CUIManager {
public:
    CUIManager(IContainerServices& container, IDTMNotification& frame);

    // Lets the notification thread start, which it does once the first view registers: a DTM without views needs none.
    // Until then, and after Shutdown, notifications are dropped.
    void Initialize();

    // Drops what is pending, asks the frame to close the views, and ends the thread. Pumps messages meanwhile.
    // The wait for the thread is limited, because the caller may be running inside its notification.
    void Shutdown();

    // Also lets go of the views that the frame did not close.
    void Terminate();

    // After Terminate. The frame may release the DTM from inside a notification or a close request, whose thread the
    // destructor would then wait for in vain. So `owner` is held until they have ended, and let go from this thread's
    // message loop.
    void KeepAliveWhileCalling(com::Ptr<IUnknown> owner);

    void RegisterControl(const std::wstring& applicationId, const std::wstring& invokeId, IDtmActiveXControl* view);

    // A notification that is under way at this moment may still reach the view; no later one does. False when no view
    // is registered under that id.
    bool UnregisterControl(const std::wstring& invokeId);

    bool IsControlRegistered(const std::wstring& applicationId) const;
    bool HasOpenControls() const;
    // Every notification has been delivered.
    bool IsIdle() const { return m_queue.IsIdle(); }

    void NotifyControl(const std::wstring& applicationId, UpdateCode code, const std::wstring& value = {});
    void BroadcastNotification(UpdateCode code, const std::wstring& value = {});

    // Asks the frame to close a view, after the caller's call has returned.
    bool CloseActiveXRequest(const std::wstring& invokeId);

    // Asks the frame to open the view of a function.
    bool OpenActiveXRequest(long functionId);

private:
    struct Control;
    using Controls = std::vector<std::shared_ptr<Control>>;

    struct Notification {
        std::shared_ptr<Control> target;
        UpdateCode code;
        std::shared_ptr<const std::wstring> value; // Null once the target has unregistered.
    };

    void Deliver(const Notification& notification);

    Controls::const_iterator FindControl(const std::wstring& applicationId) const;
    void CloseAll();

    IContainerServices& m_container;
    IDTMNotification& m_frame;

    mutable std::mutex m_mutex; // Never held across a COM call.
    Controls m_controls;
    int m_openCount = 0; // Includes the views that are off the list but whose closing the frame has yet to hear of.
    bool m_initialized = false;
    bool m_shutDown = false;

    // The notification thread's own: a fetch from the global interface table costs several times as much as the call.
    std::map<std::shared_ptr<Control>, com::Ptr<IUpdateUI>> m_proxies;
    std::optional<CMessageDecoupler> m_keeper; // Holds the owner until it is closed.

    // The threads come last, and so end before anything that they use.
    Threading::CWorkerQueue<Notification> m_queue;
    CInvokeDecoupler m_closeRequests;
    sys::Thread m_waiter;
};
