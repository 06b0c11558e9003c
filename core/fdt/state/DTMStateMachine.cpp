/*
 * Two constant tables hold the life cycle: one says which states may follow a state, the other in
 * which states a function may be called. The queries find the row for an id and test whether a
 * state is in its set. SetState makes the same test, swaps the atomic state and then hands the
 * change to the tracker, which calls the observers. An id without a row is refused and gets a
 * placeholder name.
 */
#include "core/fdt/state/DTMStateMachine.h"

#include "core/infrastructure/BaseException.h"

#include <algorithm>
#include <iterator>

namespace {

using enum DTMState;

// No state is listed among its own successors, so a checked change from Running to Running throws.
// Only a change with skipCheck set may go outside the set.
struct StateRow {
    DTMState id;
    const wchar_t* name;
    DTMStates successors;
};

// The four communication states have no way straight to Zombie: from Online, a checked path is
// CommunicationSet, Configured, Zombie. No row leads back to Up; a Zombie starts again at
// NewCreated or ExistingCreated.
constexpr StateRow kStates[] = {
    {Up, L"Up", {NewCreated, ExistingCreated, Zombie}},
    {NewCreated, L"NewCreated", {NewEnabled, Zombie}},
    {NewEnabled, L"NewEnabled", {Running, Zombie}},
    {ExistingCreated, L"ExistingCreated", {Running, Zombie}},
    {Running, L"Running", {Configured, Zombie}},
    {Configured, L"Configured", {Destroyed, CommunicationSet, Zombie}},
    {GoingOffline, L"GoingOffline", {Online, CommunicationSet}},
    {Online, L"Online", {GoingOffline, CommunicationSet}},
    {GoingOnline, L"GoingOnline", {Online, CommunicationSet}},
    {Destroyed, L"Destroyed", {Zombie}},
    {CommunicationSet, L"CommunicationSet", {Configured, GoingOnline}},
    {Zombie, L"Zombie", {NewCreated, ExistingCreated}},
};

constexpr DTMStates kReachable = {CommunicationSet, GoingOnline, Online};
// GoingOffline makes the difference: scans and online parameter access are refused in it, while
// Abort and DisconnectRequest still pass.
constexpr DTMStates kCommunicating = kReachable | GoingOffline;
// Each set from kCommunicating on contains the one before it, so a state added to kReachable also
// opens the functions of kCommunicating, kConfigured, kRunning and kEnabled.
constexpr DTMStates kConfigured = kCommunicating | Configured;
constexpr DTMStates kRunning = kConfigured | Running;
constexpr DTMStates kEnabled = kRunning | NewEnabled;
// A DTM keeps itself alive until PrepareToRelease, so the frame must be able to release it in every state that a
// refused step of its start leaves it in: a stream that can't be loaded leaves it Up, a refused Config Running.
constexpr DTMStates kStarting = {Up, NewCreated, NewEnabled, ExistingCreated, Running};

struct FunctionRow {
    FdtFunction id;
    const wchar_t* name;
    DTMStates allowedIn;
};

// A function whose id is not listed is refused in every state, so a new FdtFunction needs a row
// here before IsFunctionAllowed lets it pass.
constexpr FunctionRow kFunctions[] = {
    {FdtFunction::PersistInitNew, L"IPersistXXX::InitNew", {Up, Zombie}},
    {FdtFunction::PersistLoad, L"IPersistXXX::Load", {Up, Zombie}},
    {FdtFunction::PersistSave, L"IPersistXXX::Save", kConfigured},
    {FdtFunction::Environment, L"IDtm::Environment", {NewCreated, ExistingCreated}},
    {FdtFunction::InitNew, L"IDtm::InitNew", {NewEnabled}},
    {FdtFunction::Config, L"IDtm::Config", {Running}},
    {FdtFunction::SetCommunication, L"IDtm::SetCommunication", {Configured}},
    {FdtFunction::ReleaseCommunication, L"IDtm::ReleaseCommunication", {CommunicationSet}},
    {FdtFunction::PrepareToDelete, L"IDtm::PreparedToDelete", {Configured}},
    {FdtFunction::PrepareToRelease, L"IDtm::PrepareToRelease", kStarting | Configured | Destroyed},
    {FdtFunction::SetLanguage, L"IDtm::SetLanguage", {NewEnabled, Running, Configured, CommunicationSet}},
    {FdtFunction::InvokeFunctionRequest, L"IDtm::InvokeFunctionRequest", kConfigured},
    {FdtFunction::PrepareToReleaseCommunication, L"IDtm::PrepareToReleaseCommunication", kCommunicating},
    {FdtFunction::PrivateDialogEnabled, L"IDtm::PrivateDialogEnabled", kConfigured},
    {FdtFunction::GetFunctions, L"IDtm::GetFunctions", kRunning},
    {FdtFunction::DtmActiveXInformation, L"IDtmActiveXInformation", kRunning},
    {FdtFunction::DtmApplication, L"IDtmApplication", kConfigured},
    {FdtFunction::DtmChannel, L"IDtmChannel", kRunning},
    {FdtFunction::DtmDocumentation, L"IDtmDocumentation", kConfigured},
    {FdtFunction::DtmDiagnosis, L"IDtmDiagnosis", kConfigured},
    {FdtFunction::DtmInformation, L"IDtmInformation", kEnabled},
    {FdtFunction::DtmImportExport, L"IDtmImportExport", {Configured}},
    {FdtFunction::DtmOnlineDiagnosis, L"IDtmOnlineDiagnosis", kReachable},
    {FdtFunction::DtmOnlineParameter, L"IDtmOnlineParameter", kReachable},
    {FdtFunction::DtmParameter, L"IDtmParameter", kConfigured},
    {FdtFunction::FdtCommunicationEvents, L"IFdtCommunicationEvents", kCommunicating},
    {FdtFunction::FdtEvents, L"IFdtEvents", kRunning},
    {FdtFunction::FdtChannel, L"IFdtChannel", kRunning},
    {FdtFunction::FdtChannelActiveXInformation, L"IFdtChannelActiveXInformation", kRunning},
    {FdtFunction::OnAddChild, L"IFdtChannelSubTopology::OnAddChild", kRunning},
    {FdtFunction::OnRemoveChild, L"IFdtChannelSubTopology::OnRemoveChild", kRunning},
    {FdtFunction::SubTopologyScanRequest, L"IFdtChannelSubTopology::ScanRequest", kReachable},
    {FdtFunction::ValidateAddChild, L"IFdtChannelSubTopology::ValidateAddChild", kRunning},
    {FdtFunction::ValidateRemoveChild, L"IFdtChannelSubTopology::ValidateRemoveChild", kRunning},
    {FdtFunction::Abort, L"IFdtCommunication::Abort", kCommunicating},
    {FdtFunction::ConnectRequest, L"IFdtCommunication::ConnectRequest", kCommunicating},
    {FdtFunction::DisconnectRequest, L"IFdtCommunication::DisconnectRequest", kCommunicating},
    {FdtFunction::TransactionRequest, L"IFdtCommunication::TransactionRequest", kCommunicating},
    {FdtFunction::GetSupportedProtocols, L"IFdtCommunication::GetSupportedProtocols", kConfigured},
    {FdtFunction::SequenceBegin, L"IFdtCommunication::SequenceBegin", kCommunicating},
    {FdtFunction::SequenceStart, L"IFdtCommunication::SequenceStart", kCommunicating},
    {FdtFunction::SequenceEnd, L"IFdtCommunication::SequenceEnd", kCommunicating},
    {FdtFunction::FdtFunctionBlockData, L"IFdtFunctionBlockData", kConfigured},
    {FdtFunction::Environment2, L"IDtm2::Environment2", {NewCreated, ExistingCreated}},
    {FdtFunction::SetSystemGuiLabel, L"IDtm2::SetSystemGuiLabel", kEnabled},
    {FdtFunction::DtmInformation2, L"IDtmInformation2", kEnabled},
    {FdtFunction::DtmHardwareIdentification, L"IDtmHardwareIdentification", kCommunicating},
    {FdtFunction::FdtCommunicationEvents2, L"IFdtCommunicationEvents2", kCommunicating},
    {FdtFunction::SetChildrenAddresses, L"IFdtChannelSubTopology2::SetChildrenAddresses", kRunning},
    {FdtFunction::ChannelScanRequest, L"IFdtChannelScan::ScanRequest", kReachable},
    {FdtFunction::ChannelScanCancelAction, L"IFdtChannelScan::CancelAction", kReachable},
    {FdtFunction::InstanceDataGetItemList, L"IDtmSingleInstanceDataAccess::GetItemList", kConfigured},
    {FdtFunction::InstanceDataRead, L"IDtmSingleInstanceDataAccess::Read", kConfigured},
    {FdtFunction::InstanceDataWrite, L"IDtmSingleInstanceDataAccess::Write", kConfigured},
    {FdtFunction::DeviceDataCancelRequest, L"IDtmSingleDeviceDataAccess::CancelRequest", kCommunicating},
    {FdtFunction::DeviceDataItemListRequest, L"IDtmSingleDeviceDataAccess::ItemListRequest", kConfigured},
    {FdtFunction::DeviceDataReadRequest, L"IDtmSingleDeviceDataAccess::ReadRequest", kReachable},
    {FdtFunction::DeviceDataWriteRequest, L"IDtmSingleDeviceDataAccess::WriteRequest", kReachable},
};

// Serves both tables, since both row types have an id member. Row is deduced from the table alone
// and gives the second parameter its type, so an id of the wrong enum does not compile. The first
// match wins, and null means that there is no row.
template <class Row, std::size_t Count>
const Row* Find(const Row (&rows)[Count], decltype(Row::id) id)
{
    const Row* row = std::ranges::find(rows, id, &Row::id);
    return row != std::end(rows) ? row : nullptr;
}

bool MayFollow(DTMState from, DTMState to)
{
    const StateRow* row = Find(kStates, from);
    return row && row->successors.Contains(to);
}

} // namespace

