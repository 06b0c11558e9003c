#include "core/communication/connection/CommunicationProvider.h"

#include "common/Conversions.h"
#include "common/StringUtilities.h"
#include "core/communication/connection/HartDocuments.h"
#include "core/fdt/services/IDTMStatus.h"
#include "core/fdt/services/IFdtInterfaceAccess.h"
#include "core/infrastructure/Guard.h"
#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/system/Wait.h"

#include <algorithm>
#include <utility>

namespace {

constexpr ErrorCode kAlreadyConnected{0x962};

// The details of "No response available".
constexpr std::wstring_view kTimedOut = L"0";
constexpr std::wstring_view kAborted = L"3";

constexpr std::chrono::milliseconds kAnnouncementCheckPeriod{5};

// A channel that never answers its connect requests makes the DTM remember no more of them than this.
constexpr std::size_t kUnansweredConnectsKept = 8;
// A connect request is answered once; a channel that answers again does so soon after, on the same line.
constexpr std::size_t kAnsweredConnectsKept = 4;

DTMState DtmStateFor(ConnectionState state)
{
    switch (state) {
    case ConnectionState::Connecting:
        return DTMState::GoingOnline;
    case ConnectionState::Connected:
        return DTMState::Online;
    case ConnectionState::Disconnecting:
        return DTMState::GoingOffline;
    default:
        return DTMState::CommunicationSet;
    }
}

void CheckChannelCall(HRESULT result)
{
    if (FAILED(result))
        throw CBaseException(ErrorCode::ComException, CConversions::to_string(result));
}

} // namespace

struct CCommunicationProvider::PendingRequest {
    enum class Outcome { None, Answered, Aborted };

    FdtFunction function;
    std::wstring invokeId;
    Outcome outcome = Outcome::None;
    std::wstring response = {};
    ChannelIdentity channel = {}; // the line's as it was sent; the end of the line may come before its answer
};

CCommunicationProvider::Optimization::Optimization(CCommunicationProvider& provider) : m_provider(provider)
{
    const std::scoped_lock lock(m_provider.m_mutex);
    m_provider.m_optimization = this;
}

CCommunicationProvider::Optimization::~Optimization()
{
    const std::scoped_lock lock(m_provider.m_mutex);
    if (m_provider.m_optimization == this)
        m_provider.m_optimization = nullptr;
}

CCommunicationProvider::CCommunicationProvider(IDTMStatus& status, IFdtInterfaceAccess& frame)
    : m_status(status), m_frame(frame)
{}

CCommunicationProvider::~CCommunicationProvider()
{
    Terminate();
    Lock lock(m_mutex);
    const std::shared_ptr<CCommunicationEventsThread> events = std::move(m_lingering);
    lock.unlock();
    if (events)
        events->Stop();
}

void CCommunicationProvider::Initialize()
{
    // Registered here, on the frame's thread, where the channel was handed over.
    ChannelIdentity channel;
    if (const com::Ptr<IFdtCommunication> given = m_frame.GetFdtCommunication())
        channel = std::make_shared<const com::GlobalPtr<IUnknown>>(given.Query<IUnknown>());

    // Started, and if it is one too many stopped, outside the lock; so is the last line's channel let go.
    std::shared_ptr<CCommunicationEventsThread> events;
    if (!IsInitialized()) {
        events = TakeLingeringThread();
        if (!events)
            events = std::make_shared<CCommunicationEventsThread>(static_cast<CommunicationEvents&>(*this));
    }

    const std::scoped_lock lock(m_mutex);
    std::swap(m_channel, channel);
    if (!m_events)
        m_events = std::move(events);
    ++m_session;
}

