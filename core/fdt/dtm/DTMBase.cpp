#include "core/fdt/dtm/DTMBase.h"

#include "platform/com/Bstr.h"

namespace {

constexpr wchar_t kInitialLanguage[] = L"1033";

HRESULT PersistResult(bool succeeded)
{
    return succeeded ? S_OK : E_FAIL;
}

} // namespace

bool CDTMBase::Initialize(HMODULE module, IDtm* self)
{
    const bool initialized = Guarded([&] {
        Callback_InitializeLogging();
        Start(module, [this] { AsynchronousReleaseDTM(); });
        m_parameterDocument.Initialize();
        Callback_SetLanguage(kInitialLanguage);
        SetLanguage(kInitialLanguage);
        return true;
    });
    if (initialized)
        m_self = self;
    else
        Terminate();
    LogTagged(LogLevel::LibraryTrace);
    return initialized;
}

void CDTMBase::Terminate()
{
    LogTagged(LogLevel::LibraryTrace);
    Guarded([&] { Stop(); });
}

void CDTMBase::AsynchronousReleaseDTM()
{
    // May be the last reference: this object must outlive everything else in here.
    const com::Ptr<IDtm> self = std::move(m_self);

    LogTagged(LogLevel::LibraryTrace);
    SignalPreparedToRelease();
    Terminate();
    GetUIManager().KeepAliveWhileCalling(self);
}

// ---- The frame of every entry point ----

bool CDTMBase::EntryPoint(Condition condition, const std::function<void()>& work, Where where)
{
    const auto run = [&] {
        LogTagged(LogLevel::LibraryTrace, {}, {}, where);
        VerifyInitialized(where);
        if (condition)
            VerifyCondition(*condition);
        // The state table lets a DTM in Zombie be started again, but the release that PrepareToRelease has set off
        // ends this object all the same, after the frame has been told that the start succeeded.
        if (condition && m_releasePrepared)
            throw CBaseException(ErrorCode::RejectedByStateMachine,
                                 CDTMStateMachine::GetConditionName(*condition) + L" [The DTM is being released]",
                                 where);
        work();
        return true;
    };
    return Guarded(run, where);
}

HRESULT CDTMBase::EntryPoint(Condition condition, VARIANT_BOOL* result, const std::function<bool()>& work, Where where)
{
    if (!result) {
        LogTagged(LogLevel::LibraryTrace, {}, {}, where);
        return E_POINTER;
    }
    *result = VARIANT_FALSE;
    const auto answer = [&] { *result = com::ToVariantBool(work()); };
    EntryPoint(condition, answer, where);
    return S_OK;
}

HRESULT CDTMBase::EntryPoint(Condition condition, BSTR* result, const std::function<void(std::wstring&)>& work,
                             Where where)
{
    if (!result) {
        LogTagged(LogLevel::LibraryTrace, {}, {}, where);
        return E_POINTER;
    }
    *result = nullptr;
    std::wstring text;
    const auto answer = [&] { work(text); };
    EntryPoint(condition, answer, where);
    return com::Guard([&] { *result = com::Bstr(text).Detach(); });
}

void CDTMBase::VerifyInitialized(Where where) const
{
    if (!IsStarted())
        throw CBaseException(ErrorCode::NotInitialized, {}, where);
}

void CDTMBase::VerifyNotBusy(Where where) const
{
    if (IsBusy())
        throw CBaseException(ErrorCode::Busy, {}, where);
}

// ---- IDtm ----

HRESULT CDTMBase::_Environment(BSTR systemTag, IFdtContainer* container, VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::Environment, result, [&] {
        SetSystemTag(com::Text(systemTag));
        // Without a container there is no schema path, and no frame to lock the data set at, to save or to tell.
        if (!container)
            throw CBaseException(ErrorCode::SchemaPathNotAvailable, L"The frame has handed over no container");
        SetContainer(container);
        SetState(GetState() == DTMState::NewCreated ? DTMState::NewEnabled : DTMState::Running);
        SignalEarlyErrors();
        return true;
    });
}

HRESULT CDTMBase::_InitNew(BSTR deviceType, VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::InitNew, result, [&] {
        const CDeviceType requested(com::Text(deviceType), this);
        if (!Callback_IsDeviceTypeSupported(requested)) {
            SignalError(CBaseException(ErrorCode::DeviceTypeNotSupported).GetDescription());
            LogTagged(LogLevel::Error, L"Device type was not accepted!", com::Text(deviceType));
            return false;
        }
        // A Load that failed halfway has started the device part already.
        if (!GetDeviceType().GetNodeReference())
            Callback_InitializeDeviceModel(requested);
        GetDeviceType() = requested;
        SetState(DTMState::Running);
        return true;
    });
}

HRESULT CDTMBase::_Config(BSTR userInfo, VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::Config, result, [&] {
        SetUserInfo(com::Text(userInfo));
        SetState(DTMState::Configured);
        return true;
    });
}

HRESULT CDTMBase::_SetCommunication(IFdtCommunication* channel, VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::SetCommunication, result, [&] {
        SetChannelCommunication(channel);
        SetState(DTMState::CommunicationSet);
        if (Guarded([&] { return Callback_SetCommunication(); }))
            return true;
        SetChannelCommunication(nullptr);
        SetState(DTMState::Configured);
        return false;
    });
}

