#pragma once

#include "platform/com/Ptr.h"
#include "platform/idl/Fdt.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

// What the frame's channel tells the DTM. The calls come on the events thread.
class CommunicationEvents {
public:
    virtual void OnAbort(const std::wstring& reference) = 0;
    // Only a channel of FDT 1.2.1 says which version it has.
    virtual void OnConnectResponse(const std::wstring& invokeId, const std::optional<std::wstring>& parentInformation,
                                   const std::wstring& response) = 0;
    virtual void OnDisconnectResponse(const std::wstring& invokeId, const std::wstring& response) = 0;
    virtual void OnTransactionResponse(const std::wstring& invokeId, const std::wstring& response) = 0;

protected:
    ~CommunicationEvents() = default;
};

// A thread of its own that hands on what the channel calls back, so that a response gets through while the thread
// that asked is blocked. The channel's call leaves the event there and returns at once.
class CCommunicationEventsThread {
public:
    static constexpr std::chrono::milliseconds kStartTimeout{10'000};

    // Throws when the thread cannot take events, or isn't ready to within the time. The calling thread is to take calls
    // into its apartment for as long as the events thread lives, as the frame's does: a channel that can't call the
    // sink itself, as another process can't, calls it there.
    explicit CCommunicationEventsThread(CommunicationEvents& target,
                                        std::chrono::milliseconds startTimeout = kStartTimeout);
    ~CCommunicationEventsThread();

    // The object to pass with a connect request, for the caller's apartment; null once the thread has stopped.
    com::Ptr<IFdtCommunicationEvents> GetEventSink() const;

    // Detaches the target and joins the thread, pumping messages meanwhile.
    void Stop();

private:
    void TellToStop();

    struct State;
    std::shared_ptr<State> m_state; // and the thread's, as long as it runs
};
