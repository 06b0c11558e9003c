#pragma once

#include <initializer_list>

// The life-cycle states of a DTM.
enum class DTMState {
    Up,
    NewCreated,
    NewEnabled,
    ExistingCreated,
    Running,
    Configured,
    GoingOffline,
    Online,
    GoingOnline,
    Destroyed,
    CommunicationSet,
    Zombie,
};

// A constant set of states, for the tables that say what is allowed when.
class DTMStates {
public:
    constexpr DTMStates(std::initializer_list<DTMState> states)
    {
        for (const DTMState state : states)
            m_bits |= Bit(state);
    }

    constexpr bool Contains(DTMState state) const { return (m_bits & Bit(state)) != 0; }

    constexpr DTMStates operator|(DTMState state) const
    {
        DTMStates result = *this;
        result.m_bits |= Bit(state);
        return result;
    }

private:
    static constexpr unsigned Bit(DTMState state) { return 1u << static_cast<unsigned>(state); }

    unsigned m_bits = 0;
};

// The calls of the frame whose admission depends on the DTM's state.
enum class FdtFunction {
    PersistInitNew,
    PersistLoad,
    PersistSave,
    Environment,
    InitNew,
    Config,
    SetCommunication,
    ReleaseCommunication,
    PrepareToDelete,
    PrepareToRelease,
    SetLanguage,
    InvokeFunctionRequest,
    PrepareToReleaseCommunication,
    PrivateDialogEnabled,
    GetFunctions,
    DtmActiveXInformation,
    DtmApplication,
    DtmChannel,
    DtmDocumentation,
    DtmDiagnosis,
    DtmInformation,
    DtmImportExport,
    DtmOnlineDiagnosis,
    DtmOnlineParameter,
    DtmParameter,
    FdtCommunicationEvents,
    FdtEvents,
    FdtChannel,
    FdtChannelActiveXInformation,
    OnAddChild,
    OnRemoveChild,
    SubTopologyScanRequest,
    ValidateAddChild,
    ValidateRemoveChild,
    Abort,
    ConnectRequest,
    DisconnectRequest,
    TransactionRequest,
    GetSupportedProtocols,
    SequenceBegin,
    SequenceStart,
    SequenceEnd,
    FdtFunctionBlockData,
    Environment2,
    SetSystemGuiLabel,
    DtmInformation2,
    DtmHardwareIdentification,
    FdtCommunicationEvents2,
    SetChildrenAddresses,
    ChannelScanRequest,
    ChannelScanCancelAction,
    InstanceDataGetItemList,
    InstanceDataRead,
    InstanceDataWrite,
    DeviceDataCancelRequest,
    DeviceDataItemListRequest,
    DeviceDataReadRequest,
    DeviceDataWriteRequest,
};

// The calls of the DTM to the frame. FDT 1.2.1 ties them to the DTM's state too.
enum class OutgoingCall {
    GetXMLSchemaPath,
    LockDataSet,
    SaveRequest,
    UnlockDataSet,
    OnApplicationClosed,
    OnDownloadFinished,
    OnErrorMessage,
    OnFunctionChanged,
    OnChannelFunctionChanged,
    OnInvokedFunctionFinished,
    OnNavigation,
    OnOnlineStateChanged,
    OnParameterChanged,
    OnPreparedToRelease,
    OnPreparedToReleaseCommunication,
    OnPrint,
    OnProgress,
    OnScanResponse,
    OnUploadFinished,
    DtmAuditTrailEvents,
    FdtActiveX,
    FdtActiveX2,
    FdtBulkData,
    FdtDialog,
    FdtTopology,
    OnItemListResponse,
    OnDeviceItemListChanged,
    OnReadResponse,
    OnWriteResponse,
    DtmSingleInstanceDataAccessEvents,
};
