// IDTMNotification: what the DTM tells the frame.

#include "core/fdt/dtm/DTMBaseImpl.h"

#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"
#include "platform/com/Bstr.h"

#include <utility>

using com::Bstr;
using com::ToVariantBool;

namespace {

constexpr wchar_t kExplorerView[] = L"OmbrexUI.ExplorerView";

// A scan result without any child. It declares the same default namespace that IsTopologyScan
// looks for, and SignalScanResponse sends it in place of a response that the frame has no
// interface for.
constexpr wchar_t kEmptyTopologyScan[] =
    L"<?xml version='1.0'?>\t\t\t\t\t\t\t\t<TopologyScan xmlns='x-schema:DTMTopologyScanSchema.xml' "
    L"xmlns:dtminfo='x-schema:DTMInformationSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml' >"
    L"\t\t\t\t\t\t\t\t</TopologyScan>";

// The exception is the answer here: a CBaseException from loading the text or from the namespace
// check means no. Any other exception type passes on to the Guarded block of SignalScanResponse.
bool IsTopologyScan(const std::wstring& response)
{
    try {
        CXMLLoader::CheckNamespace(CGlobals::GetXMLLoader().LoadFromString(response),
                                   L"x-schema:DTMTopologyScanSchema.xml");
        return true;
    } catch (const CBaseException&) {
        return false;
    }
}

} // namespace

// Makes one call of IDtmEvents, if the frame has that interface.
template <class Event>
void CDTMBaseImpl::Raise(std::wstring_view name, Event event, Where where)
{
    // The event lambda is run only once the interface is at hand, so the Bstr arguments that the
    // callers build in it cost nothing without a frame, and an exception from building them falls
    // inside Guarded.
    const auto call = [&] {
        const com::Ptr<IDtmEvents> events = GetDtmEvents();
        // A frame without IDtmEvents counts as S_OK: the event is dropped without a log line. Only
        // an HRESULT that the frame itself returned as a failure is logged.
        if (const HRESULT result = events ? event(*events) : S_OK; FAILED(result))
            LogTagged(LogLevel::Error, std::wstring(name) + L" failed!", std::to_wstring(result), where);
    };
    Guarded(call, where);
}

// CPersistenceManager::WriteToStream calls this after a successful write that took down at least
// one change mark; a save without changes raises nothing.
void CDTMBaseImpl::SignalParameterChanged()
{
    Raise(L"OnParameterChanged",
          [&](IDtmEvents& frame) { return frame.OnParameterChanged(Bstr(GetSystemTag()), Bstr(L"")); });
}

void CDTMBaseImpl::SignalFunctionChanged()
{
    Raise(L"OnFunctionChanged", [&](IDtmEvents& frame) { return frame.OnFunctionChanged(Bstr(GetSystemTag())); });
}

void CDTMBaseImpl::SignalFunctionFinished(const std::wstring& invokeId, bool success)
{
    Raise(L"OnInvokedFunctionFinished",
          [&](IDtmEvents& frame) { return frame.OnInvokedFunctionFinished(Bstr(invokeId), ToVariantBool(success)); });
}

void CDTMBaseImpl::SingalApplicationClosed(const std::wstring& invokeId)
{
    Raise(L"OnApplicationClosed", [&](IDtmEvents& frame) { return frame.OnApplicationClosed(Bstr(invokeId)); });
}

void CDTMBaseImpl::SignalPreparedToRelease()
{
    Raise(L"OnPreparedToRelease", [&](IDtmEvents& frame) { return frame.OnPreparedToRelease(Bstr(GetSystemTag())); });
}

void CDTMBaseImpl::SignalPreparedToReleaseCommunication()
{
    Raise(L"OnPreparedToReleaseCommunication",
          [&](IDtmEvents& frame) { return frame.OnPreparedToReleaseCommunication(Bstr(GetSystemTag())); });
}

