#pragma once

#include "core/fdt/documents/DeviceType.h"
#include "core/fdt/documents/FdtVersionExtender.h"
#include "core/fdt/documents/FunctionManager.h"
#include "core/fdt/documents/LinkedDTMList.h"
#include "core/fdt/documents/OnlineStateObserver.h"
#include "core/fdt/documents/UserInfo.h"
#include "core/fdt/persistence/PersistenceManager.h"
#include "core/fdt/services/IContainerServices.h"
#include "core/fdt/services/IDTMBaseCallback.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/fdt/services/IDTMStatus.h"
#include "core/fdt/services/IFdtInterfaceAccess.h"
#include "core/fdt/state/DTMStateMachine.h"
#include "core/fdt/views/UIManager.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/Logger.h"
#include "core/infrastructure/MessageDecoupler.h"
#include "platform/com/GlobalPtr.h"
#include "platform/com/HomeObject.h"

#include <atomic>
#include <bitset>
#include <functional>
#include <mutex>
#include <optional>
#include <source_location>
#include <vector>

// What one DTM offers to its own parts: the frame, the status, and the members of the framework.
//
// The members live as long as the object, not just from Start to Stop, so that no thread and no late call of the frame
// can meet a destroyed one. After Stop the frame is simply out of reach.
class CDTMBaseImpl : public IDTMNotification,
                     public IContainerServices,
                     public IFdtInterfaceAccess,
                     public IDTMStatus,
                     public IDTMBaseCallback {
public:
    CUIManager& GetUIManager() { return m_views; }
    CFunctionManagerImpl& GetFunctionManager() { return m_functions; }
    CPersistenceManager& GetPersistenceManager() { return m_persistence; }
    CDTMStateMachine& GetStateMachine() { return m_stateMachine; }
    CDeviceType& GetDeviceType() { return m_deviceType; }
    CUserInfo& GetUserInfo() { return m_userInfo; }
    // Takes the frame's user information, and tells the views of its user level.
    void SetUserInfo(const std::wstring& document);
    CLinkedDTMListImpl& GetLinkedDTMList() { return m_linkedDTMs; }

    // Every frame is served as one of FDT 1.2 until the device part says otherwise.
    void SetFdtVersion(FdtVersion version);
    const CFdtVersionExtenderBase& GetFdtVersionExtender() const { return *m_extender; }

    // Asks for StateChanged or StatusTextSet. The others come unasked.
    void RegisterLibraryNotification(LibraryNotification notification, bool enabled);

    // The DTM's own channels; for the frame's thread.
    void RegisterChannel(const std::wstring& id, IUnknown* channel);
    void RemoveAllChannels();
    com::Ptr<IFdtChannelCollection> GetChannelDictionary() const { return m_channels; }

    // IDTMNotification
    void SignalParameterChanged() override;
    bool SignalSaveRequest() override;
    void SignalFunctionChanged() override;
    void SignalFunctionFinished(const std::wstring& invokeId, bool success) override;
    void SingalApplicationClosed(const std::wstring& invokeId) override;
    void SignalPreparedToRelease() override;
    void SignalScanResponse(const std::wstring& invokeId, const std::wstring& response) override;
    void SignalError(const std::wstring& message) override;
    void SignalOnlineStateChanged(bool online) override;
    void SignalPreparedToReleaseCommunication() override;
    void SignalProgress(const std::wstring& title, short percent, bool show) override;
    void SignalUploadFinished(const std::wstring& invokeId, bool success) override;
    void SignalDownloadFinished(const std::wstring& invokeId, bool success) override;
    void SignalPrint(long functionId, bool checkPrintable) override;
    bool SignalAuditTrailTransaction(bool start) override;
    void SignalAuditTrailEvent(const std::wstring& event) override;
    void SignalExplorerEvent1(const std::wstring& invokeId, const std::wstring& response) override;
    void SignalExplorerEvent2(const std::wstring& invokeId, const std::wstring& response) override;
    void SignalExplorerEvent3(const std::wstring& invokeId, const std::wstring& response) override;

    // IContainerServices
    bool OpenActiveXRequest(const std::wstring& functionCall) override;
    bool CloseActiveXRequest(const std::wstring& invokeId, bool post) override;
    bool LockDataSet() override;
    bool UnlockDataSet() override;
    com::Ptr<IUnknown> GetDTMForSystemTag(const std::wstring& systemTag) override;
    bool ReleaseDTMForSystemTag(const std::wstring& systemTag) override;
    bool IsProtocolRequired(const std::wstring& systemTag, const std::wstring& protocolId) override;
    std::vector<std::wstring> GetLinkedDTMs(const std::wstring& systemTag, const std::wstring& channelPath) override;
    std::wstring UserDialog(const std::wstring& message) override;

    // IFdtInterfaceAccess
    com::Ptr<IFdtCommunication> GetFdtCommunication() const override { return m_communication.Get(); }
    com::Ptr<IFdtContainer> GetFrameInterface() const override { return m_frame.Get<IFdtContainer>(); }
    com::Ptr<IDtmEvents> GetDtmEvents() const override { return m_frame.Get<IDtmEvents>(); }
    com::Ptr<IDtmEvents2> GetDtmEvents2() const override { return m_frame.Get<IDtmEvents2>(); }
    com::Ptr<IDtmScanEvents> GetScanResultEvents() const override { return m_frame.Get<IDtmScanEvents>(); }
    com::Ptr<IDtmAuditTrailEvents> GetDtmAuditTrailEvents() const override
    {
        return m_frame.Get<IDtmAuditTrailEvents>();
    }

    // IDTMStatus
    DTMState GetState() const override { return m_stateMachine.GetState(); }
    void SetState(DTMState state, bool skipCheck = false, const std::wstring& reason = {}) override;
    void VerifyCondition(FdtFunction function) const override;
    void VerifyOutgoingCondition(OutgoingCall call) const override;
    DataSetState GetDataSetState() const override { return m_dataSetState; }
    void SetDataSetState(DataSetState state) override;
    bool IsModifiedInDevice() const override { return m_modifiedInDevice; }
    void SetIsModifiedInDevice(bool modified) override;
    void SetIsCommunicating(bool communicating) override;
    bool IsBusy() const override { return m_busy; }
    void SetBusy(bool busy) override { m_busy = busy; }
    bool IsPrivateDialogEnabled() const override { return m_privateDialogEnabled; }
    void CanOpenPrivateDialog(bool enabled) override;
    std::wstring GetStatusText() const override;
    void SetStatusText(const std::wstring& text) override;
    std::wstring GetTag() const override { return Callback_GetTag(); }
    std::wstring GetSystemTag() const override;
    std::wstring GetVersionInfo() const override { return Callback_GetVersionInfo(); }
    FdtVersion GetFdtVersion() const override { return GetFdtVersionExtender().GetFdtVersion(); }
    std::wstring GetLanguage() const override;

protected:
    using Where = std::source_location;

    CDTMBaseImpl() = default;
    ~CDTMBaseImpl() override;

    // `onClosed` answers PostClose, from the message loop of the calling thread. Stop undoes as much as Start did.
    void Start(HMODULE module, std::function<void()> onClosed);
    void PostClose();
    void Stop();
    bool IsStarted() const { return m_started; }

    void SetSystemTag(const std::wstring& systemTag);
    void SetLanguage(const std::wstring& languageId);
    void SetContainer(IFdtContainer* container);
    // Load comes before there is a frame to tell, so its error messages wait for this call.
    void SignalEarlyErrors();
    void SetChannelCommunication(IFdtCommunication* channel);

    // A log entry under the device's tag.
    void LogTagged(LogLevel level, std::wstring_view text1 = {}, std::wstring_view text2 = {},
                   Where where = Where::current()) const;

    // Answers what the body answers, or logs under the device's tag what it throws and answers false, empty or null.
    template <class Body>
    std::invoke_result_t<Body> Guarded(Body&& body, Where where = Where::current()) const
    {
        try {
            return body();
        } catch (...) {
            LogCurrentException(GetTag(), where);
            return std::invoke_result_t<Body>();
        }
    }

private:
    using DataSetCall = decltype(&IFdtContainer::LockDataSet);
    using ExplorerEvent = decltype(&IDtmSingleDeviceDataAccessEvents::OnReadResponse);

    template <class Event>
    void Raise(std::wstring_view name, Event event, Where where = Where::current());
    void RaiseExplorerEvent(ExplorerEvent event, const std::wstring& invokeId, const std::wstring& response);
    void NoteTransfer(bool success);

    bool AskContainer(OutgoingCall call, DataSetCall method);
    template <class Service>
    com::Ptr<Service> FrameService(OutgoingCall call) const;

    CMessageDecoupler* Decoupler();
    void TellViews(std::wstring_view attribute, const std::wstring& value);
    void SendLibraryNotification(LibraryNotification notification);

    bool m_started = false;
    // The hidden window, made at the first need on the thread that started the DTM, which most DTMs have only at
    // their release. Another thread reaches it once it is there.
    DWORD m_thread = 0;
    std::function<void()> m_onClosed;
    std::optional<CMessageDecoupler> m_decoupler;
    std::atomic<CMessageDecoupler*> m_madeDecoupler = nullptr;

    // The frame's thread calls the frame directly. Other threads query its proxies, which few of them ever need.
    com::HomeObject<IFdtContainer, IDtmEvents, IDtmEvents2, IDtmScanEvents, IDtmAuditTrailEvents> m_frame;
    com::GlobalPtr<IFdtCommunication> m_communication;
    com::Ptr<IFdtChannelCollection> m_channels;

    mutable std::mutex m_mutex; // Guards the next five.
    std::optional<std::vector<std::wstring>> m_earlyErrors{std::in_place};
    std::wstring m_systemTag;
    std::wstring m_language;
    std::wstring m_statusText;
    std::bitset<static_cast<int>(LibraryNotification::StatusTextSet) + 1> m_wantedNotifications;

    std::atomic<DataSetState> m_dataSetState = DataSetState::Default;
    std::atomic<bool> m_modifiedInDevice = false;
    std::atomic<bool> m_communicating = false;
    std::atomic<bool> m_privateDialogEnabled = false;
    std::atomic<bool> m_busy = false;

    CFdtVersionExtender_1_2 m_fdt12{*this};
    CFdtVersionExtender_1_2_1 m_fdt121{*this};
    std::atomic<const CFdtVersionExtenderBase*> m_extender = &m_fdt12;

    CDTMStateMachine m_stateMachine;
    CDeviceType m_deviceType;
    CUserInfo m_userInfo;
    CPersistenceManager m_persistence{*this, *this, *this, *this, m_deviceType};
    CFunctionManagerImpl m_functions{*this, *this};
    CLinkedDTMListImpl m_linkedDTMs{*this};
    CUIManager m_views{*this, *this};
    std::optional<COnlineStateObserver> m_onlineStateObserver;
};
