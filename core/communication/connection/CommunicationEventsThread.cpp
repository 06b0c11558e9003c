#include "core/communication/connection/CommunicationEventsThread.h"

#include "core/infrastructure/Guard.h"
#include "platform/com/Apartment.h"
#include "platform/com/Bstr.h"
#include "platform/com/FreeThreaded.h"
#include "platform/com/GlobalPtr.h"
#include "platform/com/ModuleLock.h"
#include "platform/com/Object.h"
#include "platform/system/Event.h"
#include "platform/system/Thread.h"
#include "platform/system/Wait.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

using Delivery = std::function<void(CommunicationEvents&)>;

// The events that have come and are not handed on yet. The channel's object shares it, and may outlive the thread.
struct Mailbox {
    std::mutex mutex; // of the deliveries and `closed`
    std::deque<Delivery> deliveries;
    bool closed = false;
    sys::Event arrived;

    void Post(Delivery delivery)
    {
        bool wasEmpty = false;
        {
            const std::scoped_lock lock(mutex);
            if (closed)
                return;
            wasEmpty = deliveries.empty();
            deliveries.push_back(std::move(delivery));
        }
        if (wasEmpty) // else the thread takes it after the others, as with a worker queue
            arrived.Set();
    }

    // Null once closed.
    std::optional<Delivery> Take()
    {
        const std::scoped_lock lock(mutex);
        if (closed || deliveries.empty())
            return std::nullopt;
        Delivery delivery = std::move(deliveries.front());
        deliveries.pop_front();
        return delivery;
    }

    void Close()
    {
        const std::scoped_lock lock(mutex);
        closed = true;
        deliveries.clear();
    }
};

// Takes the channel's events on whichever thread they come, and leaves them for the events thread. The channel is never
// told of a failure.
template <class Base>
class CCommunicationEventsSink : public Base {
public:
    template <class... BaseArguments>
    explicit CCommunicationEventsSink(std::shared_ptr<Mailbox> mailbox, BaseArguments&&... base)
        : Base(std::forward<BaseArguments>(base)...), m_mailbox(std::move(mailbox))
    {}

    STDMETHODIMP OnAbort(BSTR reference) override
    {
        return Post([&] {
            return [reference = com::Text(reference)](CommunicationEvents& target) { target.OnAbort(reference); };
        });
    }

    STDMETHODIMP OnConnectResponse(BSTR invokeId, BSTR response) override
    {
        return Post([&] {
            return [invokeId = com::Text(invokeId), response = com::Text(response)](CommunicationEvents& target) {
                target.OnConnectResponse(invokeId, {}, response);
            };
        });
    }

    STDMETHODIMP OnConnectResponse2(BSTR invokeId, BSTR parentInformation, BSTR response) override
    {
        return Post([&] {
            return [invokeId = com::Text(invokeId), parentInformation = com::Text(parentInformation),
                    response = com::Text(response)](CommunicationEvents& target) {
                target.OnConnectResponse(invokeId, parentInformation, response);
            };
        });
    }

    STDMETHODIMP OnDisconnectResponse(BSTR invokeId, BSTR response) override
    {
        return Post([&] {
            return [invokeId = com::Text(invokeId), response = com::Text(response)](CommunicationEvents& target) {
                target.OnDisconnectResponse(invokeId, response);
            };
        });
    }

    STDMETHODIMP OnTransactionResponse(BSTR invokeId, BSTR response) override
    {
        return Post([&] {
            return [invokeId = com::Text(invokeId), response = com::Text(response)](CommunicationEvents& target) {
                target.OnTransactionResponse(invokeId, response);
            };
        });
    }

private:
    // The event is copied while the call lasts, and handed on after it.
    HRESULT Post(const auto& makeDelivery)
    {
        Guard([&] { m_mailbox->Post(makeDelivery()); });
        return S_OK;
    }

    const std::shared_ptr<Mailbox> m_mailbox;
};

// For a channel in another process.
using RemoteSink = CCommunicationEventsSink<com::Object<IFdtCommunicationEvents, IFdtCommunicationEvents2>>;
// A channel of this process calls it on its own thread, which only leaves the event in the mailbox: a call into another
// apartment would cost the channel a hand-off to a thread of that apartment and back, and each answer a wait.
using Sink = CCommunicationEventsSink<com::FreeThreaded<IFdtCommunicationEvents, IFdtCommunicationEvents2>>;

} // namespace

struct CCommunicationEventsThread::State {
    void Run(CommunicationEvents& target)
    {
        // The process's multithreaded apartment stays the same from one DTM to the next. A single-threaded one for each
        // would be an apartment more, and some COM runtimes serve only so many in one process for as long as it lives.
        com::KeepMultithreadedApartment();
        const com::Apartment apartment(com::Apartment::Kind::Multithreaded);
        ready.Set();

        while (sys::MessagePumpingWaitAny({stop.Get(), mailbox->arrived.Get()}) == 1) {
            while (const std::optional<Delivery> delivery = mailbox->Take())
                Guard([&] { (*delivery)(target); });
        }
        mailbox->Close();
        sink = {};
    }

    // The thread shares the state with its owner, and a thread that starts too late may be the last to hold it.
    const com::ModuleLock moduleLock;
    const std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
    sys::Event ready;
    sys::Event stop;
    com::GlobalPtr<IFdtCommunicationEvents> sink; // the owner's until `stop`, the thread's after it
    std::mutex mutex;                             // keeps `stop` back while someone fetches the sink
    bool stopped = false;
    sys::Thread thread;
};

CCommunicationEventsThread::CCommunicationEventsThread(CommunicationEvents& target,
                                                       std::chrono::milliseconds startTimeout)
    : m_state(std::make_shared<State>())
{
    m_state->thread = sys::Thread([state = m_state, &target] { Guard([&] { state->Run(target); }); });
    if (sys::WaitAny({m_state->ready.Get(), m_state->thread.Get()}, startTimeout) != 0) {
        // A thread that is not ready in time is told to stop, and not awaited: it may never get to run while this one
        // waits. Nobody has had its sink, so when it does run it ends without calling the target.
        TellToStop();
        throw CBaseException(ErrorCode::CannotCreateThread);
    }
    // The sink's stand-in for other processes is an object of this apartment, the frame's, where the frame's channel
    // usually lives: a channel that is handed it there gets the object itself, and calls it directly.
    const auto standIn = com::Make<RemoteSink>(m_state->mailbox).As<IUnknown>();
    m_state->sink = com::GlobalPtr<IFdtCommunicationEvents>(com::Make<Sink>(m_state->mailbox, standIn));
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
    TellToStop();
    m_state->thread.Join();
}

void CCommunicationEventsThread::TellToStop()
{
    {
        const std::scoped_lock lock(m_state->mutex);
        m_state->stopped = true;
    }
    m_state->stop.Set();
}
