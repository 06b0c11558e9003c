/*
 * Keeps the list of open views and passes notifications to them through a queue with a thread of
 * its own. Senders queue an entry under the mutex; Deliver handles it on that thread and calls the
 * view through a proxy it keeps. To close, Shutdown asks the frame and waits for UnregisterControl
 * to take the views off. The frame is called without the mutex, because it may call back into this
 * class and the mutex can't be locked twice.
 */
#include "core/fdt/views/UIManager.h"

#include "common/StringUtilities.h"
#include "common/ToNumber.h"
#include "core/fdt/services/IContainerServices.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/infrastructure/GIT.h"
#include "core/infrastructure/Logger.h"
#include "platform/com/GlobalPtr.h"
#include "platform/com/Variant.h"
#include "platform/system/Wait.h"

#include <algorithm>
#include <chrono>
#include <utility>

using namespace std::chrono_literals;

namespace {

// How long the frame is given to close the views that are still open at shutdown.
constexpr auto kCloseTimeout = 100ms;
constexpr auto kClosePollInterval = 10ms;
// How long shutdown waits for a notification that is under way.
constexpr auto kNotificationTimeout = 500ms;

} // namespace

struct CUIManager::Control {
    std::wstring applicationId;
    std::wstring invokeId;
    com::GlobalPtr<IUpdateUI> view; // Asked for once: every query from the notification thread would be a round trip.
};

CUIManager::CUIManager(IContainerServices& container, IDTMNotification& frame)
    : m_container(container), m_frame(frame),
      m_queue([this](const Notification& notification) { Deliver(notification); },
              [this](const std::function<void()>& serve) {
                  serve();
                  // Done once serving has ended, by the thread that fetched the proxies, since a
                  // COM pointer belongs to the apartment it was obtained in.
                  m_proxies.clear();
              })
{}

void CUIManager::Initialize()
{
    const std::scoped_lock lock(m_mutex);
    m_initialized = true;
    if (!m_shutDown && !m_controls.empty())
        m_queue.Start();
}

void CUIManager::Shutdown()
{
    {
        const std::scoped_lock lock(m_mutex);
        // Set before the queue is cleared: senders test the flag under the same mutex, so none of
        // them queues anything after Clear. A second call, as from Terminate, returns here.
        if (std::exchange(m_shutDown, true))
            return;
    }
    m_queue.Clear();
    CloseAll();
    m_queue.Stop(kNotificationTimeout);
}

void CUIManager::Terminate()
{
    Shutdown();

    std::unique_lock lock(m_mutex);
    const Controls leftOpen = std::exchange(m_controls, {});
    // Takes off just the views found on the list. With three open and one of them halfway through
    // UnregisterControl, the list holds two and the count goes from 3 to 1; that other call then
    // takes off the last.
    m_openCount -= static_cast<int>(leftOpen.size());
    lock.unlock();

    for (const auto& control : leftOpen)
        control->view.Reset();
}

void CUIManager::KeepAliveWhileCalling(com::Ptr<IUnknown> owner)
{
    if (!m_queue.IsRunning() && m_closeRequests.IsIdle())
        return;

    m_keeper.emplace([owner = std::move(owner)] {});
    // The waiting has a thread of its own, so the caller can return to the frame and let the
    // pending call end. The close is posted last, because the owner may go with it.
    m_waiter = sys::Thread([this] {
        m_queue.Stop();
        m_closeRequests.Join();
        m_keeper->PostClose();
    });
}

void CUIManager::CloseAll()
{
    if (!HasOpenControls()) {
        Log(LogLevel::LibraryTrace, L"No ActiveX control is left open!");
        return;
    }

    // Copied, because the frame may call UnregisterControl from inside the request and change the
    // list.
    std::vector<std::wstring> invokeIds;
    {
        const std::scoped_lock lock(m_mutex);
        for (const auto& control : m_controls)
            invokeIds.push_back(control->invokeId);
    }
    for (const std::wstring& invokeId : invokeIds)
        m_container.CloseActiveXRequest(invokeId, false);

    const auto deadline = std::chrono::steady_clock::now() + kCloseTimeout;
    // Pumps messages so that calls from the frame can reach this thread meanwhile. Views still
    // open after the 100 ms are left to Terminate.
    while (HasOpenControls() && std::chrono::steady_clock::now() <= deadline)
        sys::MessagePumpingSleep(kClosePollInterval);
}