// The thread that has stayed for a connect request of the last line hears the channel that was asked, through the sink
// that went with the request: it goes on for the new line only on that channel. On another one it would hand the new
// line what the old channel sends, and the old channel is the frame's again.
std::shared_ptr<CCommunicationEventsThread> CCommunicationProvider::TakeLingeringThread()
{
    Lock lock(m_mutex);
    std::shared_ptr<CCommunicationEventsThread> events = std::move(m_lingering);
    std::vector<ChannelIdentity> asked;
    for (const UnansweredConnect& connect : m_unansweredConnects)
        asked.push_back(connect.channel);
    lock.unlock();
    if (!events ||
        std::ranges::any_of(asked, [&](const ChannelIdentity& channel) { return ChannelIfStill(channel) != nullptr; }))
        return events;

    lock.lock();
    const std::deque<UnansweredConnect> forgotten = std::exchange(m_unansweredConnects, {});
    lock.unlock();
    events->Stop();
    return nullptr;
}

void CCommunicationProvider::Terminate() noexcept
{
    Lock lock(m_mutex);
    const std::shared_ptr<CCommunicationEventsThread> events = std::move(m_events);
    if (!events)
        return;
    const std::wstring reference = m_reference;
    // The channel may still make a connection that it was asked for and has not answered: the thread stays to hear of
    // it and let it go, until a line on another channel or the end of the provider.
    const bool mayStillConnect =
        !m_unansweredConnects.empty() || std::ranges::any_of(m_pending, [](const auto* request) {
            return request->function == FdtFunction::ConnectRequest;
        });
    CancelPendingRequests();
    MoveTo(ConnectionState::Disconnected);
    if (mayStillConnect)
        m_lingering = events;
    m_answeredConnects.clear();
    ChannelIdentity line = std::move(m_channel);
    lock.unlock();

    // The connection is the line's, at the line's channel. The frame may have set another one already, where the end of
    // a line that could not be finished at once is finished as the next begins: the abort must not reach that one.
    Guard([&] {
        if (const auto channel = reference.empty() ? nullptr : ChannelIfStill(line))
            channel->Abort(com::Bstr(CHartXMLBuilder::Abort(reference)));
    });
    line.reset(); // outside the lock: revoking it may call the channel's apartment
    if (!mayStillConnect)
        events->Stop();

    lock.lock();
    Announce(lock);

    // A requesting thread may be passing the last change on, and be in a call to this apartment for it.
    while (m_announcer != 0 && m_announcer != GetCurrentThreadId()) {
        lock.unlock();
        sys::MessagePumpingSleep(kAnnouncementCheckPeriod);
        lock.lock();
    }
}

std::wstring CCommunicationProvider::ConnectRequest(const std::wstring& protocolId, const std::wstring& document,
                                                    std::chrono::milliseconds timeout)
{
    return Request(
        FdtFunction::ConnectRequest, timeout, [&](IFdtCommunication& channel, BSTR id, VARIANT_BOOL* accepted) {
            Lock lock(m_mutex);
            const auto events = m_events;
            lock.unlock();

            const com::Ptr<IFdtCommunicationEvents> sink = events ? events->GetEventSink() : nullptr;
            if (!sink)
                throw CBaseException(ErrorCode::NotInitialized);
            return channel.ConnectRequest(sink.Get(), id, com::Bstr(protocolId), com::Bstr(document), accepted);
        });
}

std::wstring CCommunicationProvider::DisconnectRequest(const std::wstring& document, std::chrono::milliseconds timeout)
{
    return Request(FdtFunction::DisconnectRequest, timeout,
                   [&](IFdtCommunication& channel, BSTR id, VARIANT_BOOL* accepted) {
                       return channel.DisconnectRequest(id, com::Bstr(document), accepted);
                   });
}

std::wstring CCommunicationProvider::TransactionRequest(const std::wstring& document, std::chrono::milliseconds timeout)
{
    return Request(FdtFunction::TransactionRequest, timeout,
                   [&](IFdtCommunication& channel, BSTR id, VARIANT_BOOL* accepted) {
                       return channel.TransactionRequest(id, com::Bstr(document), accepted);
                   });
}

