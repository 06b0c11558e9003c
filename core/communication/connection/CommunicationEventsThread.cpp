#include "core/communication/connection/CommunicationEventsThread.h"

#include "core/infrastructure/Guard.h"
#include "platform/com/Apartment.h"
#include "platform/com/Bstr.h"
#include "platform/com/GlobalPtr.h"
#include "platform/com/Object.h"
#include "platform/system/Event.h"
#include "platform/system/Thread.h"
#include "platform/system/Wait.h"

#include <chrono>
#include <mutex>

namespace {

constexpr std::chrono::seconds kStartTimeout{10};

// How long the channel may take to let go of the proxy, before the end of the apartment cuts it off.
constexpr std::chrono::milliseconds kReleaseTimeout{500};

// Hands the channel's events on until it is detached. The channel is never told of a failure.
class CCommunicationEventsProxy : public com::Object<IFdtCommunicationEvents, IFdtCommunicationEvents2> {
public:
    CCommunicationEventsProxy(CommunicationEvents& target, sys::Event& released)
        : m_target(&target), m_released(released)
    {}
    ~CCommunicationEventsProxy() override { m_released.Set(); }

    void Detach() { m_target = nullptr; }

    STDMETHODIMP OnAbort(BSTR reference) override
    {
        return Forward([&] { m_target->OnAbort(com::Text(reference)); });
    }

    STDMETHODIMP OnConnectResponse(BSTR invokeId, BSTR response) override
    {
        return Forward([&] { m_target->OnConnectResponse(com::Text(invokeId), {}, com::Text(response)); });
    }

    STDMETHODIMP OnConnectResponse2(BSTR invokeId, BSTR parentInformation, BSTR response) override
    {
        return Forward([&] {
            m_target->OnConnectResponse(com::Text(invokeId), com::Text(parentInformation), com::Text(response));
        });
    }

    STDMETHODIMP OnDisconnectResponse(BSTR invokeId, BSTR response) override
    {
        return Forward([&] { m_target->OnDisconnectResponse(com::Text(invokeId), com::Text(response)); });
    }

    STDMETHODIMP OnTransactionResponse(BSTR invokeId, BSTR response) override
    {
        return Forward([&] { m_target->OnTransactionResponse(com::Text(invokeId), com::Text(response)); });
    }

private:
    HRESULT Forward(const auto& event)
    {
        if (m_target)
            Guard(event);
        return S_OK;
    }

    CommunicationEvents* m_target;
    sys::Event& m_released;
};

} // namespace

struct CCommunicationEventsThread::State {
    void Run(CommunicationEvents& target)
    {
        const com::Apartment apartment;
        auto proxy = com::Make<CCommunicationEventsProxy>(target, released);
        sink = com::GlobalPtr<IFdtCommunicationEvents>(proxy.Get());
        ready.Set();

        sys::MessagePumpingWait(stop.Get());

        proxy->Detach();
        proxy = nullptr;
        sink = {};
        sys::MessagePumpingWait(released.Get(), kReleaseTimeout);
    }

    sys::Event ready;
    sys::Event stop;
    sys::Event released;
    com::GlobalPtr<IFdtCommunicationEvents> sink; // the thread's own before `ready` and after `stop`
    std::mutex mutex;                             // keeps `stop` back while someone fetches the sink
    bool stopped = false;
    sys::Thread thread;
};

CCommunicationEventsThread::CCommunicationEventsThread(CommunicationEvents& target) : m_state(std::make_unique<State>())
{
    m_state->thread = sys::Thread([state = m_state.get(), &target] { Guard([&] { state->Run(target); }); });
    if (sys::WaitAny({m_state->ready.Get(), m_state->thread.Get()}, kStartTimeout) != 0) {
        Stop();
        throw CBaseException(ErrorCode::CannotCreateThread);
    }
}

CCommunicationEventsThread::~CCommunicationEventsThread()
{
    Stop();
}

com::Ptr<IFdtCommunicationEvents> CCommunicationEventsThread::GetEventSink() const
{
    const std::scoped_lock lock(m_state->mutex);
    return m_state->stopped ? nullptr : m_state->sink.Get();
}

void CCommunicationEventsThread::Stop()
{
    {
        const std::scoped_lock lock(m_state->mutex);
        m_state->stopped = true;
    }
    m_state->stop.Set();
    m_state->thread.Join();
}