void CDTMBaseImpl::SignalError(const std::wstring& message)
{
    // While m_earlyErrors holds a list, messages are queued instead of sent. The lock lives until
    // the end of this if statement, so it is released before Raise, whose lambda calls
    // GetSystemTag and takes m_mutex again.
    if (const std::scoped_lock lock(m_mutex); m_earlyErrors)
        return m_earlyErrors->push_back(message);
    Raise(L"OnErrorMessage",
          [&](IDtmEvents& frame) { return frame.OnErrorMessage(Bstr(GetSystemTag()), Bstr(message)); });
}

// Ends the queueing and sends what was collected, in the order of arrival. A second call finds no
// list, gets an empty vector from value_or and sends nothing.
void CDTMBaseImpl::SignalEarlyErrors()
{
    std::unique_lock lock(m_mutex);
    // The list must be replaced by nullopt before the messages are sent. With the list still in
    // place SignalError would queue each of them again and the frame would hear none.
    const std::vector<std::wstring> messages =
        std::exchange(m_earlyErrors, std::nullopt).value_or(std::vector<std::wstring>());
    // SignalError locks m_mutex itself, so the lock cannot be held through the loop. An error
    // raised by another thread from here on goes straight to the frame and may arrive before the
    // queued ones.
    lock.unlock();
    for (const std::wstring& message : messages)
        SignalError(message);
}

void CDTMBaseImpl::SignalOnlineStateChanged(bool online)
{
    Raise(L"OnOnlineStateChanged",
          [&](IDtmEvents& frame) { return frame.OnOnlineStateChanged(Bstr(GetSystemTag()), ToVariantBool(online)); });
}

void CDTMBaseImpl::SignalProgress(const std::wstring& title, short percent, bool show)
{
    Raise(L"OnProgress", [&](IDtmEvents& frame) {
        return frame.OnProgress(Bstr(GetSystemTag()), Bstr(title), percent, ToVariantBool(show));
    });
}

void CDTMBaseImpl::SignalUploadFinished(const std::wstring& invokeId, bool success)
{
    // The state is updated before the event, so a frame that queries the DTM from inside its
    // handler already finds the result of the transfer. SignalDownloadFinished keeps the same
    // order.
    NoteTransfer(success);
    Raise(L"OnUploadFinished",
          [&](IDtmEvents& frame) { return frame.OnUploadFinished(Bstr(invokeId), ToVariantBool(success)); });
}

void CDTMBaseImpl::SignalDownloadFinished(const std::wstring& invokeId, bool success)
{
    NoteTransfer(success);
    Raise(L"OnDownloadFinished",
          [&](IDtmEvents& frame) { return frame.OnDownloadFinished(Bstr(invokeId), ToVariantBool(success)); });
}

// A failed transfer leaves both values as they were. After a successful one the setters act only
// on a real change: with the flag already false and the state already AllDataLoaded, nothing is
// marked as modified and no view is told.
void CDTMBaseImpl::NoteTransfer(bool success)
{
    if (success) {
        SetIsModifiedInDevice(false);
        SetDataSetState(DataSetState::AllDataLoaded);
    }
}

void CDTMBaseImpl::SignalPrint(long functionId, bool checkPrintable)
{
    Raise(L"OnPrint", [&](IDtmEvents& frame) {
        return frame.OnPrint(Bstr(GetSystemTag()),
                             Bstr(m_functions.CreatePrintFunctionCall(functionId, checkPrintable)));
    });
}

// Picks one of three routes. A topology scan goes out through IDtmEvents; any other response goes
// unchanged to the scan result interface if the frame has it; failing that, an FDT 1.2 frame gets
// the empty scan. A frame of another version without that interface hears nothing.
void CDTMBaseImpl::SignalScanResponse(const std::wstring& invokeId, const std::wstring& response)
{
    const auto raise = [&](std::wstring_view document) {
        Raise(L"OnScanResponse",
              [&](IDtmEvents& frame) { return frame.OnScanResponse(Bstr(invokeId), Bstr(document)); });
    };
    Guarded([&] {
        if (IsTopologyScan(response)) {
            raise(response);
        } else if (const auto frame = GetScanResultEvents()) {
            if (const HRESULT result = frame->OnScanResponse(Bstr(invokeId), Bstr(response)); FAILED(result))
                LogTagged(LogLevel::Error, L"OnScanResponse failed!", std::to_wstring(result));
        } else if (GetFdtVersion() == FdtVersion::Fdt12) {
            raise(kEmptyTopologyScan); // Such a frame could not read the response, but it waits for one.
        }
    });
}

