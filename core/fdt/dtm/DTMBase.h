#pragma once

#include "core/fdt/documents/DTMParameterDocument.h"
#include "core/fdt/dtm/DTMBaseImpl.h"

#include <functional>
#include <optional>

class CXMLLoader;

// The generic half of the DTM: the entry points of the frame and of the views. The COM object passes each of its
// methods to the one with the same name and an underscore, always on the frame's thread.
//
// An FDT call that is refused or fails is logged and still returns S_OK, with a false or empty result.
class CDTMBase : public CDTMBaseImpl {
public:
    // `self` is the COM object that embeds this one. It is kept alive from here until the release that PrepareToRelease
    // sets off. A failure is logged and keeps nothing.
    virtual bool Initialize(HMODULE module, IDtm* self);
    virtual void Terminate();

    // IDtm
    HRESULT _Environment(BSTR systemTag, IFdtContainer* container, VARIANT_BOOL* result);
    HRESULT _InitNew(BSTR deviceType, VARIANT_BOOL* result);
    HRESULT _Config(BSTR userInfo, VARIANT_BOOL* result);
    HRESULT _SetCommunication(IFdtCommunication* channel, VARIANT_BOOL* result);
    HRESULT _PrepareToRelease(VARIANT_BOOL* result);
    HRESULT _PrepareToReleaseCommunication(VARIANT_BOOL* result);
    HRESULT _ReleaseCommunication(VARIANT_BOOL* result);
    HRESULT _PrepareToDelete(VARIANT_BOOL* result);
    HRESULT _SetLanguage(long languageId, VARIANT_BOOL* result);
    HRESULT _InvokeFunctionRequest(BSTR invokeId, BSTR functionCall, VARIANT_BOOL* result);
    HRESULT _PrivateDialogEnabled(VARIANT_BOOL enabled, VARIANT_BOOL* result);

    // The documents: of IDtm, IDtmInformation, IDtmParameter and IDtmActiveXInformation
    HRESULT _GetFunctions(BSTR operationPhase, BSTR* functions);
    HRESULT _GetInformation(BSTR* information);
    HRESULT _GetParameters(BSTR path, BSTR* parameters);
    HRESULT _SetParameters(BSTR path, BSTR parameters, VARIANT_BOOL* accepted);
    HRESULT _GetActiveXGuid(BSTR functionCall, BSTR* classId);
    HRESULT _GetActiveXProgId(BSTR functionCall, BSTR* progId);

    // IPersistStreamInit, whose failure is E_FAIL
    HRESULT _InitNew();
    HRESULT _Load(IStream* stream);
    HRESULT _Save(IStream* stream, BOOL clearDirty);
    HRESULT _GetClassID(CLSID* classId);
    HRESULT _GetSizeMax(ULARGE_INTEGER* size);
    HRESULT _IsDirty();

    // IFdtEvents
    HRESULT _OnChildParameterChanged(BSTR systemTag);
    HRESULT _OnParameterChanged(BSTR systemTag, BSTR parameters);
    HRESULT _OnLockDataSet(BSTR systemTag, BSTR userName);
    HRESULT _OnUnlockDataSet(BSTR systemTag, BSTR userName, VARIANT_BOOL* result);

    // IDTMBaseServices, allowed in every state
    HRESULT _CloseRequest(BSTR invokeId);
    HRESULT _GetText(BSTR key, BSTR* text);
    HRESULT _LockDataSet(VARIANT_BOOL* locked);
    HRESULT _UnlockDataSet(VARIANT_BOOL* unlocked);
    HRESULT _GetVersionInfo(BSTR* text);
    HRESULT _GetDTMInfo(BSTR* info);
    HRESULT _GetItem(BSTR name, VARIANT* value);
    HRESULT _SetItem(BSTR name, VARIANT value, VARIANT_BOOL* done);
    HRESULT _RegisterActiveXControl(BSTR progId, BSTR invokeId, IDtmActiveXControl* control, VARIANT_BOOL lockDataSet,
                                    VARIANT_BOOL* result);
    HRESULT _UnregisterActiveXControl(BSTR invokeId, VARIANT_BOOL unlockDataSet, VARIANT_BOOL* result);

protected:
    // The FDT function that a call must be allowed as, if it depends on the state at all.
    using Condition = std::optional<FdtFunction>;
    static constexpr Condition kAnyState = std::nullopt;

    // What every entry point does around its work: it traces the call, refuses it in the wrong state and after the
    // final release, and logs what the work throws. False when the work did not run to its end.
    bool EntryPoint(Condition condition, const std::function<void()>& work, Where where = Where::current());

    // The same for a call that answers a flag.
    HRESULT EntryPoint(Condition condition, VARIANT_BOOL* result, const std::function<bool()>& work,
                       Where where = Where::current());

    // The same for a call that answers a text: whatever the work has left in its argument, even if it then failed.
    HRESULT EntryPoint(Condition condition, BSTR* result, const std::function<void(std::wstring&)>& work,
                       Where where = Where::current());

    // Throws before Initialize and after the final release.
    void VerifyInitialized(Where where = Where::current()) const;

    // What judges the documents that go out to the frame: the loader of the process, which has the frame's schemas.
    virtual CXMLLoader& GetValidator() const;

    // The device part has ended a release that it put off (Callback_PrepareToRelease), which can now be confirmed.
    void CompleteRelease();

private:
    using Filter = std::wstring (CXMLTagFilterBase::*)(const std::wstring&) const;

    void AsynchronousReleaseDTM();
    void ConfirmReleaseWhenReady();
    void VerifyNotBusy(Where where = Where::current()) const;

    void FitToFrame(std::wstring& document, Filter filter, Where where = Where::current()) const;
    const std::wstring& GetInformationDocument();
    bool TakeParameters(const std::wstring& text);
    void TellingTheFrame(const std::function<void()>& step);
    void VerifyExportedVariables(const xml::Document& incoming);
    std::wstring MakeDTMInfo();

    com::Ptr<IDtm> m_self;
    // The frame's thread's own: PrepareToRelease has done its part, and the device part its own.
    bool m_releasePrepared = false;
    bool m_devicePartReleased = false;
    CDTMParameterDocumentImpl m_parameterDocument;
    std::wstring m_information; // Built once, and kept unfiltered.
};
