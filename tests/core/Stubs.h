/*
 * Supplies plain implementations of four service interfaces of the core, so that a test can build
 * what depends on them and override just the functions it cares about. Calls that report or set
 * something are dropped, and queries give fixed answers, mostly false, empty or null. The
 * exception is StubStatus, which answers three queries from public fields. The stubs do not know
 * each other, so a test that needs them to agree must arrange that itself.
 */
#pragma once

#include "core/fdt/services/IContainerServices.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/fdt/services/IDTMStatus.h"
#include "core/fdt/services/IFdtInterfaceAccess.h"

// A status whose values a test sets.
struct StubStatus : IDTMStatus {
    // The getters read these fields anew at each call, so a test can change them while the object
    // under test is in use.
    DTMState state = DTMState::Configured;
    DataSetState dataSetState = DataSetState::Default;
    FdtVersion version = FdtVersion::Fdt12;

    DTMState GetState() const override { return state; }
    DataSetState GetDataSetState() const override { return dataSetState; }
    FdtVersion GetFdtVersion() const override { return version; }
    // The tags are fixed; a test that needs others overrides these two functions.
    std::wstring GetTag() const override { return L"V-1"; }
    std::wstring GetSystemTag() const override { return L"system"; }
    // Stays true even after SetIsModifiedInDevice(false), which stores nothing.
    bool IsModifiedInDevice() const override { return true; }

    // Drops the new state: code that sets a state and then asks for it still gets the value in the
    // field. A test that follows transitions must override this.
    void SetState(DTMState, bool, const std::wstring&) override {}
    // With no return value, a plain return lets each function pass in each state. An override that
    // is to refuse one has to throw.
    void VerifyCondition(FdtFunction) const override {}
    void VerifyOutgoingCondition(OutgoingCall) const override {}
    void SetDataSetState(DataSetState) override {}
    void SetIsModifiedInDevice(bool) override {}
    void SetIsCommunicating(bool) override {}
    // Does not follow SetBusy, so code that marks itself busy and asks again is told that it is
    // not.
    bool IsBusy() const override { return false; }
    void SetBusy(bool) override {}
    bool IsPrivateDialogEnabled() const override { return false; }
    void CanOpenPrivateDialog(bool) override {}
    std::wstring GetStatusText() const override { return {}; }
    void SetStatusText(const std::wstring&) override {}
    std::wstring GetVersionInfo() const override { return {}; }
    std::wstring GetLanguage() const override { return {}; }
};

// A container that offers nothing, until a test overrides what it needs.
struct StubContainer : IContainerServices {
    bool OpenActiveXRequest(const std::wstring&) override { return false; }
    bool CloseActiveXRequest(const std::wstring&, bool) override { return false; }
    // Code that needs the lock before it writes is refused here, until an override answers true.
    bool LockDataSet() override { return false; }
    bool UnlockDataSet() override { return false; }
    // An empty pointer, so the caller has to test it before use.
    com::Ptr<IUnknown> GetDTMForSystemTag(const std::wstring&) override { return {}; }
    bool ReleaseDTMForSystemTag(const std::wstring&) override { return false; }
    bool IsProtocolRequired(const std::wstring&, const std::wstring&) override { return false; }
    std::vector<std::wstring> GetLinkedDTMs(const std::wstring&, const std::wstring&) override { return {}; }
    std::wstring UserDialog(const std::wstring&) override { return {}; }
    com::Ptr<IFdtContainer> GetFrameInterface() const override { return {}; }
};

// A frame that takes every notification and does nothing with it, until a test overrides what it looks at. It
// grants a save and keeps no audit trail.
struct StubNotification : IDTMNotification {
    void SignalParameterChanged() override {}
    // The one request in this struct that is granted, so saving can go ahead in a test without an
    // override.
    bool SignalSaveRequest() override { return true; }
    void SignalFunctionChanged() override {}
    // The arguments are not kept; a test that wants to check them overrides the function and
    // records them.
    void SignalFunctionFinished(const std::wstring&, bool) override {}
    // The spelling is that of the interface: with override, the compiler refuses a name that the
    // base does not have.
    void SingalApplicationClosed(const std::wstring&) override {}
    void SignalPreparedToRelease() override {}
    void SignalScanResponse(const std::wstring&, const std::wstring&) override {}
    void SignalError(const std::wstring&) override {}
    void SignalOnlineStateChanged(bool) override {}
    void SignalPreparedToReleaseCommunication() override {}
    void SignalProgress(const std::wstring&, short, bool) override {}
    void SignalUploadFinished(const std::wstring&, bool) override {}
    void SignalDownloadFinished(const std::wstring&, bool) override {}
    void SignalPrint(long, bool) override {}
    bool SignalAuditTrailTransaction(bool) override { return false; }
    void SignalAuditTrailEvent(const std::wstring&) override {}
    void SignalExplorerEvent1(const std::wstring&, const std::wstring&) override {}
    void SignalExplorerEvent2(const std::wstring&, const std::wstring&) override {}
    void SignalExplorerEvent3(const std::wstring&, const std::wstring&) override {}
};

// A frame that handed over none of its interfaces.
struct StubInterfaceAccess : IFdtInterfaceAccess {
    com::Ptr<IFdtCommunication> GetFdtCommunication() const override { return {}; }
    // StubContainer has a function of the same signature. In a class that derives from both, one
    // override serves both interfaces.
    com::Ptr<IFdtContainer> GetFrameInterface() const override { return {}; }
    com::Ptr<IDtmEvents> GetDtmEvents() const override { return {}; }
    com::Ptr<IDtmEvents2> GetDtmEvents2() const override { return {}; }
    com::Ptr<IDtmScanEvents> GetScanResultEvents() const override { return {}; }
    com::Ptr<IDtmAuditTrailEvents> GetDtmAuditTrailEvents() const override { return {}; }
};