// CPersistenceManager relies on the answer. If its save count moved during the request, say from 3
// to 4, and this returns false, it marks the data set as modified again, so true must mean that
// the frame accepted.
bool CDTMBaseImpl::SignalSaveRequest()
{
    return Guarded([&] {
        const com::Ptr<IFdtContainer> frame = GetFrameInterface();
        if (!frame)
            return false;

        VARIANT_BOOL accepted = VARIANT_FALSE;
        if (const HRESULT result = frame->SaveRequest(Bstr(GetSystemTag()), &accepted); FAILED(result)) {
            LogTagged(LogLevel::Error, L"SaveRequest failed!", std::to_wstring(result));
            return false;
        }
        if (accepted != VARIANT_TRUE)
            LogTagged(LogLevel::Error, L"SaveRequest was not accepted!");
        return accepted == VARIANT_TRUE;
    });
}

// One method for both ends of a transaction: start selects the frame's call and the text of the
// log line. A frame without the audit trail interface gives false without a log entry.
bool CDTMBaseImpl::SignalAuditTrailTransaction(bool start)
{
    return Guarded([&] {
        const com::Ptr<IDtmAuditTrailEvents> frame = GetDtmAuditTrailEvents();
        if (!frame)
            return false;

        const Bstr systemTag(GetSystemTag());
        VARIANT_BOOL accepted = VARIANT_FALSE;
        const HRESULT result =
            start ? frame->OnStartTransaction(systemTag, &accepted) : frame->OnEndTransaction(systemTag, &accepted);
        if (SUCCEEDED(result) && accepted == VARIANT_TRUE)
            return true;
        LogTagged(LogLevel::Error, start ? L"OnStartTransaction failed!" : L"OnEndTransaction failed!",
                  std::to_wstring(result));
        return false;
    });
}

void CDTMBaseImpl::SignalAuditTrailEvent(const std::wstring& event)
{
    const std::wstring location = FormatLocation();
    Guarded([&] {
        // Validation precedes the interface look-up, so the document is checked even when the
        // frame takes no audit trail, and one that fails with an exception is never sent.
        CGlobals::GetXMLLoader().Validate(location, event);
        if (const auto frame = GetDtmAuditTrailEvents())
            frame->OnAuditTrailEvent(Bstr(GetSystemTag()), Bstr(event));
    });
}

// The numbers stand for the kind of response: 1 answers an item list request, 2 a write and 3 a
// read. All three share RaiseExplorerEvent and differ only in the member pointer.
void CDTMBaseImpl::SignalExplorerEvent1(const std::wstring& invokeId, const std::wstring& response)
{
    RaiseExplorerEvent(&IDtmSingleDeviceDataAccessEvents::OnItemListResponse, invokeId, response);
}

void CDTMBaseImpl::SignalExplorerEvent2(const std::wstring& invokeId, const std::wstring& response)
{
    RaiseExplorerEvent(&IDtmSingleDeviceDataAccessEvents::OnWriteResponse, invokeId, response);
}

void CDTMBaseImpl::SignalExplorerEvent3(const std::wstring& invokeId, const std::wstring& response)
{
    RaiseExplorerEvent(&IDtmSingleDeviceDataAccessEvents::OnReadResponse, invokeId, response);
}

void CDTMBaseImpl::RaiseExplorerEvent(ExplorerEvent event, const std::wstring& invokeId, const std::wstring& response)
{
    Guarded([&] {
        // The interface is queried anew for each event. Without it neither the frame nor the
        // explorer view is told.
        if (const auto frame = GetFrameInterface().As<IDtmSingleDeviceDataAccessEvents>()) {
            (*frame.*event)(Bstr(invokeId), Bstr(response));
            // The view gets the same response text after the frame has had it, whatever HRESULT
            // the frame returned, but without the invokeId.
            m_views.NotifyControl(kExplorerView, UpdateCode::ExplorerText, response);
        }
    });
}
