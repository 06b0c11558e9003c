#pragma once

#include "common/DataSet.h"
#include "common/Param.h"
#include "core/devicemodel/parameters/CommonServices.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CParameterBase;
class IDTMNotification;

// Sends events to the frame's audit trail, and keeps those of the user's edits until the edits are applied.
// Any thread may use it. Whatever sends calls the frame, so the caller holds no lock then.
class CAuditService final : public IDMAudit {
public:
    struct CachedEvent {
        DataSet dataSet = DataSet::Offline;
        Param parameter{}; // none for an event that names no parameter
        std::wstring event;
        // Of a change
        const CParameterBase* changed = nullptr;
        std::wstring from = {};
        std::wstring to = {};
        std::uint64_t since = 0; // when its value was first typed, in the order of all edits
        bool returned = false;   // by a write that the device has not carried out
        // Typed over a value that the line had not given, which may be another device's, or returned by a write that
        // may have reached the device, which may hold its value: the write that carries it is a change of the device,
        // also to the value that was shown.
        bool overUnknown = false;
    };

    explicit CAuditService(IDTMNotification& frame) : m_frame(frame) {}

    void Start() { m_started = true; }
    void Stop() { m_started = false; }

    bool BeginTransaction() override;
    bool EndTransaction() override;

    // An event kept with the edits of the project.
    void LogEvent(const std::wstring& event, bool cached) override;
    void LogStandardEvent(const std::wstring& event);
    // The event for a changed value: sent at once, or kept with the edits of its data set. That of a password doesn't
    // show it.
    void LogChange(const CParameterBase& parameter, const std::wstring& from, const std::wstring& to);
    void CacheChange(DataSet dataSet, const CParameterBase& parameter, const std::wstring& from, const std::wstring& to,
                     bool overUnknown);

    // Needs an open transaction; without one the events are lost.
    void CommitCachedEvents(DataSet dataSet) { CommitEvents(TakeCachedEvents(dataSet)); }
    void CommitEvents(const std::vector<std::wstring>& events);
    void DiscardCachedEvents(DataSet dataSet) { TakeCachedEvents(dataSet); }
    // A value that the device's answer has replaced: a write that has taken its change and is not carried out no
    // longer returns it.
    void DiscardCachedEvents(DataSet dataSet, Param parameter);
    // The value that the device's answer replaced has been put back for a write that carries it.
    void ForgetReplacement(Param parameter);
    // A transfer has put the device's value over an edit of the project. The events of the edits before stay until the
    // transfer ends.
    void NoteTransferredOverEdit(Param parameter);
    void EndTransfer(bool editsReplaced) override;
    // Those of the edits of a data set so far, to go with them when they are applied; or those of some parameters
    // only, to go with the write that carries their values.
    std::vector<std::wstring> TakeCachedEvents(DataSet dataSet, const std::function<bool(Param)>& of = {});
    // Of an online value, the changes come as one, from the value before the first.
    std::vector<CachedEvent> TakeCachedChanges(DataSet dataSet, const std::function<bool(Param)>& of);
    // Those of a write that the device has not carried out: the values stay, and the next write that carries them
    // records them, from the value before. One that went out and was not confirmed may have reached the device.
    void ReturnCachedChanges(std::vector<CachedEvent> changes, bool mayHaveReached);
    // A write that waited behind one that the device has not carried out goes from the value before that one.
    void JoinReturnedChanges(std::vector<CachedEvent>& changes);
    // A new line may lead to another positioner: the online changes kept so far go from what it is not known to hold.
    void BeginNewLine();

private:
    static void Join(CachedEvent& earlier, CachedEvent&& later);
    static bool ChangesNothing(const CachedEvent& change);
    static std::wstring ChangeEvent(const CParameterBase& parameter, const std::wstring& from, const std::wstring& to);
    bool SignalTransaction(bool start, std::wstring_view failure);
    void Send(const std::wstring& event, std::wstring_view failure);
    void EnsureAuditTransactionStarted();
    void Cache(DataSet dataSet, Param parameter, const std::wstring& event);

    IDTMNotification& m_frame;
    std::atomic<bool> m_started = false;
    std::mutex m_mutex;
    // The frame's thread and the worker open transactions of their own: one may open and close its own while the
    // other's is open, which stays open until its own end.
    int m_openTransactions = 0;
    std::vector<CachedEvent> m_cachedEvents;
    std::uint64_t m_edits = 0;
    std::map<Param, std::uint64_t> m_replaced;             // by the device: when, in the order of the edits
    std::map<Param, std::uint64_t> m_transferredOverEdits; // likewise, by the transfer under way
};
