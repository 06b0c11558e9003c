/*
 * Presents one embedded CDTMCoreImpl to the frame as a COM object with many interfaces.
 * FinalConstruct initializes that DTM first and hands it the object's own IDtm pointer, which the
 * DTM later uses to keep the object alive while it confirms a shutdown. From then on a call
 * travels from the interface method to m_dtm, and the HRESULT comes back unchanged. No state is
 * kept here beside m_dtm, so the rules on order and waiting are those of CDTMCoreImpl. A few
 * methods answer S_OK on the spot and never reach it.
 */
#pragma once

#include "core/controller/DTMCoreImpl.h"
#include "platform/com/Object.h"
#include "platform/idl/Dtm.h"
#include "platform/system/Module.h"

#include <ocidl.h>

// The COM object that the frame creates. It only passes each call to the DTM that it embeds.
// IDtm comes first because it also answers for IDispatch.
class CDTMCore : public com::Object<IDtm, IDTMCore, IDtmActiveXInformation, IDTMBaseServices, IDtmInformation,
                                    IDtmParameter, IFdtEvents, IDtmOnlineParameter, IFdtCommunicationEvents,
                                    IDtmDocumentation, IPersistStreamInit, IDTMParameterAccess> {
public:
    // The reference points into this object and adds no COM reference: the caller must hold one of
    // its own for as long as it uses the DTM.
    CDTMCoreImpl& Implementation() { return m_dtm; }

    // IDtm
    STDMETHODIMP Environment(BSTR systemTag, IFdtContainer* container, VARIANT_BOOL* result) override
    {
        return m_dtm._Environment(systemTag, container, result);
    }
    // The DTM supports a device type only if its name equals the one that it reports itself.
    // Callback_InitializeDeviceModel then creates the device part; until that has run, whatever
    // goes through Device() throws NotInitialized.
    STDMETHODIMP InitNew(BSTR deviceType, VARIANT_BOOL* result) override { return m_dtm._InitNew(deviceType, result); }
    STDMETHODIMP Config(BSTR userInfo, VARIANT_BOOL* result) override { return m_dtm._Config(userInfo, result); }
    // Callback_SetCommunication refuses a missing channel, and answers Busy if the end of the last
    // line still runs after a wait of 500 ms.
    STDMETHODIMP SetCommunication(IFdtCommunication* communication, VARIANT_BOOL* result) override
    {
        return m_dtm._SetCommunication(communication, result);
    }
    // Waits up to 500 ms for a shutdown thread and as long again for the worker. If either is
    // still busy, a thread finishes the release and the confirmation follows from the frame's
    // thread, so the object must outlive this call.
    STDMETHODIMP PrepareToRelease(VARIANT_BOOL* result) override { return m_dtm._PrepareToRelease(result); }
    // Completion is always reported later, from the frame's thread. A second call while that
    // confirmation is pending starts no second shutdown.
    STDMETHODIMP PrepareToReleaseCommunication(VARIANT_BOOL* result) override
    {
        return m_dtm._PrepareToReleaseCommunication(result);
    }
    // Returns at once after a prepared end or without a line. Otherwise, with a page open on a
    // device that has been connected, it can block: 5 s for the views, 10 s for their stops and
    // 0.5 s for the worker, 15.5 s in all. The first two waits pump messages, so other calls may
    // come in meanwhile.
    STDMETHODIMP ReleaseCommunication(VARIANT_BOOL* result) override { return m_dtm._ReleaseCommunication(result); }
    STDMETHODIMP PrepareToDelete(VARIANT_BOOL* result) override { return m_dtm._PrepareToDelete(result); }
    STDMETHODIMP SetLanguage(long languageId, VARIANT_BOOL* result) override
    {
        return m_dtm._SetLanguage(languageId, result);
    }
    // The function is marked enabled only while communication is established and its view is not
    // registered yet, so the answer changes with both.
    STDMETHODIMP GetFunctions(BSTR operationState, BSTR* result) override
    {
        return m_dtm._GetFunctions(operationState, result);
    }
    STDMETHODIMP InvokeFunctionRequest(BSTR invokeId, BSTR functionCall, VARIANT_BOOL* result) override
    {
        return m_dtm._InvokeFunctionRequest(invokeId, functionCall, result);
    }
    STDMETHODIMP PrivateDialogEnabled(VARIANT_BOOL enabled, VARIANT_BOOL* result) override
    {
        return m_dtm._PrivateDialogEnabled(enabled, result);
    }

    // IDtmActiveXInformation
    STDMETHODIMP GetActiveXGuid(BSTR functionCall, BSTR* result) override
    {
        return m_dtm._GetActiveXGuid(functionCall, result);
    }
    STDMETHODIMP GetActiveXProgId(BSTR functionCall, BSTR* result) override
    {
        return m_dtm._GetActiveXProgId(functionCall, result);
    }

    // IDTMBaseServices
    STDMETHODIMP CloseRequest(BSTR invokeId) override { return m_dtm._CloseRequest(invokeId); }
    STDMETHODIMP GetText(BSTR key, BSTR* text) override { return m_dtm._GetText(key, text); }
    STDMETHODIMP LockDataSet(VARIANT_BOOL* locked) override { return m_dtm._LockDataSet(locked); }
    STDMETHODIMP UnlockDataSet(VARIANT_BOOL* unlocked) override { return m_dtm._UnlockDataSet(unlocked); }
    STDMETHODIMP GetVersionInfo(BSTR* text) override { return m_dtm._GetVersionInfo(text); }
    STDMETHODIMP GetDTMInfo(BSTR* document) override { return m_dtm._GetDTMInfo(document); }
    STDMETHODIMP GetItem(BSTR name, VARIANT* value) override { return m_dtm._GetItem(name, value); }
    STDMETHODIMP SetItem(BSTR name, VARIANT value, VARIANT_BOOL* done) override
    {
        return m_dtm._SetItem(name, value, done);
    }
    STDMETHODIMP RegisterActiveXControl(BSTR progId, BSTR invokeId, IDtmActiveXControl* control,
                                        VARIANT_BOOL lockDataSet, VARIANT_BOOL* result) override
    {
        return m_dtm._RegisterActiveXControl(progId, invokeId, control, lockDataSet, result);
    }
    STDMETHODIMP UnregisterActiveXControl(BSTR invokeId, VARIANT_BOOL unlockDataSet, VARIANT_BOOL* result) override
    {
        return m_dtm._UnregisterActiveXControl(invokeId, unlockDataSet, result);
    }

    // IDtmInformation
    STDMETHODIMP GetInformation(BSTR* result) override { return m_dtm._GetInformation(result); }

    // IDtmParameter
    STDMETHODIMP GetParameters(BSTR parameterPath, BSTR* result) override
    {
        return m_dtm._GetParameters(parameterPath, result);
    }
    // Whatever can refuse the document is checked before anything is stored. With "5" stored, a
    // document that says "05" replaces the text but is no move, since both give the number 5; "6"
    // is one, and with a line set the DTM then follows it to the new address.
    STDMETHODIMP SetParameters(BSTR parameterPath, BSTR xmlDocument, VARIANT_BOOL* result) override
    {
        return m_dtm._SetParameters(parameterPath, xmlDocument, result);
    }

    // IFdtEvents
    STDMETHODIMP OnChildParameterChanged(BSTR systemTag) override { return m_dtm._OnChildParameterChanged(systemTag); }
    // Not to be confused with the DTM's observer method of the same name, which takes a Param:
    // this one carries the frame's event.
    STDMETHODIMP OnParameterChanged(BSTR systemTag, BSTR parameter) override
    {
        return m_dtm._OnParameterChanged(systemTag, parameter);
    }
    STDMETHODIMP OnLockDataSet(BSTR systemTag, BSTR userName) override
    {
        return m_dtm._OnLockDataSet(systemTag, userName);
    }
    STDMETHODIMP OnUnlockDataSet(BSTR systemTag, BSTR userName, VARIANT_BOOL* result) override
    {
        return m_dtm._OnUnlockDataSet(systemTag, userName, result);
    }

    // IDtmOnlineParameter
    STDMETHODIMP CancelAction(BSTR invokeId, VARIANT_BOOL* result) override
    {
        return m_dtm.CancelAction(invokeId, result);
    }
    // The second argument is dropped, here and in UploadRequest: the DTM learns the invoke id and
    // nothing of what else the frame passed.
    STDMETHODIMP DownloadRequest(BSTR invokeId, BSTR, VARIANT_BOOL* result) override
    {
        return m_dtm.DownloadRequest(invokeId, result);
    }
    STDMETHODIMP UploadRequest(BSTR invokeId, BSTR, VARIANT_BOOL* result) override
    {
        return m_dtm.UploadRequest(invokeId, result);
    }

    // IDtmDocumentation
    STDMETHODIMP GetDocumentation(BSTR functionCall, BSTR* documentation) override
    {
        return m_dtm.GetDocumentation(functionCall, documentation);
    }

    // IDTMParameterAccess
    STDMETHODIMP GetLayoutDescription(long category, BSTR* layout) override
    {
        return m_dtm.GetLayoutDescription(category, layout);
    }
    STDMETHODIMP GetViewData(long category, long viewId, BSTR* viewData) override
    {
        return m_dtm.GetViewData(category, viewId, viewData);
    }
    STDMETHODIMP GetControlData(long category, BSTR controls, BSTR* viewData) override
    {
        return m_dtm.GetControlData(category, controls, viewData);
    }
    STDMETHODIMP SetParameterValue(long category, long parameterId, BSTR value, BSTR* refusal) override
    {
        return m_dtm.SetParameterValue(category, parameterId, value, refusal);
    }
    STDMETHODIMP ExecuteCommand(long category, long command, BSTR text, VARIANT_BOOL* accepted) override
    {
        return m_dtm.ExecuteCommand(category, command, text, accepted);
    }
    STDMETHODIMP GetFunctionCategory(BSTR functionCall, long* category) override
    {
        return m_dtm.GetFunctionCategory(functionCall, category);
    }
    STDMETHODIMP GetParameterControlData(long category, long parameterId, long* controlKind, BSTR* controlData) override
    {
        return m_dtm.GetParameterControlData(category, parameterId, controlKind, controlData);
    }
    STDMETHODIMP ReservedOperation(long, long, long) override { return S_OK; }
    // The number is dropped, so it can't select which method is cancelled.
    STDMETHODIMP CancelMethod(long, VARIANT_BOOL* done) override { return m_dtm.CancelMethod(done); }
    STDMETHODIMP SetMethodResponse(BSTR response, VARIANT_BOOL* done) override
    {
        return m_dtm.SetMethodResponse(response, done);
    }

    // IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* classId) override { return m_dtm._GetClassID(classId); }
    STDMETHODIMP IsDirty() override { return m_dtm._IsDirty(); }
    STDMETHODIMP Load(IStream* stream) override { return m_dtm._Load(stream); }
    // The persistent items are the tag, the slave address and the model's own data.
    // Callback_InitializeDeviceModel adds them, starting the tag as the device name and the
    // address as 0.
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override { return m_dtm._Save(stream, clearDirty); }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override { return m_dtm._GetSizeMax(size); }
    // Overloads the InitNew of IDtm, which takes a device type. This one has no result flag, so
    // the HRESULT alone tells the outcome.
    STDMETHODIMP InitNew() override { return m_dtm._InitNew(); }

    // IFdtCommunicationEvents. The channel's answers go to the communication provider's own sink, never here.
    STDMETHODIMP OnAbort(BSTR) override { return S_OK; }
    STDMETHODIMP OnConnectResponse(BSTR, BSTR) override { return S_OK; }
    STDMETHODIMP OnDisconnectResponse(BSTR, BSTR) override { return S_OK; }
    STDMETHODIMP OnTransactionResponse(BSTR, BSTR) override { return S_OK; }

private:
    // A failed start has to throw, as there is no return value to carry it. The folder of the
    // module passed here becomes the installation folder, against which paths such as
    // .\XML\Language.xml are resolved.
    void FinalConstruct() override
    {
        if (!m_dtm.Initialize(sys::ThisModule(), this))
            throw com::Error(E_FAIL);
    }

    // Held by value, so it ends with the COM object. Its threads and queued calls capture its
    // address, which is why a release that can't finish in time is confirmed only after they have
    // ended.
    CDTMCoreImpl m_dtm;
};
