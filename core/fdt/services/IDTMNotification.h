#pragma once

#include <string>

// What the DTM tells the frame. The calls are synchronous, work on any COM thread, and never throw.
// The frame may call back into the DTM from any of them: hold no lock.
class IDTMNotification {
public:
    virtual ~IDTMNotification() = default;

    virtual void SignalParameterChanged() = 0;
    virtual bool SignalSaveRequest() = 0;
    virtual void SignalFunctionChanged() = 0;
    virtual void SignalFunctionFinished(const std::wstring& invokeId, bool success) = 0;
    virtual void SingalApplicationClosed(const std::wstring& invokeId) = 0;
    virtual void SignalPreparedToRelease() = 0;
    virtual void SignalScanResponse(const std::wstring& invokeId, const std::wstring& response) = 0;
    virtual void SignalError(const std::wstring& message) = 0;
    virtual void SignalOnlineStateChanged(bool online) = 0;
    virtual void SignalPreparedToReleaseCommunication() = 0;
    virtual void SignalProgress(const std::wstring& title, short percent, bool show) = 0;

    // A successful transfer also marks the data set as equal to the device's.
    virtual void SignalUploadFinished(const std::wstring& invokeId, bool success) = 0;
    virtual void SignalDownloadFinished(const std::wstring& invokeId, bool success) = 0;

    virtual void SignalPrint(long functionId, bool checkPrintable) = 0;

    virtual bool SignalAuditTrailTransaction(bool start) = 0;
    virtual void SignalAuditTrailEvent(const std::wstring& event) = 0;

    // The item-list, write and read responses of single-item access, which an open explorer view gets too.
    virtual void SignalExplorerEvent1(const std::wstring& invokeId, const std::wstring& response) = 0;
    virtual void SignalExplorerEvent2(const std::wstring& invokeId, const std::wstring& response) = 0;
    virtual void SignalExplorerEvent3(const std::wstring& invokeId, const std::wstring& response) = 0;
};
