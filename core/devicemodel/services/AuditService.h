#pragma once

#include "core/devicemodel/parameters/CommonServices.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class CParameterBase;
class IDTMNotification;

// Sends events to the frame's audit trail, and keeps those of the user's edits until the edits are applied.
// Any thread may use it. Whatever sends calls the frame, so the caller holds no lock then.
class CAuditService final : public IDMAudit {
public:
    explicit CAuditService(IDTMNotification& frame) : m_frame(frame) {}

    void Start() { m_started = true; }
    void Stop() { m_started = false; }

    bool BeginTransaction() override;
    bool EndTransaction() override;

    void LogEvent(const std::wstring& event, bool cached) override;
    void LogStandardEvent(const std::wstring& event);
    // The event for a changed value. That of a password doesn't show it.
    void LogChange(const CParameterBase& parameter, const std::wstring& from, const std::wstring& to, bool cached);

    // Needs an open transaction; without one the events are lost.
    void CommitCachedEvents() { CommitEvents(TakeCachedEvents()); }
    void CommitEvents(const std::vector<std::wstring>& events);
    void DiscardCachedEvents() { TakeCachedEvents(); }
    // Those of the edits so far, to go with them when they are applied.
    std::vector<std::wstring> TakeCachedEvents();

private:
    bool SignalTransaction(bool start, std::wstring_view failure);
    void Send(const std::wstring& event, std::wstring_view failure);
    void EnsureAuditTransactionStarted() const;

    IDTMNotification& m_frame;
    std::atomic<bool> m_started = false;
    std::atomic<bool> m_transactionOpen = false;
    std::mutex m_mutex;
    std::vector<std::wstring> m_cachedEvents;
};