void CCommunicationProvider::Abort(const std::wstring& document)
{
    const auto channel = ChannelFor(FdtFunction::Abort);
    const com::Bstr text(document);

    Lock lock(m_mutex);
    CancelPendingRequests();
    MoveTo(ConnectionState::Disconnected);
    lock.unlock();

    channel->Abort(text);

    lock.lock();
    Announce(lock);
}

std::wstring CCommunicationProvider::GetSupportedProtocols()
{
    com::Bstr protocols;
    CheckChannelCall(ChannelFor(FdtFunction::GetSupportedProtocols)->GetSupportedProtocols(protocols.Put()));
    return protocols.Text();
}

bool CCommunicationProvider::IsInitialized() const
{
    const std::scoped_lock lock(m_mutex);
    return m_events != nullptr;
}

bool CCommunicationProvider::IsAnnouncingElsewhere() const
{
    const std::scoped_lock lock(m_mutex);
    return m_announcer != 0 && m_announcer != GetCurrentThreadId();
}

bool CCommunicationProvider::IsOnline() const
{
    return GetConnectionState() == ConnectionState::Connected;
}

ConnectionState CCommunicationProvider::GetConnectionState() const
{
    const std::scoped_lock lock(m_mutex);
    return m_state;
}

std::wstring CCommunicationProvider::GetCommunicationReference() const
{
    const std::scoped_lock lock(m_mutex);
    return m_reference;
}

SchemaVersion CCommunicationProvider::GetParentFdtVersion() const
{
    const std::scoped_lock lock(m_mutex);
    return m_parentVersion;
}

void CCommunicationProvider::OnAbort(const std::wstring& reference)
{
    std::wstring reason = CHartXMLBuilder::AbortError(m_status.GetTag());

    Lock lock(m_mutex);
    if (!m_events || !IsSameUuid(reference, m_reference))
        return;
    MoveTo(ConnectionState::Aborted, std::move(reason));
    CancelPendingRequests();
    Announce(lock);
}

void CCommunicationProvider::OnConnectResponse(const std::wstring& invokeId,
                                               const std::optional<std::wstring>& parentInformation,
                                               const std::wstring& response)
{
    const SchemaVersion version =
        parentInformation ? CHartXMLExtractor::ExtractParentVersion(*parentInformation) : SchemaVersion{};
    std::wstring reference = CHartXMLExtractor::ExtractCommunicationReference(response);

    Lock lock(m_mutex);
    if (!Answer(FdtFunction::ConnectRequest, invokeId, response)) {
        // No request waits for it, but it may still name a connection that the channel has made for the DTM: after the
        // request's wait, or as a second one with which it answered the request again. Nobody else would ever close
        // it. An answer to a request that the DTM has not sent, or that names the connection that the request took,
        // is dropped.
        const auto ofTheRequest = [&](const auto& connect) { return IsSameUuid(connect.invokeId, invokeId); };
        bool ours = false;
        ChannelIdentity madeOn; // let go of outside the lock
        if (const auto late = std::ranges::find_if(m_unansweredConnects, ofTheRequest);
            late != m_unansweredConnects.end()) {
            ours = true;
            madeOn = std::move(late->channel);
            m_unansweredConnects.erase(late);
        } else if (const auto again = std::ranges::find_if(m_answeredConnects, ofTheRequest);
                   again != m_answeredConnects.end()) {
            ours = !IsSameUuid(reference, again->reference);
            madeOn = m_channel;
        }
        const bool unheld = ours && !reference.empty() && !IsSameUuid(reference, m_reference);
        lock.unlock();
        if (unheld)
            LetGoOfUnheldConnection(reference, madeOn);
        return;
    }
    m_answeredConnects.push_back({invokeId, reference});
    if (m_answeredConnects.size() > kAnsweredConnectsKept)
        m_answeredConnects.pop_front();
    m_parentVersion = version;
    m_reference = std::move(reference);
    MoveTo(m_reference.empty() ? ConnectionState::Disconnected : ConnectionState::Connected);
    Announce(lock);
}