HRESULT CDTMBase::_PrepareToReleaseCommunication(VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::PrepareToReleaseCommunication, result, [&] {
        VerifyNotBusy();
        bool completesLater = false;
        if (!Callback_PrepareToReleaseCommunication(completesLater))
            return false;
        if (!completesLater)
            SignalPreparedToReleaseCommunication();
        return true;
    });
}

HRESULT CDTMBase::_ReleaseCommunication(VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::ReleaseCommunication, result, [&] {
        if (!Callback_ReleaseCommunication())
            return false;
        SetChannelCommunication(nullptr);
        SetState(DTMState::Configured);
        return true;
    });
}

HRESULT CDTMBase::_PrepareToRelease(VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::PrepareToRelease, result, [&] {
        VerifyNotBusy();
        bool completesLater = false;
        if (!Callback_PrepareToRelease(completesLater))
            return false;
        m_devicePartReleased = !completesLater;
        GetUIManager().Shutdown();
        if (GetState() == DTMState::Configured)
            GetPersistenceManager().SignalSaveRequest();
        SetState(DTMState::Zombie);
        LogTagged(LogLevel::LibraryTrace, L"DTM is in zombie state");
        m_releasePrepared = true;
        ConfirmReleaseWhenReady();
        return true;
    });
}

// The device part may end while the release still shuts the views down, which pumps messages.
void CDTMBase::CompleteRelease()
{
    m_devicePartReleased = true;
    ConfirmReleaseWhenReady();
}

void CDTMBase::ConfirmReleaseWhenReady()
{
    if (m_releasePrepared && m_devicePartReleased)
        PostClose();
}

HRESULT CDTMBase::_PrepareToDelete(VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::PrepareToDelete, result, [&] {
        VerifyNotBusy();
        if (!Callback_PrepareToDelete())
            return false;
        if (GetUIManager().HasOpenControls())
            throw CBaseException(ErrorCode::OpenViews);
        SetState(DTMState::Destroyed);
        return true;
    });
}

HRESULT CDTMBase::_SetLanguage(long languageId, VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::SetLanguage, result, [&] {
        if (const std::wstring language = std::to_wstring(languageId); language != GetLanguage()) {
            Callback_SetLanguage(language);
            SetLanguage(language);
            SignalFunctionChanged();
        }
        return true;
    });
}

HRESULT CDTMBase::_InvokeFunctionRequest(BSTR invokeId, BSTR functionCall, VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::InvokeFunctionRequest, result, [&] {
        GetFunctionManager().ExecuteFunction(com::Text(invokeId), com::Text(functionCall));
        return true;
    });
}

HRESULT CDTMBase::_PrivateDialogEnabled(VARIANT_BOOL enabled, VARIANT_BOOL* result)
{
    return EntryPoint(FdtFunction::PrivateDialogEnabled, result, [&] {
        CanOpenPrivateDialog(enabled == VARIANT_TRUE);
        return true;
    });
}

// ---- IPersistStreamInit ----

HRESULT CDTMBase::_InitNew()
{
    return PersistResult(EntryPoint(FdtFunction::PersistInitNew, [&] { SetState(DTMState::NewCreated); }));
}

HRESULT CDTMBase::_Load(IStream* stream)
{
    return PersistResult(EntryPoint(FdtFunction::PersistLoad, [&] {
        GetPersistenceManager().ReadFromStream(stream);
        SetState(DTMState::ExistingCreated);
    }));
}

HRESULT CDTMBase::_Save(IStream* stream, BOOL clearDirty)
{
    return PersistResult(
        EntryPoint(FdtFunction::PersistSave, [&] { GetPersistenceManager().WriteToStream(stream, clearDirty != 0); }));
}

HRESULT CDTMBase::_GetClassID(CLSID* classId)
{
    if (!classId)
        return E_POINTER;
    return PersistResult(EntryPoint(kAnyState, [&] { *classId = Callback_GetClassID(); }));
}

HRESULT CDTMBase::_GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    size->QuadPart = 0;
    return PersistResult(
        EntryPoint(kAnyState, [&] { size->QuadPart = GetPersistenceManager().CalculatePersistSize(); }));
}

HRESULT CDTMBase::_IsDirty()
{
    bool modified = false;
    EntryPoint(kAnyState, [&] { modified = GetPersistenceManager().IsModified(); });
    return modified ? S_OK : S_FALSE;
}

// ---- IFdtEvents ----

HRESULT CDTMBase::_OnChildParameterChanged(BSTR systemTag)
{
    EntryPoint(kAnyState, [&] { Callback_OnChildParameterChanged(com::Text(systemTag)); });
    return S_OK;
}

HRESULT CDTMBase::_OnParameterChanged(BSTR /*systemTag*/, BSTR /*parameters*/)
{
    LogTagged(LogLevel::LibraryTrace);
    return S_OK;
}

HRESULT CDTMBase::_OnLockDataSet(BSTR /*systemTag*/, BSTR /*userName*/)
{
    EntryPoint(kAnyState, [&] { GetPersistenceManager().SetForeignLock(true); });
    return S_OK;
}

HRESULT CDTMBase::_OnUnlockDataSet(BSTR /*systemTag*/, BSTR /*userName*/, VARIANT_BOOL* result)
{
    return EntryPoint(kAnyState, result, [&] {
        GetPersistenceManager().SetForeignLock(false);
        return false; // The other instance may have changed the data, and this one does not load them again.
    });
}
