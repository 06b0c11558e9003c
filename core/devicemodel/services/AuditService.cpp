/*
 * Passes audit events to the frame, or caches them until the edits they describe are applied. A
 * cached change is taken by the write or commit that carries its value; if the write fails, the
 * change can be returned and later joined with newer ones, so that one event spans from the first
 * old value to the last new one. The counter m_edits numbers edits and device answers in one
 * sequence, which decides what is older. One mutex guards the cache, the counter, the marks and
 * the transaction count, and it is released before the frame is called. Sending needs a started
 * service and an open transaction.
 */
#include "core/devicemodel/services/AuditService.h"

#include "core/devicemodel/parameters/ParameterBase.h"
#include "core/devicemodel/services/ServiceSupport.h"
#include "core/fdt/services/AuditTrailEvent.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/infrastructure/LanguageSupport.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::wstring_view kEventFailure = L"Fail to log audit event.";

// A password parameter must be listed here, or its values appear in plain text in the events.
bool IsPassword(Param id)
{
    constexpr Param kPasswords[] = {Param::WriteProtectPassword, Param::ResetPassword, Param::AdvancedMenuPassword,
                                    Param::ExpertMenuPassword};
    return std::ranges::find(kPasswords, id) != std::end(kPasswords);
}

} // namespace

bool CAuditService::BeginTransaction()
{
    return SignalTransaction(true, L"Fail to start audit transaction.");
}

bool CAuditService::EndTransaction()
{
    return SignalTransaction(false, L"Fail to stop audit transaction.");
}

void CAuditService::LogEvent(const std::wstring& event, bool cached)
{
    if (!cached)
        return Send(event, kEventFailure);
    // Without a changed parameter the event is never joined with others, dropped as changing
    // nothing, or removed by EndTransfer.
    Cache(DataSet::Offline, Param{}, event);
}

void CAuditService::LogStandardEvent(const std::wstring& event)
{
    Send(event, L"Fail to log standard audit event.");
}

std::wstring CAuditService::ChangeEvent(const CParameterBase& parameter, const std::wstring& from,
                                        const std::wstring& to)
{
    // Masks the event text only. The cached change keeps the real values, since ChangesNothing has
    // to compare them.
    const auto shown = [&](const std::wstring& value) { return IsPassword(parameter.GetID()) ? L"****" : value; };
    return CAuditTrailEvent::VariableEvent(std::wstring(parameter.GetName()), shown(from), shown(to)).GetXML();
}

void CAuditService::LogChange(const CParameterBase& parameter, const std::wstring& from, const std::wstring& to)
{
    Attempt(kEventFailure, [&] { Send(ChangeEvent(parameter, from, to), kEventFailure); });
}

// A write carries only the last of several online edits of a value: its one event goes from the value before the first.
// The change that a refused write has returned stays apart: a write queued behind that one carries the edits between.
void CAuditService::CacheChange(DataSet dataSet, const CParameterBase& parameter, const std::wstring& from,
                                const std::wstring& to, bool overUnknown)
{
    // Online, 5 to 7 followed by 7 to 9 becomes one change from 5 to 9 that keeps the number of
    // the first edit. A further edit back to 5 removes the entry altogether, unless it is over an
    // unknown value. Offline edits are each kept on their own.
    Attempt(kEventFailure, [&] {
        const std::scoped_lock lock(m_mutex);
        // The address of the parameter is kept and used again whenever the event is rebuilt, so
        // the parameter must outlive its cached change.
        CachedEvent change{dataSet, parameter.GetID(), {}, &parameter, from, to, ++m_edits, false, overUnknown};
        const auto earlier = std::ranges::find_if(m_cachedEvents, [&](const CachedEvent& cached) {
            return dataSet == DataSet::Online && cached.changed && !cached.returned && cached.dataSet == dataSet &&
                   cached.parameter == change.parameter;
        });
        if (earlier != m_cachedEvents.end()) {
            CachedEvent first = std::move(*earlier);
            m_cachedEvents.erase(earlier);
            Join(first, std::move(change));
            change = std::move(first);
        }
        // An edit of the project is recorded as it was typed, also one that leaves the value as it was.
        if (dataSet != DataSet::Online || !ChangesNothing(change)) {
            change.event = ChangeEvent(parameter, change.from, change.to);
            m_cachedEvents.push_back(std::move(change));
        }
    });
}

