#pragma once

#include "platform/com/Ptr.h"
#include "platform/idl/Fdt.h"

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

// An apartment of its own for the object that the channel calls back, so that a response gets through while the
// thread that asked is blocked. It serves one connection after another: each gets an object of its own, and the
// thread lives on between them, since every apartment that was ever called into costs the process for good.
// Attach, Detach and Stop are called by one thread at a time; they pump messages while the thread carries them out.
class CCommunicationEventsThread {
public:
    // Starts the thread and attaches it. Throws when the thread cannot take events.
    explicit CCommunicationEventsThread(CommunicationEvents& target);
    ~CCommunicationEventsThread();

    // The object to pass with a connect request, for the caller's apartment; null while detached.
    com::Ptr<IFdtCommunicationEvents> GetEventSink() const;

    // A new object for the next connection. Throws when the thread doesn't make it in time.
    void Attach();
    // The current object lets no event through any more, and leaves the global interface table.
    void Detach();
    // Detaches and joins the thread.
    void Stop();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
