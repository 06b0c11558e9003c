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

// The thread takes one request at a time from the provider: a new proxy, the end of the current one, or its own end.
struct CCommunicationEventsThread::State {
    enum class Request { Attach, Detach, Stop };

    void Run(CommunicationEvents& target)
    {
        const com::Apartment apartment;
        for (bool stopping = false; !stopping;) {
            sys::MessagePumpingWait(requested.Get());
            stopping = request == Request::Stop;
            succeeded = Guard([&] { request == Request::Attach ? Open(target) : Close(); });
            answered.Set();
        }
        sys::MessagePumpingWait(released.Get(), kReleaseTimeout);
    }

    // Runs one request on the thread. False when it failed, or when the thread gave no answer in time.
    bool Ask(Request what, sys::Timeout timeout = sys::kForever)
    {
        request = what;
        requested.Set();
        return sys::MessagePumpingWaitAny({answered.Get(), thread.Get()}, timeout) == 0 && succeeded;
    }

    // A proxy of its own for each connection, so that a channel that was let go reaches nothing any more.
    void Open(CommunicationEvents& target)
    {
        Close();
        released.Reset();
        proxy = com::Make<CCommunicationEventsProxy>(target, released);
        sink = com::GlobalPtr<IFdtCommunicationEvents>(proxy.Get());
    }

    void Close()
    {
        if (proxy)
            proxy->Detach();
        proxy = nullptr;
        sink = {};
    }

    sys::Event requested;
    sys::Event answered;
    Request request = Request::Attach; // written before `requested` is set, read after it
    bool succeeded = false;            // written before `answered` is set, read after it
    sys::Event released{sys::Event::Mode::ManualReset};
    com::Ptr<CCommunicationEventsProxy> proxy;
    com::GlobalPtr<IFdtCommunicationEvents> sink; // the thread's own, but for Get
    std::mutex mutex;                             // keeps a request back while someone fetches the sink
    bool attached = false;
    sys::Thread thread;
};

CCommunicationEventsThread::CCommunicationEventsThread(CommunicationEvents& target) : m_state(std::make_unique<State>())
{
    m_state->thread = sys::Thread([state = m_state.get(), &target] { Guard([&] { state->Run(target); }); });
    try {
        Attach();
    } catch (...) {
        Stop();
        throw;
    }
}

CCommunicationEventsThread::~CCommunicationEventsThread()
{
    Stop();
}

com::Ptr<IFdtCommunicationEvents> CCommunicationEventsThread::GetEventSink() const
{
    const std::scoped_lock lock(m_state->mutex);
    return m_state->attached ? m_state->sink.Get() : nullptr;
}

void CCommunicationEventsThread::Attach()
{
    Detach();
    if (!m_state->Ask(State::Request::Attach, kStartTimeout))
        throw CBaseException(ErrorCode::CannotCreateThread);
    const std::scoped_lock lock(m_state->mutex);
    m_state->attached = true;
}

void CCommunicationEventsThread::Detach()
{
    {
        const std::scoped_lock lock(m_state->mutex);
        if (!std::exchange(m_state->attached, false))
            return;
    }
    m_state->Ask(State::Request::Detach);
}

void CCommunicationEventsThread::Stop()
{
    {
        const std::scoped_lock lock(m_state->mutex);
        m_state->attached = false;
    }
    if (m_state->thread.IsRunning())
        m_state->Ask(State::Request::Stop);
    m_state->thread.Join();
}