// The channel has connected after the request's wait, or once more: no request holds that connection, and nobody else
// would ever close it. The line itself is as the DTM left it, and may have been let go since the wait, or set again:
// the connection is let go at the channel that made it, while that is the DTM's. One that the frame has taken back is
// the frame's again, and another channel knows nothing of the connection.
void CCommunicationProvider::LetGoOfUnheldConnection(const std::wstring& reference, const ChannelIdentity& madeOn)
{
    Guard(
        [&] {
            const com::Ptr<IFdtCommunication> channel = ChannelIfStill(madeOn);
            if (!channel)
                return;
            m_status.VerifyCondition(FdtFunction::Abort);
            channel->Abort(com::Bstr(CHartXMLBuilder::Abort(reference)));
        },
        m_status.GetTag());
}

// For the calling apartment.
com::Ptr<IFdtCommunication> CCommunicationProvider::ChannelIfStill(const ChannelIdentity& channel) const
{
    com::Ptr<IFdtCommunication> now = m_frame.GetFdtCommunication();
    const com::Ptr<IUnknown> then = channel ? channel->Get() : nullptr;
    if (!now || !then || now.Query<IUnknown>() != then.Query<IUnknown>())
        return nullptr;
    return now;
}

void CCommunicationProvider::OnDisconnectResponse(const std::wstring& invokeId, const std::wstring& response)
{
    const bool failed = CHartXMLExtractor::HasCommunicationError(response);

    Lock lock(m_mutex);
    if (!Answer(FdtFunction::DisconnectRequest, invokeId, response))
        return;
    MoveTo(failed ? ConnectionState::Connected : ConnectionState::Disconnected);
    Announce(lock);
}

void CCommunicationProvider::OnTransactionResponse(const std::wstring& invokeId, const std::wstring& response)
{
    Lock lock(m_mutex);
    const bool awaited = Answer(FdtFunction::TransactionRequest, invokeId, response);
    const bool onTheLine = m_events != nullptr;
    lock.unlock();
    m_changed.notify_all();
    if (!awaited && onTheLine && m_onLateResponse)
        m_onLateResponse(response);
}

std::wstring CCommunicationProvider::Request(FdtFunction function, std::chrono::milliseconds timeout, const Send& send)
{
    const auto channel = ChannelFor(function);
    PendingRequest request{function, CStringUtilities::ToLower(com::NewUuid())};

    // Pending before it is sent, because the channel may answer before its call returns.
    Register(request);
    try {
        VARIANT_BOOL accepted = VARIANT_FALSE;
        CheckChannelCall(send(*channel, com::Bstr(request.invokeId), &accepted));
        if (accepted != VARIANT_TRUE)
            throw CBaseException(ErrorCode::RequestDenied);
        Await(request, timeout);
    } catch (...) {
        Withdraw(request);
        throw;
    }
    Withdraw(request, true);

    if (request.outcome == PendingRequest::Outcome::Answered)
        return std::move(request.response);
    throw CBaseException(ErrorCode::NoResponse,
                         request.outcome == PendingRequest::Outcome::None ? kTimedOut : kAborted);
}

void CCommunicationProvider::Register(PendingRequest& request)
{
    Lock lock(m_mutex);
    RequireInitialized();
    const bool connects = request.function == FdtFunction::ConnectRequest;
    if (connects != m_reference.empty())
        throw CBaseException(connects ? kAlreadyConnected : ErrorCode::InvalidCommunicationReference);

    if (request.function != FdtFunction::TransactionRequest)
        MoveTo(connects ? ConnectionState::Connecting : ConnectionState::Disconnecting);
    request.channel = m_channel;
    m_pending.push_back(&request);
    Announce(lock);
}

