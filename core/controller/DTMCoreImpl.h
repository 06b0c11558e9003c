#pragma once

#include "common/DataSet.h"
#include "core/communication/connection/CommunicationProvider.h"
#include "core/communication/connection/HartAccessSynchron.h"
#include "core/communication/transfer/UpDownLoadService.h"
#include "core/controller/CommandRequest.h"
#include "core/devicemodel/parameters/PrimitiveParameter.h"
#include "core/fdt/documents/BusInformation.h"
#include "core/fdt/dtm/DTMBase.h"
#include "core/fdt/persistence/StringObject.h"
#include "core/infrastructure/MessageDecoupler.h"
#include "platform/system/Thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class COperations;
struct DevicePart;

// The DTM of the Zarn positioner: all that the generic DTM leaves to the device.
//
// The frame and the views call it on the frame's thread, and never wait for the device there: whatever needs the device
// becomes a request in the queue of the worker thread, which starts with the first one and ends with the communication.
class CDTMCoreImpl final : public CDTMBase, private IStateObserver, private IParameterObserver {
public:
    CDTMCoreImpl();
    ~CDTMCoreImpl() override;

    bool Initialize(HMODULE module, IDtm* self) override;
    void Terminate() override;

    // IDtmOnlineParameter
    HRESULT UploadRequest(BSTR invokeId, VARIANT_BOOL* result);
    HRESULT DownloadRequest(BSTR invokeId, VARIANT_BOOL* result);
    HRESULT CancelAction(BSTR invokeId, VARIANT_BOOL* result);

    // IDtmDocumentation and IDTMParameterAccess, whose failure is E_FAIL
    HRESULT GetDocumentation(BSTR functionCall, BSTR* documentation);
    HRESULT GetLayoutDescription(long category, BSTR* layout);
    HRESULT GetViewData(long category, long viewId, BSTR* viewData);
    HRESULT GetControlData(long category, BSTR controls, BSTR* viewData);
    HRESULT GetParameterControlData(long category, long parameterId, long* controlKind, BSTR* controlData);
    HRESULT SetParameterValue(long category, long parameterId, BSTR value, BSTR* refusal);
    HRESULT ExecuteCommand(long category, long command, BSTR text, VARIANT_BOOL* accepted);
    HRESULT GetFunctionCategory(BSTR functionCall, long* category);
    HRESULT CancelMethod(VARIANT_BOOL* done);
    HRESULT SetMethodResponse(BSTR response, VARIANT_BOOL* done);

    // Throws until the frame has made the DTM new or loaded it.
    COperations& GetMethodOperations() const;

private:
    // DTMCoreImpl.cpp: what the DTM is, and its data
    void Callback_InitializeLogging() override;
    void Callback_SetLanguage(const std::wstring& languageId) override;
    CLSID Callback_GetClassID() const override;
    std::wstring Callback_GetTag() const override { return m_tag.GetString(); }
    void Callback_GetInformation(CDTMInformationDocumentImpl& document) override;
    bool Callback_IsDeviceTypeSupported(const CDeviceType& deviceType) override;
    void Callback_InitializeDeviceModel(const CDeviceType& deviceType) override;
    void Callback_UpdateFunctionStatus(xml::Document& functions, OperationPhase phase) override;
    void Callback_GetParameters(CDTMParameterDocumentImpl& document) override;
    bool Callback_SetParameters(CDTMParameterDocumentImpl& document) override;
    void OnStateChanged(DTMState previous, DTMState current, const std::wstring& reason) override;
    void OnParameterChanged(Param id) override;
    void OnParameterReceived(Param id) override;
    CPrimitiveParameter& TagParameter() const;
    void FollowNewAddress(bool moved, std::uint8_t shortAddress);
    void HearStopsBeforeTheMove();
    // The path of a file that is installed with the DLL.
    std::wstring InstalledFile(std::wstring_view relativePath) const;
    // Throws until the frame has made the DTM new or loaded it.
    DevicePart& Device(Where where = Where::current()) const;

    // Communication.cpp: from the frame's channel to its release
    bool Callback_SetCommunication() override;
    bool Callback_PrepareToReleaseCommunication(bool& completesLater) override;
    bool Callback_ReleaseCommunication() override;
    void SendTheStopsBeforeAnUnpreparedRelease();
    void EndLineUnprepared();
    void FinishUnfinishedLineEnd();
    bool Callback_PrepareToRelease(bool& completesLater) override;
    void ShutdownThread();
    void ConfirmShutdown();
    void EndDeviceWork();
    void LetViewsStopTheirWork();
    void AwaitViews();
    // False when the worker still runs after `patience`.
    bool StopDeviceWork(sys::Timeout patience);
    void FinishDeviceWork();
    void FinishRelease();
    void CloseConnection(const CloseConnectionRequest& request);

    // NamedItems.cpp
    com::Variant Callback_GetItem(const std::wstring& name) override;
    bool Callback_SetItem(const std::wstring& name, const com::Variant& value) override;
    void Ask(const std::wstring& question, MessageButtons buttons, DefaultButton defaultButton);
    bool ShowHelp(const com::Variant& context);

