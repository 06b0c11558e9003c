// IDTMBaseServices: the entry points of the views.

#include "core/fdt/dtm/DTMBase.h"

#include "common/Conversions.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/XMLLoader.h"
#include "platform/com/Bstr.h"

namespace {

// Serves twice: as the element that MakeDTMInfo fills with attributes and as the answer of
// _GetDTMInfo when that fails.
constexpr wchar_t kEmptyDTMInfo[] = L"<DTMInfo/>";

} // namespace

HRESULT CDTMBase::_CloseRequest(BSTR invokeId)
{
    // The view gets S_OK in any case; whether the request to close succeeded is not reported back
    // to it.
    EntryPoint(kAnyState, [&] { GetUIManager().CloseActiveXRequest(com::Text(invokeId)); });
    return S_OK;
}

HRESULT CDTMBase::_GetText(BSTR key, BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    // Runs under com::Guard without going through EntryPoint. Detach passes the string to the
    // caller, who has to free it; after a failure the pointer is still the null set above.
    return com::Guard([&] { *text = com::Bstr(LanguageText(com::Text(key))).Detach(); });
}

HRESULT CDTMBase::_LockDataSet(VARIANT_BOOL* locked)
{
    // Goes to the persistence manager and not to the frame, because the manager counts: with two
    // views locking, the frame is asked once and the second call only raises the count from 1 to
    // 2.
    return EntryPoint(kAnyState, locked, [&] { return GetPersistenceManager().Lock(); });
}

HRESULT CDTMBase::_UnlockDataSet(VARIANT_BOOL* unlocked)
{
    // Giving back the last lock first asks the frame to save if anything is modified, so this call
    // can lead to a write of the data set before it returns.
    return EntryPoint(kAnyState, unlocked, [&] { return GetPersistenceManager().Unlock(); });
}

HRESULT CDTMBase::_GetVersionInfo(BSTR* text)
{
    return EntryPoint(kAnyState, text, [&](std::wstring& version) { version = GetVersionInfo(); });
}

HRESULT CDTMBase::_GetDTMInfo(BSTR* info)
{
    LogTagged(LogLevel::LibraryTrace);
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // On failure the view gets both an error HRESULT and a readable empty element, so it has a
    // string to free in either case.
    const auto answer = [&] {
        try {
            // Stands inside the try block so that a DTM that is not yet initialized also answers
            // with the empty element.
            VerifyInitialized();
            *info = com::Bstr(MakeDTMInfo()).Detach();
        } catch (...) {
            *info = com::Bstr(kEmptyDTMInfo).Detach();
            // Rethrown so that GuardCom can turn the exception into the HRESULT.
            throw;
        }
    };
    return GuardCom(answer, GetTag());
}

std::wstring CDTMBase::MakeDTMInfo()
{
    // A complete snapshot of the values. TellViews later sends single changes under the same
    // element name, so the attribute names here and there have to stay in step.
    const xml::Document info = CGlobals::GetXMLLoader().LoadFromString(kEmptyDTMInfo);
    info.Root()
        .SetAttribute(L"state", CDTMStateMachine::GetStateName(GetState()))
        .SetAttribute(L"dataSetState", CFdtEnumTexts::DataSetStateToText(GetDataSetState()))
        .SetAttribute(L"tag", GetTag())
        .SetAttribute(L"name", GetDeviceType().GetVerInfo_Name())
        .SetAttribute(L"userLevel", CFdtEnumTexts::UserLevelToText(GetUserInfo().GetUserLevel()))
        .SetAttribute(L"isPrivateDialogEnabled", CConversions::to_string(IsPrivateDialogEnabled()))
        .SetAttribute(L"modifiedInDevice", CConversions::to_string(IsModifiedInDevice()));
    return info.Xml();
}

HRESULT CDTMBase::_GetItem(BSTR name, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    const auto get = [&] {
        // Called inside the lambda so that GuardCom also handles its exception; none may cross the
        // COM boundary. _SetItem does the same.
        VerifyInitialized();
        *value = Callback_GetItem(com::Text(name)).Detach();
    };
    return GuardCom(get, GetTag());
}

HRESULT CDTMBase::_SetItem(BSTR name, VARIANT value, VARIANT_BOOL* done)
{
    if (!done)
        return E_POINTER;
    *done = VARIANT_FALSE;
    const auto set = [&] {
        VerifyInitialized();
        *done = com::ToVariantBool(Callback_SetItem(com::Text(name), com::Variant(value)));
    };
    return GuardCom(set, GetTag());
}

// The registration stands even when the lock is refused. One without a control is listed and counted like any other,
// and hears nothing: it lets go of its lock, and lets the DTM be deleted, as it unregisters under its id.
HRESULT CDTMBase::_RegisterActiveXControl(BSTR progId, BSTR invokeId, IDtmActiveXControl* control,
                                          VARIANT_BOOL lockDataSet, VARIANT_BOOL* result)
{
    return EntryPoint(kAnyState, result, [&] {
        GetUIManager().RegisterControl(com::Text(progId), com::Text(invokeId), control);
        // Without a wish for a lock the answer is true and Lock is never called. Only
        // VARIANT_TRUE, which is -1, counts as the wish; a caller passing 1 gets no lock.
        return lockDataSet != VARIANT_TRUE || GetPersistenceManager().Lock();
    });
}

// A view that is not registered holds no lock: the lock that it would give back is another view's.
HRESULT CDTMBase::_UnregisterActiveXControl(BSTR invokeId, VARIANT_BOOL unlockDataSet, VARIANT_BOOL* result)
{
    return EntryPoint(kAnyState, result, [&] {
        // Unregistering comes first, so the view is gone from the list even when the unlock is
        // then refused. An unknown id is an error only if an unlock was asked for.
        const bool registered = GetUIManager().UnregisterControl(com::Text(invokeId));
        if (unlockDataSet != VARIANT_TRUE)
            return true;
        // With one registered view holding the only lock, an unlock under an unknown id would take
        // the count from 1 to 0 and release the data set under that view.
        if (!registered)
            throw CBaseException(ErrorCode::InvalidArgument, L"No view is registered as " + com::Text(invokeId));
        return GetPersistenceManager().Unlock();
    });
}
