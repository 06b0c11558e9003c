#include "core/fdt/documents/OnlineStateObserver.h"

#include "common/NamedValue.h"
#include "core/fdt/services/IContainerServices.h"
#include "core/fdt/services/IDTMStatus.h"
#include "core/fdt/state/DTMStateMachine.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/Logger.h"
#include "core/infrastructure/XMLLoader.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include <utility>

namespace {

constexpr wchar_t kTransitionTemplate[] =
    L"<FDT xmlns='x-schema:DTMStateSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml' >\t<DtmStateTransition>"
    L"\t\t<PreviousState fdt:dtmStateMachine='' />\t\t<CurrentState fdt:dtmStateMachine='' />"
    L"</DtmStateTransition></FDT>";

// The frame's names for the states, which are not those that the views get.
constexpr NamedValue<DTMState> kTransitionStateNames[] = {
    {DTMState::GoingOffline, L"goingOffline"},
    {DTMState::Online, L"online"},
    {DTMState::GoingOnline, L"goingOnline"},
    {DTMState::CommunicationSet, L"communicationSet"},
};

void LogFailure(HRESULT result, const IDTMStatus& status, std::source_location where = std::source_location::current())
{
    if (FAILED(result))
        Log(LogLevel::Error, L"Failed!", std::to_wstring(result), status.GetTag(), where);
}

} // namespace

COnlineStateObserver::COnlineStateObserver(CStateTracker& tracker, const IContainerServices& container,
                                           const IDTMStatus& status, NotifyViews notifyViews)
    : m_tracker(tracker), m_container(container), m_status(status), m_notifyViews(std::move(notifyViews))
{
    using enum DTMState;
    for (const DTMState state : {Online, CommunicationSet, GoingOffline, GoingOnline, Configured})
        m_cookies.push_back(m_tracker.AddObserver(state, *this));
}

COnlineStateObserver::~COnlineStateObserver()
{
    for (const CStateTracker::Cookie cookie : m_cookies)
        m_tracker.RemoveObserver(cookie);
}

void COnlineStateObserver::OnStateChanged(DTMState previous, DTMState current, const std::wstring& reason)
{
    const auto notifyFrame = [&] {
        if (m_status.GetFdtVersion() == FdtVersion::Fdt12)
            UseIDtmEvents(previous, current);
        else
            UseIDtmEvents2(previous, current, reason);
    };
    if (previous != DTMState::Configured && current != DTMState::Configured)
        Guard(notifyFrame, m_status.GetTag());

    const bool aborted = current == DTMState::CommunicationSet && !reason.empty();
    const std::wstring state = aborted ? L"Aborted" : std::wstring(CDTMStateMachine::GetStateName(current));
    m_notifyViews(L"<DTMInfo state='" + state + L"' />");
}

void COnlineStateObserver::UseIDtmEvents(DTMState previous, DTMState current) const
{
    using enum DTMState;
    const bool cameOnline = previous == GoingOnline && current == Online;
    const bool wentOffline = (previous == GoingOffline || previous == Online) && current == CommunicationSet;
    if (!cameOnline && !wentOffline)
        return;
    HRESULT result = E_FAIL;
    if (const auto events = m_container.GetFrameInterface().As<IDtmEvents>())
        result = events->OnOnlineStateChanged(com::Bstr(m_status.GetSystemTag()), com::ToVariantBool(cameOnline));
    LogFailure(result, m_status);
}

void COnlineStateObserver::UseIDtmEvents2(DTMState previous, DTMState current, const std::wstring& reason) const
{
    HRESULT result = E_FAIL;
    if (const auto events = m_container.GetFrameInterface().As<IDtmEvents2>()) {
        result = events->OnStateChanged(com::Bstr(m_status.GetSystemTag()),
                                        com::Bstr(MakeTransitionDocument(previous, current, reason)));
    }
    LogFailure(result, m_status);
}

std::wstring COnlineStateObserver::MakeTransitionDocument(DTMState previous, DTMState current,
                                                          const std::wstring& reason) const
{
    CXMLLoader& loader = CGlobals::GetXMLLoader();
    const xml::Document document = loader.LoadFromString(kTransitionTemplate);
    document.Select(L"//PreviousState")
        .SetAttribute(L"fdt:dtmStateMachine", NameOf(kTransitionStateNames, previous, L""));
    document.Select(L"//CurrentState")
        .SetAttribute(L"fdt:dtmStateMachine", NameOf(kTransitionStateNames, current, L""));

    const auto addError = [&] {
        if (const xml::Node error = loader.LoadFromString(reason).Select(L"//fdt:CommunicationError"))
            document.Select(L"//DtmStateTransition").Append(error.Clone());
    };
    // A reason that cannot be read must not keep the transition from the frame.
    if (!reason.empty())
        Guard(addError, m_status.GetTag());

    const std::wstring text = document.Xml();
    Log(LogLevel::LibraryTrace, text, {}, m_status.GetTag());
    return text;
}
