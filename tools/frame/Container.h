#pragma once

#include "platform/com/Object.h"
#include "platform/idl/Fdt.h"
#include "platform/system/Module.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace frame {

// A call that a DTM made to the frame. Numbers are in decimal, truth values "1" and "0".
struct Call {
    std::wstring name;
    std::vector<std::wstring> arguments;
};

// What the frame answers.
struct Answers {
    bool saveRequest = true;
    bool lockDataSet = true;
    bool unlockDataSet = true;
    bool auditTransaction = true;
    bool activeXRequest = true;
    // The standard's schemas come with a real frame. This one has none, but a DTM insists on a folder.
    std::wstring schemaPath = sys::ModulePath().parent_path() / L"Schemas\\";
    std::wstring bulkDataPath;
    // The button pressed in a user dialog; with none, the frame answers that no user did.
    std::wstring dialogButton = L"buttonOk";
    std::wstring parentNodes;
    std::wstring childNodes;
    std::map<std::wstring, com::Ptr<IDtm>> dtmsBySystemTag;
    // Interfaces that the frame doesn't offer: an FDT 1.2 frame has no IDtmEvents2, for one.
    std::vector<IID> missingInterfaces;
};

// The object that a frame hands to its DTMs. It records every call, and belongs to the thread that made it.
class Container : public com::Object<IFdtContainer, IDtmEvents, IDtmEvents2, IDtmScanEvents, IDtmAuditTrailEvents,
                                     IDtmSingleDeviceDataAccessEvents, IDtmSingleInstanceDataAccessEvents, IFdtActiveX,
                                     IFdtDialog, IFdtTopology, IFdtBulkData> {
public:
    Answers answers;
    std::vector<Call> calls;
    // Runs inside each call, after it is recorded.
    std::function<void(const Call&)> onCall;

    // The arguments of each recorded call of that name.
    std::vector<std::vector<std::wstring>> CallsTo(std::wstring_view name) const;
    std::size_t Count(std::wstring_view name) const { return CallsTo(name).size(); }

    // IFdtContainer
    STDMETHODIMP SaveRequest(BSTR systemTag, VARIANT_BOOL* result) override;
    STDMETHODIMP LockDataSet(BSTR systemTag, VARIANT_BOOL* result) override;
    STDMETHODIMP UnlockDataSet(BSTR systemTag, VARIANT_BOOL* result) override;
    STDMETHODIMP GetXmlSchemaPath(BSTR* result) override;

    // IDtmEvents
    STDMETHODIMP OnParameterChanged(BSTR systemTag, BSTR parameter) override;
    STDMETHODIMP OnErrorMessage(BSTR systemTag, BSTR errorMessage) override;
    STDMETHODIMP OnProgress(BSTR systemTag, BSTR title, short percent, VARIANT_BOOL show) override;
    STDMETHODIMP OnUploadFinished(BSTR invokeId, VARIANT_BOOL success) override;
    STDMETHODIMP OnDownloadFinished(BSTR invokeId, VARIANT_BOOL success) override;
    STDMETHODIMP OnApplicationClosed(BSTR invokeId) override;
    STDMETHODIMP OnFunctionChanged(BSTR systemTag) override;
    STDMETHODIMP OnChannelFunctionChanged(BSTR systemTag, BSTR channelPath) override;
    STDMETHODIMP OnPrint(BSTR systemTag, BSTR functionCall) override;
    STDMETHODIMP OnNavigation(BSTR systemTag) override;
    STDMETHODIMP OnOnlineStateChanged(BSTR systemTag, VARIANT_BOOL onlineState) override;
    STDMETHODIMP OnPreparedToRelease(BSTR systemTag) override;
    STDMETHODIMP OnPreparedToReleaseCommunication(BSTR systemTag) override;
    STDMETHODIMP OnInvokedFunctionFinished(BSTR invokeId, VARIANT_BOOL success) override;
    STDMETHODIMP OnScanResponse(BSTR invokeId, BSTR response) override;

    // IDtmEvents2
    STDMETHODIMP OnStateChanged(BSTR systemTag, BSTR xmldoc) override;

    // IDtmScanEvents
    STDMETHODIMP OnScanHardwareResponse(BSTR invokeId, BSTR response) override;

    // IDtmAuditTrailEvents
    STDMETHODIMP OnStartTransaction(BSTR systemTag, VARIANT_BOOL* result) override;
    STDMETHODIMP OnAuditTrailEvent(BSTR systemTag, BSTR logEntry) override;
    STDMETHODIMP OnEndTransaction(BSTR systemTag, VARIANT_BOOL* result) override;

    // IDtmSingleDeviceDataAccessEvents
    STDMETHODIMP OnItemListResponse(BSTR invokeId, BSTR response) override;
    STDMETHODIMP OnDeviceItemListChanged(BSTR systemTag) override;
    STDMETHODIMP OnReadResponse(BSTR invokeId, BSTR response) override;
    STDMETHODIMP OnWriteResponse(BSTR invokeId, BSTR response) override;

    // IDtmSingleInstanceDataAccessEvents
    STDMETHODIMP OnInstanceItemListChanged(BSTR systemTag) override;

    // IFdtActiveX
    STDMETHODIMP OpenActiveXControlRequest(BSTR systemTag, BSTR functionCall, VARIANT_BOOL* result) override;
    STDMETHODIMP CloseActiveXControlRequest(BSTR invokeId, VARIANT_BOOL* result) override;

    // IFdtDialog
    STDMETHODIMP UserDialog(BSTR systemTag, BSTR userMessage, BSTR* result) override;

    // IFdtTopology
    STDMETHODIMP GetParentNodes(BSTR systemTag, BSTR* result) override;
    STDMETHODIMP GetChildNodes(BSTR systemTag, BSTR channelPath, BSTR* result) override;
    STDMETHODIMP CreateChild(BSTR deviceType, BSTR channelPath, BSTR* result) override;
    STDMETHODIMP DeleteChild(BSTR systemTag, BSTR channelPath, VARIANT_BOOL* result) override;
    STDMETHODIMP GetDtmForSystemTag(BSTR systemTag, IDtm** result) override;
    STDMETHODIMP GetDtmInfoList(BSTR* result) override;
    STDMETHODIMP MoveChild(BSTR systemTag, BSTR destinationChannelPath, VARIANT_BOOL* result) override;
    STDMETHODIMP ReleaseDtmForSystemTag(BSTR systemTag, VARIANT_BOOL* result) override;

    // IFdtBulkData
    STDMETHODIMP GetProjectRelatedPath(BSTR systemTag, BSTR* result) override;
    STDMETHODIMP GetInstanceRelatedPath(BSTR systemTag, BSTR* result) override;

protected:
    IUnknown* FindInterface(REFIID iid) override;

private:
    template <class... Arguments>
    HRESULT Record(const wchar_t* name, Arguments... arguments);
};

} // namespace frame
