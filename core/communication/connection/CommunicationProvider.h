#pragma once

#include "core/communication/connection/CommunicationEventsThread.h"
#include "core/fdt/documents/SchemaVersion.h"
#include "core/fdt/state/DTMState.h"
#include "platform/com/GlobalPtr.h"
#include "platform/com/Ptr.h"
#include "platform/idl/Fdt.h"
#include "platform/system/Mutex.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class IDTMStatus;
class IFdtInterfaceAccess;

enum class ConnectionState { Aborted, Connected, Disconnected, Connecting, Disconnecting };

// The DTM's client of the frame's communication channel. It keeps the connection, matches responses to requests, and
// moves the DTM through its online states. Safe for any thread in a COM apartment; no lock is held while the frame is
// called.
class CCommunicationProvider final : private CommunicationEvents {
public:
    // Fetching the channel for a thread costs more than the call to it. While this object lives, the requests of its
    // thread share one pointer. It belongs on the stack of the thread that exchanges, inside that thread's apartment.
    class Optimization {
    public:
        explicit Optimization(CCommunicationProvider& provider);
        ~Optimization();
        Optimization(const Optimization&) = delete;
        Optimization& operator=(const Optimization&) = delete;

    private:
        friend class CCommunicationProvider;

        CCommunicationProvider& m_provider;
        const DWORD m_thread = GetCurrentThreadId();
        unsigned m_session = 0;
        com::Ptr<IFdtCommunication> m_channel;
    };

    // Both outlive the provider.
    CCommunicationProvider(IDTMStatus& status, IFdtInterfaceAccess& frame);
    ~CCommunicationProvider();

    // Starts the events thread, when the frame has set the communication.
    void Initialize();

    // Wakes whoever waits for a response, aborts the connection and ends the events thread, or, while the channel may
    // still make a connection that it was asked for, leaves it to let that go. Afterwards the DTM is in
    // CommunicationSet and no event arrives. Pumps messages while it waits.
    void Terminate() noexcept;

    // Each sends its document and waits, without pumping, for the response document. They throw when the request is
    // not allowed or not accepted, and "No response available" after the time-out or an abort.
    std::wstring ConnectRequest(const std::wstring& protocolId, const std::wstring& document,
                                std::chrono::milliseconds timeout);
    std::wstring DisconnectRequest(const std::wstring& document, std::chrono::milliseconds timeout);
    std::wstring TransactionRequest(const std::wstring& document, std::chrono::milliseconds timeout);

    // Ends the connection and every pending request.
    void Abort(const std::wstring& document);

    // Called on the events thread, without a lock, with each response to a data exchange that came after its wait and
    // is dropped: the device has sent it all the same. Set before the first request.
    void OnLateResponse(std::function<void(const std::wstring& response)> listener)
    {
        m_onLateResponse = std::move(listener);
    }

    std::wstring GetSupportedProtocols();

    bool IsInitialized() const;
    // Whether another thread is telling the DTM of a change, which calls the frame. Terminate waits for it.
    bool IsAnnouncingElsewhere() const;
    bool IsOnline() const;
    ConnectionState GetConnectionState() const;
    std::wstring GetCommunicationReference() const;
    SchemaVersion GetParentFdtVersion() const;

    // Serialises the HART traffic of the DTM. Ownership is per thread and recursive.
    bool WaitForHARTAccess(std::chrono::milliseconds timeout) { return m_hartAccess.try_lock_for(timeout); }
    void ReleaseHARTAccess() { m_hartAccess.unlock(); }

private:
    struct PendingRequest;
    struct StateChange {
        DTMState state;
        std::wstring reason;
    };
    using Lock = std::unique_lock<sys::Mutex>;
    using Send = std::function<HRESULT(IFdtCommunication& channel, BSTR invokeId, VARIANT_BOOL* accepted)>;

    void OnAbort(const std::wstring& reference) override;
    void OnConnectResponse(const std::wstring& invokeId, const std::optional<std::wstring>& parentInformation,
                           const std::wstring& response) override;
    void OnDisconnectResponse(const std::wstring& invokeId, const std::wstring& response) override;
    void OnTransactionResponse(const std::wstring& invokeId, const std::wstring& response) override;

    using ChannelIdentity = std::shared_ptr<const com::GlobalPtr<IUnknown>>;
    // A connect request that the channel took and has not answered in time.
    struct UnansweredConnect {
        std::wstring invokeId;
        ChannelIdentity channel; // that took it
    };

    // A connect request that the channel has answered on this line.
    struct AnsweredConnect {
        std::wstring invokeId;
        std::wstring reference; // that the answer gave, or none
    };

    void LetGoOfUnheldConnection(const std::wstring& reference, const ChannelIdentity& madeOn);
    // The DTM's channel, when it is that one.
    com::Ptr<IFdtCommunication> ChannelIfStill(const ChannelIdentity& channel) const;
    std::shared_ptr<CCommunicationEventsThread> TakeLingeringThread();
    std::wstring Request(FdtFunction function, std::chrono::milliseconds timeout, const Send& send);
    void Await(const PendingRequest& request, std::chrono::milliseconds timeout);
    void Register(PendingRequest& request);
    void Withdraw(PendingRequest& request, bool taken = false); // by the channel
    bool Answer(FdtFunction function, const std::wstring& invokeId, const std::wstring& response);
    void CancelPendingRequests();

    com::Ptr<IFdtCommunication> ChannelFor(FdtFunction function);
    void MoveTo(ConnectionState state, std::wstring reason = {});
    void Announce(Lock& lock);
    void RequireInitialized() const;

    IDTMStatus& m_status;
    IFdtInterfaceAccess& m_frame;
    sys::RecursiveMutex m_hartAccess;
    std::function<void(const std::wstring&)> m_onLateResponse;

    mutable sys::Mutex m_mutex; // guards all that follows
    sys::ConditionVariable m_changed;
    std::shared_ptr<CCommunicationEventsThread> m_events; // null unless initialised
    unsigned m_session = 0;                               // counts the initialisations
    Optimization* m_optimization = nullptr;
    ConnectionState m_state = ConnectionState::Disconnected;
    std::wstring m_reference;
    SchemaVersion m_parentVersion;
    std::vector<PendingRequest*> m_pending; // each on the stack of the thread that waits for it
    std::deque<StateChange> m_stateChanges; // not yet told to the DTM
    DWORD m_announcer = 0;                  // the thread that is telling it
    ChannelIdentity m_channel;              // the line's, or none
    // After the line has been let go, while the channel may still answer a connect request
    std::shared_ptr<CCommunicationEventsThread> m_lingering;
    // The newest last. Each holds its channel: let go of them outside the lock, for that may call the channel's
    // apartment.
    std::deque<UnansweredConnect> m_unansweredConnects;
    std::deque<AnsweredConnect> m_answeredConnects; // the newest last
};