// The earlier change keeps its old value and its number, and overUnknown sticks once either side
// has it. Both must be changes of the same parameter. When the result changes nothing, the event
// text is left stale, as the callers drop such a change.
void CAuditService::Join(CachedEvent& earlier, CachedEvent&& later)
{
    earlier.to = std::move(later.to);
    earlier.returned = false;
    earlier.overUnknown = earlier.overUnknown || later.overUnknown;
    if (!ChangesNothing(earlier))
        earlier.event = ChangeEvent(*earlier.changed, earlier.from, earlier.to);
}

// An online edit that ends where it began, over a value that the line had given or a view had chosen, leaves nothing
// for a write to record.
bool CAuditService::ChangesNothing(const CachedEvent& change)
{
    return change.changed && change.from == change.to && !change.overUnknown;
}

void CAuditService::Cache(DataSet dataSet, Param parameter, const std::wstring& event)
{
    const std::scoped_lock lock(m_mutex);
    m_cachedEvents.push_back({dataSet, parameter, event});
}

void CAuditService::CommitEvents(const std::vector<std::wstring>& events)
{
    constexpr std::wstring_view kFailure =
        L"Fail to commit cached audit trail event: service not started yet. They are discarded.";
    if (!m_started)
        return CDeviceModelLogger::LogError(kFailure);
    // One check covers the whole batch: without an open transaction it throws before the first
    // event goes out. CommitCachedEvents has emptied the cache by then, so nothing is left there
    // for another try.
    Attempt(kFailure, [&] {
        EnsureAuditTransactionStarted();
        for (const std::wstring& event : events)
            m_frame.SignalAuditTrailEvent(event);
    });
}

bool CAuditService::SignalTransaction(bool start, std::wstring_view failure)
{
    bool accepted = false;
    if (m_started)
        Attempt(failure, [&] { accepted = m_frame.SignalAuditTrailTransaction(start); });
    // Only what the frame has accepted is counted. After two begins and one end, one transaction
    // is still open; an end too many stays at 0, so the next begin counts as 1.
    if (accepted) {
        const std::scoped_lock lock(m_mutex);
        m_openTransactions = start ? m_openTransactions + 1 : std::max(m_openTransactions - 1, 0);
    }
    return accepted;
}

void CAuditService::Send(const std::wstring& event, std::wstring_view failure)
{
    if (!m_started)
        return CDeviceModelLogger::LogError(L"Fail to log audit trail event: service not started yet.", event);
    Attempt(failure, [&] {
        EnsureAuditTransactionStarted();
        m_frame.SignalAuditTrailEvent(event);
    });
}

// Takes m_mutex itself, which is not recursive, so the caller must not hold it. The count tells
// that some transaction is open, not whose.
void CAuditService::EnsureAuditTransactionStarted()
{
    const std::scoped_lock lock(m_mutex);
    if (m_openTransactions == 0)
        throw CBaseException(ErrorCode::NotSpecified, LanguageText(L"AUDIT_TRAIL_NOT_STARTED"));
}

std::vector<std::wstring> CAuditService::TakeCachedEvents(DataSet dataSet, const std::function<bool(Param)>& of)
{
    std::vector<std::wstring> taken;
    for (CachedEvent& cached : TakeCachedChanges(dataSet, of))
        taken.push_back(std::move(cached.event));
    return taken;
}

// Each match is moved out and then erased from the cache; an empty filter takes the whole data
// set. The filter runs under the lock, so it must not call back into this service.
std::vector<CAuditService::CachedEvent> CAuditService::TakeCachedChanges(DataSet dataSet,
                                                                         const std::function<bool(Param)>& of)
{
    std::vector<CachedEvent> taken;
    const std::scoped_lock lock(m_mutex);
    std::erase_if(m_cachedEvents, [&](CachedEvent& cached) {
        if (cached.dataSet != dataSet || (of && !of(cached.parameter)))
            return false;
        const auto earlier = std::ranges::find_if(taken, [&](const CachedEvent& change) {
            return dataSet == DataSet::Online && change.changed && cached.changed &&
                   change.parameter == cached.parameter;
        });
        if (earlier == taken.end()) {
            // The cache is not sorted by age, as returned changes are appended behind newer edits.
            // With 7 to 9 (edit 2) already taken, a returned 5 to 7 (edit 1) must come first in
            // the join, which gives 5 to 9.
            taken.push_back(std::move(cached));
        } else if (earlier->since < cached.since) {
            Join(*earlier, std::move(cached));
        } else {
            Join(cached, std::move(*earlier));
            *earlier = std::move(cached);
        }
        return true;
    });
    // Tested only after all joins, because a change that ends where it began may still be extended
    // by a later one.
    std::erase_if(taken,
                  [&](const CachedEvent& change) { return dataSet == DataSet::Online && ChangesNothing(change); });
    return taken;
}