    // ParameterAccess.cpp
    HRESULT Answer(BSTR* result, const std::function<std::wstring()>& work, Where where = Where::current());
    HRESULT Answer(VARIANT_BOOL* result, const std::function<bool()>& work, Where where = Where::current());

    // Requests.cpp: into the queue on the frame's thread, and out of it on the worker's
    // False when the queue no longer takes requests.
    bool Submit(ViewRequest request);
    bool SubmitWrite(ViewRequest request);
    bool Queue(ViewRequest request, const std::function<bool(const CommandRequest&)>& mustStayBehind);
    // setAside answers whether the request writes the values that it carries.
    void Capture(ViewRequest& request, const std::function<ParameterValues()>& values,
                 const std::function<bool()>& setAside);
    void RecordInAuditTrail(const std::vector<std::wstring>& events);
    void SetAsideUnread(ViewRequest& request) const;
    std::optional<ParameterValues> ReadUnread(const ViewRequest& request);
    void ConfirmWritten(const ViewRequest& request, const ParameterValues& values);
    void WithdrawUnitsNotTaken(const ViewRequest& request);
    bool IsTheDevicesToGive(const ViewRequest& request, Param id) const;
    std::nullopt_t RefuseWrite(std::wstring_view reason, Param id);
    void ReadAnewWhatWasTypedIn(const ViewRequest& request, const std::vector<Param>& units);
    bool ReadAsTheWriteWould(const ViewRequest& request, Param id);
    bool ReadQuietly(Param id);
    bool ReadUnit(Param id);
    void BeginNewLine();
    void EndEarlierLine();
    void DoubtGivenUnits();
    void DropRequests(const std::function<bool(const CommandRequest&)>& matches);
    // Those that wait and that a stop before a move overtakes, which would change what it changes after it.
    void DropUndoingRequests(const ViewRequest& stop);
    void Abandon(const CommandRequest& request, UpdateCode end = UpdateCode::RequestFailed);
    bool KeepForTheNewAddress(const ViewRequest& request, const CHartAccessSynchron::Hearing& before,
                              std::vector<CAuditService::CachedEvent>& changes);
    bool FlushQueue(); // true when it took a poll of the alarms
    void RunWaitingEndsOfEdits();
    void RequireTimeForLastWrite();
    void HandleCommandRequest(const CommandRequest& request);
    void Report(const ViewRequest& request, UpdateCode progress);
    void RunViewRequest(const ViewRequest& request);
    void ReportUnheardFailure(const ViewRequest& request);
    static bool IsBoundToItsLine(const ViewRequest& request);
    bool IsOvertakenByANewLine(const ViewRequest& request) const;
    bool HandleViewRequest(const ViewRequest& request);
    bool HandleDeviceRequest(const ViewRequest& request);
    void ApplyOfflineEdits();
    void DiscardEdits(DataSet category);

    // Transfers.cpp: uploads and downloads
    bool RequestTransfer(const TransferRequest& request);
    void RunTransfer(const TransferRequest& request);
    void ReadBackDownload();
    void AbandonTransfer(const TransferRequest& request);
    // Answers whether the frame was told: it hears nothing more of a transfer that it has cancelled.
    bool FinishTransfer(const TransferRequest& request, TransferResult result);

    IDtm* m_comObject = nullptr; // embeds this one
    std::wstring m_installationFolder;
    CStringObject m_tag;
    CSlaveAddressInfo m_slaveAddress;

    CCommunicationProvider m_provider{*this, *this};
    CHartAccessSynchron m_access{m_provider};
    std::unique_ptr<DevicePart> m_device;

    std::mutex m_transfersMutex;
    std::vector<TransferRequest> m_transfers; // waiting or running

    std::atomic<bool> m_endingDeviceWork = false;
    std::atomic<bool> m_hearingLastStops = false;  // the views may still send, though the communication ends
    std::atomic<bool> m_closingForAMove = false;   // the worker lets the connection to the old address go
    std::atomic<unsigned> m_connectionsClosed = 0; // by the worker, when it was asked to
    // The new lines and moves, each of which may lead to another positioner: counted as the frame sets the line or
    // moves the DTM, before anything that waits can reach the new address.
    std::atomic<std::uint64_t> m_lines = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastWritesDeadline; // the worker's own while it runs
    // The worker's own: where the line's count of requests that the device may have carried out stood when the write
    // under way went out, once all that it leaves to the device was read.
    std::optional<std::uint64_t> m_writeSentAt;
    // The worker's own: the request under way was refused unsent, for the positioner that may answer now.
    bool m_overtaken = false;
    // The worker's own: the stops that no device answered at the address that the DTM leaves, for the new one.
    std::vector<ViewRequest> m_stopsForTheNewAddress;

    // The frame's thread's own
    unsigned m_queueLimit = 20; // for view commands
    bool m_shuttingDown = false;
    bool m_hearingStopsBeforeAMove = false; // what the views send meanwhile goes to the address that the DTM leaves
    bool m_releasingUnprepared = false;     // the frame lets go of the line in a call that waits for the stops
    bool m_confirmationPending = false;
    bool m_lineEndUnfinished = false; // an unprepared release found no thread to finish the end of the line
    std::optional<CMessageDecoupler> m_frameThread;

    // The threads come last, and so end before anything that they use.
    CommandQueue m_queue;
    sys::Thread m_shutdownThread;
};