void CUIManager::RegisterControl(const std::wstring& applicationId, const std::wstring& invokeId,
                                 IDtmActiveXControl* view)
{
    const auto receiver = com::Ptr<IDtmActiveXControl>(view).As<IUpdateUI>();
    auto control = std::make_shared<Control>(applicationId, invokeId, CGIT::RegisterInterface(receiver.Get()));
    {
        const std::scoped_lock lock(m_mutex);
        if (m_initialized && !m_shutDown)
            m_queue.Start();
        m_controls.push_back(std::move(control));
        ++m_openCount;
    }
    m_frame.SignalFunctionChanged();
}

bool CUIManager::UnregisterControl(const std::wstring& invokeId)
{
    std::unique_lock lock(m_mutex);
    const auto found = std::ranges::find_if(
        m_controls, [&](const auto& control) { return CStringUtilities::IsEqual(control->invokeId, invokeId, true); });
    if (found == m_controls.end())
        return false;
    const std::shared_ptr control = *found;
    m_controls.erase(found);
    const bool shutDown = m_shutDown;
    lock.unlock();

    m_queue.RemoveIf([&](const Notification& notification) { return notification.target == control; });
    // Follows the removal of the view's pending entries. The null value tells the thread to drop
    // its proxy, ahead of whatever else is queued.
    m_queue.PushFront({.target = control});
    if (!shutDown)
        m_frame.SignalFunctionChanged();
    control->view.Reset();
    m_frame.SingalApplicationClosed(control->invokeId);

    lock.lock();
    // Lowered last, so that CloseAll keeps waiting until the frame has heard that the view is
    // closed.
    --m_openCount;
    Log(LogLevel::LibraryTrace, L"ActiveX is released");
    return true;
}

// The caller must hold m_mutex for as long as it uses the iterator.
CUIManager::Controls::const_iterator CUIManager::FindControl(const std::wstring& applicationId) const
{
    return std::ranges::find(m_controls, applicationId, &Control::applicationId);
}

bool CUIManager::IsControlRegistered(const std::wstring& applicationId) const
{
    const std::scoped_lock lock(m_mutex);
    return FindControl(applicationId) != m_controls.end();
}

bool CUIManager::HasOpenControls() const
{
    const std::scoped_lock lock(m_mutex);
    return m_openCount > 0;
}

void CUIManager::NotifyControl(const std::wstring& applicationId, UpdateCode code, const std::wstring& value)
{
    // Made even for an empty value, since a null pointer means that the target has unregistered.
    const auto text = std::make_shared<const std::wstring>(value);
    const std::scoped_lock lock(m_mutex);
    if (const auto control = FindControl(applicationId); !m_shutDown && control != m_controls.end())
        m_queue.PushBack({*control, code, text});
}

void CUIManager::BroadcastNotification(UpdateCode code, const std::wstring& value)
{
    const std::scoped_lock lock(m_mutex);
    if (m_shutDown || m_controls.empty())
        return;
    const auto text = std::make_shared<const std::wstring>(value);
    for (const auto& control : m_controls)
        m_queue.PushBack({control, code, text});
}

void CUIManager::Deliver(const Notification& notification)
{
    if (!notification.value) {
        m_proxies.erase(notification.target);
        return;
    }

    com::Ptr<IUpdateUI>& view = m_proxies[notification.target];
    // Fetched with the first notification. If there is none to be had, this notification is
    // dropped and the next one tries again.
    if (!view)
        view = notification.target->view.Get();
    if (view)
        view->UpdateUI(ToNumber(notification.code), com::Variant(*notification.value));
}

bool CUIManager::CloseActiveXRequest(const std::wstring& invokeId)
{
    return m_closeRequests.Invoke([this, invokeId] { m_container.CloseActiveXRequest(invokeId, false); });
}

bool CUIManager::OpenActiveXRequest(long functionId)
{
    return m_container.OpenActiveXRequest(
        L"<?xml version='1.0'?><FDT xmlns='x-schema:DTMFunctionCallSchema.xml' "
        L"xmlns:func='x-schema:DTMFunctionsSchema.xml' xmlns:appId='x-schema:FDTApplicationIdSchema.xml' "
        L"xmlns:ops='xschema:FDTOperationPhaseSchema.xml' ><FDTFunctionCall func:functionId='" +
        std::to_wstring(functionId) + L"' /></FDT>");
}
