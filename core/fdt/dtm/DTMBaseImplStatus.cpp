// IDTMStatus: the state, the status values, and what the views hear of them.

#include "core/fdt/dtm/DTMBaseImpl.h"

#include "common/Conversions.h"

namespace {

std::wstring InState(const std::wstring& call, DTMState state)
{
    return call + L" [State:" + CDTMStateMachine::GetStateName(state) + L"]";
}

} // namespace

void CDTMBaseImpl::SetState(DTMState state, bool skipCheck, const std::wstring& reason)
{
    // Setting the current state again is a no-op: the state machine is not asked, whatever
    // skipCheck says, and no notification goes out.
    if (state == GetState())
        return;
    Traced([&] { m_stateMachine.SetState(state, skipCheck, reason); });
    // Sent after the transition, so a callback that reads GetState sees the new state.
    SendLibraryNotification(LibraryNotification::StateChanged);
}

void CDTMBaseImpl::VerifyCondition(FdtFunction function) const
{
    if (!m_stateMachine.IsFunctionAllowed(function)) {
        throw CBaseException(ErrorCode::RejectedByStateMachine,
                             InState(CDTMStateMachine::GetConditionName(function), GetState()));
    }
}

void CDTMBaseImpl::VerifyOutgoingCondition(OutgoingCall call) const
{
    // Calls to the frame are judged by the version extender and not by the state machine's
    // function table, since what is allowed depends on the FDT version in use. The error code is
    // the same as in VerifyCondition.
    if (!GetFdtVersionExtender().IsCallAllowed(call)) {
        throw CBaseException(ErrorCode::RejectedByStateMachine,
                             InState(CFdtVersionExtenderBase::GetCallName(call), GetState()));
    }
}

void CDTMBaseImpl::SetDataSetState(DataSetState state)
{
    // Storing and comparing are one atomic step, so when two threads set the same new value only
    // one of them marks the data set and tells the views.
    if (m_dataSetState.exchange(state) == state)
        return;
    // CPersistenceManager::Write stores this value and the modifiedInDevice flag in the stream, so
    // a change of either one is a change of the data set.
    m_persistence.SetModified();
    TellViews(L"dataSetState", CFdtEnumTexts::DataSetStateToText(state));
}

void CDTMBaseImpl::SetIsModifiedInDevice(bool modified)
{
    if (m_modifiedInDevice.exchange(modified) == modified)
        return;
    m_persistence.SetModified();
    TellViews(L"modifiedInDevice", CConversions::to_string(modified));
}

// This flag is not part of the stored stream, so a change reaches the views but does not mark the
// data set as modified.
void CDTMBaseImpl::SetIsCommunicating(bool communicating)
{
    if (m_communicating.exchange(communicating) != communicating)
        TellViews(L"isCommunicating", CConversions::to_string(communicating));
}

void CDTMBaseImpl::CanOpenPrivateDialog(bool enabled)
{
    if (m_privateDialogEnabled.exchange(enabled) == enabled)
        return;
    TellViews(L"isPrivateDialogEnabled", CConversions::to_string(enabled));
    SignalFunctionChanged();
}

// A view that opened before the frame named the user took him for an observer.
void CDTMBaseImpl::SetUserInfo(const std::wstring& document)
{
    Traced([&] { m_userInfo.LoadFromXML(document); });
    // Read back from the loaded document and sent each time, even when the level is the same as
    // before.
    TellViews(L"userLevel", CFdtEnumTexts::UserLevelToText(m_userInfo.GetUserLevel()));
}

void CDTMBaseImpl::TellViews(std::wstring_view attribute, const std::wstring& value)
{
    // Sends an element with just the one attribute, in the form <DTMInfo name='value' />. The
    // value is inserted without escaping, so it must hold no apostrophe, ampersand or opening
    // angle bracket; the callers pass enum texts and converted booleans.
    m_views.BroadcastNotification(UpdateCode::DtmInfo,
                                  L"<DTMInfo " + std::wstring(attribute) + L"='" + value + L"' />");
}

std::wstring CDTMBaseImpl::GetStatusText() const
{
    // The copy for the caller is made while the lock is held, because another thread may assign
    // the text at the same moment. The getters for the system tag and the language work alike.
    const std::scoped_lock lock(m_mutex);
    return m_statusText;
}

void CDTMBaseImpl::SetStatusText(const std::wstring& text)
{
    {
        // The inner block ends the lock before the notification: SendLibraryNotification takes
        // m_mutex itself, and a callback may well ask for GetStatusText.
        const std::scoped_lock lock(m_mutex);
        m_statusText = text;
    }
    SendLibraryNotification(LibraryNotification::StatusTextSet);
}

std::wstring CDTMBaseImpl::GetSystemTag() const
{
    const std::scoped_lock lock(m_mutex);
    return m_systemTag;
}

void CDTMBaseImpl::SetSystemTag(const std::wstring& systemTag)
{
    const std::scoped_lock lock(m_mutex);
    m_systemTag = systemTag;
}

std::wstring CDTMBaseImpl::GetLanguage() const
{
    const std::scoped_lock lock(m_mutex);
    return m_language;
}

void CDTMBaseImpl::SetLanguage(const std::wstring& languageId)
{
    const std::scoped_lock lock(m_mutex);
    m_language = languageId;
}

void CDTMBaseImpl::RegisterLibraryNotification(LibraryNotification notification, bool enabled)
{
    const std::scoped_lock lock(m_mutex);
    m_wantedNotifications.set(static_cast<std::size_t>(notification), enabled);
}

void CDTMBaseImpl::SendLibraryNotification(LibraryNotification notification)
{
    {
        // The lock covers only the look at the bit, which is indexed by the enum value. The
        // callback runs unlocked and may use the getters of this class.
        const std::scoped_lock lock(m_mutex);
        if (!m_wantedNotifications.test(static_cast<std::size_t>(notification)))
            return;
    }
    Callback_LibraryNotification(notification);
}