// Checks and swaps in a loop, so that the check holds for the very state that is replaced. When
// another thread gets in first, the failed exchange puts the newer state into previous and the
// check runs again: if a move from Running to Configured meets a Zombie set meanwhile, it throws,
// as Configured does not follow Zombie.
void CDTMStateMachine::SetState(DTMState state, bool skipCheck, const std::wstring& reason)
{
    DTMState previous = m_state;
    do {
        if (!skipCheck && !MayFollow(previous, state)) {
            // Thrown before the exchange, so this call changes no state and no observer hears of
            // it.
            throw CBaseException(ErrorCode::InvalidStateTransition,
                                 GetStateName(previous) + L" -> " + GetStateName(state));
        }
    } while (!m_state.compare_exchange_weak(previous, state));

    // An unchecked change to the state already held is silent. The call comes after the exchange,
    // so an observer that asks for the state sees the new one or a still later one.
    if (state != previous)
        m_tracker.NotifyObservers(previous, state, reason);
}

// Tells about this moment only: another thread may change the state before the caller acts, which
// is why SetState makes the check itself.
bool CDTMStateMachine::IsTransitionAllowed(DTMState to) const
{
    return MayFollow(m_state, to);
}

bool CDTMStateMachine::IsFunctionAllowed(FdtFunction function) const
{
    const FunctionRow* row = Find(kFunctions, function);
    return row && row->allowedIn.Contains(m_state);
}

// True from CommunicationSet on, so also before the DTM is Online and while it is GoingOffline.
bool CDTMStateMachine::IsCommunicationEstablished() const
{
    return kCommunicating.Contains(m_state);
}

std::wstring CDTMStateMachine::GetStateName(DTMState state)
{
    const StateRow* row = Find(kStates, state);
    return row ? row->name : L"?Unknown State?";
}

std::wstring CDTMStateMachine::GetConditionName(FdtFunction function)
{
    const FunctionRow* row = Find(kFunctions, function);
    return row ? row->name : L"? Unknown Condition ?";
}
