#include "core/fdt/dtm/DTMBaseImpl.h"

#include "core/fdt/dtm/ChannelDictionary.h"
#include "core/fdt/dtm/ProcessCounts.h"
#include "core/infrastructure/GIT.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"
#include "platform/com/Bstr.h"
#include "platform/idl/Dtm.h"

#include <utility>

CDTMBaseImpl::~CDTMBaseImpl()
{
    Log(LogLevel::LibraryTrace, {});
}

void CDTMBaseImpl::Start(HMODULE module, std::function<void()> onClosed)
{
    CProcessCounts::DtmStarted();
    m_started = true;

    m_channels = CreateChannelDictionary(module);
    m_thread = GetCurrentThreadId();
    m_onClosed = std::move(onClosed);
    m_views.Initialize();
    m_onlineStateObserver.emplace(m_stateMachine.GetStateTracker(), *this, *this, [this](const std::wstring& info) {
        m_views.BroadcastNotification(UpdateCode::DtmInfo, info);
    });
}

void CDTMBaseImpl::Stop()
{
    if (!std::exchange(m_started, false))
        return;
    LogTagged(LogLevel::LibraryTrace);

    m_views.Terminate();
    m_onlineStateObserver.reset();
    m_stateMachine.GetStateTracker().RemoveAllObservers();
    SetContainer(nullptr);
    m_channels.Reset();
    CProcessCounts::DtmStopped();
}

// Null before Start, and for another thread until the window is there.
CMessageDecoupler* CDTMBaseImpl::Decoupler()
{
    if (GetCurrentThreadId() != m_thread)
        return m_madeDecoupler;
    if (!m_decoupler && m_onClosed)
        m_madeDecoupler = &m_decoupler.emplace(std::exchange(m_onClosed, nullptr));
    return m_decoupler ? &*m_decoupler : nullptr;
}

void CDTMBaseImpl::PostClose()
{
    if (CMessageDecoupler* const decoupler = Decoupler())
        decoupler->PostClose();
}

void CDTMBaseImpl::SetContainer(IFdtContainer* container)
{
    m_frame = CGIT::RegisterObject<decltype(m_frame)>(container);
    const com::Ptr<IFdtContainer> frame = container;
    if (!frame)
        return;

    com::Bstr schemaPath;
    if (FAILED(frame->GetXmlSchemaPath(schemaPath.Put())) || schemaPath.Text().empty())
        throw CBaseException(ErrorCode::SchemaPathNotAvailable);
    CGlobals::GetXMLLoader().InitSchemaCache(schemaPath.Text());
}

void CDTMBaseImpl::SetChannelCommunication(IFdtCommunication* channel)
{
    m_communication = CGIT::RegisterInterface(channel);
}

void CDTMBaseImpl::SetFdtVersion(FdtVersion version)
{
    if (version == GetFdtVersion())
        return;
    if (version == FdtVersion::Fdt121) {
        m_extender = &m_fdt121;
    } else {
        if (version != FdtVersion::Fdt12)
            LogTagged(LogLevel::Warning, L"Unknown Fdt Version, fall back to 1.2");
        m_extender = &m_fdt12;
    }
    LogTagged(LogLevel::LibraryTrace, L"Running in " + CFdtEnumTexts::FdtVersionToText(GetFdtVersion()));
}

void CDTMBaseImpl::RegisterChannel(const std::wstring& id, IUnknown* channel)
{
    const auto registry = m_channels.As<IChannelRegistry>();
    if (!registry)
        return;
    if (const auto configuration = com::Ptr<IUnknown>(channel).As<IChannelConfiguration>())
        configuration->SetChannelId(com::Bstr(id));
    registry->Add(com::Bstr(id), channel);
}

void CDTMBaseImpl::RemoveAllChannels()
{
    if (const auto registry = m_channels.As<IChannelRegistry>())
        registry->RemoveAll();
}

void CDTMBaseImpl::LogTagged(LogLevel level, std::wstring_view text1, std::wstring_view text2, Where where) const
{
    if (CGlobals::GetLogger().IsEnabled(level))
        Log(level, text1, text2, GetTag(), where);
}