// Also waits until the DTM knows of the state change that the outcome brought, so that the views hear of it first.
void CCommunicationProvider::Await(const PendingRequest& request, std::chrono::milliseconds timeout)
{
    Lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] {
        return request.outcome != PendingRequest::Outcome::None && m_stateChanges.empty() && m_announcer == 0;
    });
}

// From here on a response to the request is dropped. Without one, the connection is what it was before; but a channel
// that has taken a connect request may still make the connection.
void CCommunicationProvider::Withdraw(PendingRequest& request, bool taken)
{
    std::optional<UnansweredConnect> forgotten; // let go of outside the lock
    Lock lock(m_mutex);
    std::erase(m_pending, &request);
    if (taken && request.function == FdtFunction::ConnectRequest &&
        request.outcome != PendingRequest::Outcome::Answered) {
        m_unansweredConnects.push_back({request.invokeId, std::move(request.channel)});
        if (m_unansweredConnects.size() > kUnansweredConnectsKept) {
            forgotten = std::move(m_unansweredConnects.front());
            m_unansweredConnects.pop_front();
        }
    }
    if (request.outcome != PendingRequest::Outcome::None || request.function == FdtFunction::TransactionRequest)
        return;
    MoveTo(request.function == FdtFunction::ConnectRequest ? ConnectionState::Disconnected
                                                           : ConnectionState::Connected);
    Announce(lock);
}

com::Ptr<IFdtCommunication> CCommunicationProvider::ChannelFor(FdtFunction function)
{
    Lock lock(m_mutex);
    RequireInitialized();
    const unsigned session = m_session;
    Optimization* cache = m_optimization && m_optimization->m_thread == GetCurrentThreadId() ? m_optimization : nullptr;
    lock.unlock();

    m_status.VerifyCondition(function);
    if (cache && cache->m_session == session)
        return cache->m_channel;

    com::Ptr<IFdtCommunication> channel = m_frame.GetFdtCommunication();
    if (!channel)
        throw CBaseException(ErrorCode::InvalidCommunicationPointer);
    if (cache) {
        cache->m_channel = channel;
        cache->m_session = session;
    }
    return channel;
}

// What follows needs the lock.

void CCommunicationProvider::RequireInitialized() const
{
    if (!m_events)
        throw CBaseException(ErrorCode::NotInitialized);
}

bool CCommunicationProvider::Answer(FdtFunction function, const std::wstring& invokeId, const std::wstring& response)
{
    for (PendingRequest* request : m_pending) {
        if (request->function == function && request->outcome == PendingRequest::Outcome::None &&
            IsSameUuid(request->invokeId, invokeId)) {
            request->response = response;
            request->outcome = PendingRequest::Outcome::Answered;
            return true;
        }
    }
    return false;
}

void CCommunicationProvider::CancelPendingRequests()
{
    for (PendingRequest* request : m_pending) {
        if (request->outcome == PendingRequest::Outcome::None)
            request->outcome = PendingRequest::Outcome::Aborted;
    }
    m_changed.notify_all();
}

void CCommunicationProvider::MoveTo(ConnectionState state, std::wstring reason)
{
    const DTMState dtmState = DtmStateFor(state);
    if (dtmState != DtmStateFor(m_state))
        m_stateChanges.push_back({dtmState, std::move(reason)});
    if (dtmState == DTMState::CommunicationSet)
        m_reference.clear();
    m_state = state;
}

// Setting the DTM's state calls the frame, so it happens outside the lock; one thread at a time does it for all, which
// keeps the changes in their order.
void CCommunicationProvider::Announce(Lock& lock)
{
    if (m_announcer != 0 || m_stateChanges.empty())
        return;

    m_announcer = GetCurrentThreadId();
    while (!m_stateChanges.empty()) {
        const StateChange change = std::move(m_stateChanges.front());
        m_stateChanges.pop_front();
        lock.unlock();
        Guard([&] { m_status.SetState(change.state, false, change.reason); });
        lock.lock();
    }
    m_announcer = 0;
    m_changed.notify_all();
}