void CAuditService::DiscardCachedEvents(DataSet dataSet, Param parameter)
{
    // Takes the lock itself, so it has to finish before the lock below is acquired.
    TakeCachedEvents(dataSet, [=](Param cached) { return cached == parameter; });
    const std::scoped_lock lock(m_mutex);
    // The new number is above that of every edit so far. A change from edit 3 that a write has
    // already taken is older than mark 4 and will not be returned; one typed afterwards gets 5 and
    // will be.
    m_replaced[parameter] = ++m_edits;
}

void CAuditService::ForgetReplacement(Param parameter)
{
    const std::scoped_lock lock(m_mutex);
    m_replaced.erase(parameter);
}

void CAuditService::NoteTransferredOverEdit(Param parameter)
{
    const std::scoped_lock lock(m_mutex);
    // The counter is noted without being raised: at 6, EndTransfer may remove the changes up to
    // edit 6, while the next edit gets 7 and stays.
    m_transferredOverEdits[parameter] = m_edits;
}

// What was typed while the transfer was under way, after the device's value had come, stands.
void CAuditService::EndTransfer(bool editsReplaced)
{
    const std::scoped_lock lock(m_mutex);
    // The notes are emptied even when the edits stand, so that they cannot affect the next
    // transfer.
    const std::map<Param, std::uint64_t> transferred = std::exchange(m_transferredOverEdits, {});
    if (!editsReplaced)
        return;
    std::erase_if(m_cachedEvents, [&](const CachedEvent& cached) {
        const auto found = transferred.find(cached.parameter);
        return cached.dataSet == DataSet::Offline && cached.changed && found != transferred.end() &&
               cached.since <= found->second;
    });
}

// A change is taken by its write with no answer between its edits and the write: one that came since has replaced it.
void CAuditService::ReturnCachedChanges(std::vector<CachedEvent> changes, bool mayHaveReached)
{
    Attempt(kEventFailure, [&] {
        const std::scoped_lock lock(m_mutex);
        for (CachedEvent& change : changes) {
            const auto replaced = m_replaced.find(change.parameter);
            if (change.changed && replaced != m_replaced.end() && replaced->second > change.since)
                continue;
            // The mark keeps CacheChange from joining new edits to this change, and lets
            // JoinReturnedChanges find it.
            change.returned = true;
            change.overUnknown = change.overUnknown || mayHaveReached;
            m_cachedEvents.push_back(std::move(change));
        }
    });
}

// What a write queued ahead returned was typed before this write's values; what was typed since, after them.
void CAuditService::JoinReturnedChanges(std::vector<CachedEvent>& changes)
{
    Attempt(kEventFailure, [&] {
        const std::scoped_lock lock(m_mutex);
        // If a write returned 5 to 7 and this one carries 7 to 9, this one now records 5 to 9 and
        // the returned entry leaves the cache. Returned changes with a higher number stay there.
        for (CachedEvent& change : changes) {
            const auto earlier = std::ranges::find_if(m_cachedEvents, [&](const CachedEvent& cached) {
                return cached.returned && cached.dataSet == change.dataSet && cached.parameter == change.parameter &&
                       cached.since < change.since;
            });
            if (!change.changed || earlier == m_cachedEvents.end())
                continue;
            CachedEvent first = std::move(*earlier);
            m_cachedEvents.erase(earlier);
            Join(first, std::move(change));
            change = std::move(first);
        }
        std::erase_if(changes, ChangesNothing);
    });
}

void CAuditService::BeginNewLine()
{
    Attempt(kEventFailure, [&] {
        const std::scoped_lock lock(m_mutex);
        for (CachedEvent& change : m_cachedEvents) {
            if (change.dataSet != DataSet::Online || !change.changed)
                continue;
            // A cached 5 to 7 now starts from an empty value. The flag keeps it from being dropped
            // as unchanged, and the event is rebuilt because its text still names the 5.
            change.from.clear();
            change.overUnknown = true;
            change.event = ChangeEvent(*change.changed, change.from, change.to);
        }
    });
}
