#include "core/fdt/documents/FdtVersionExtender.h"

#include "core/fdt/services/IDTMStatus.h"

#include <algorithm>

namespace {

using enum DTMState;

constexpr DTMStates kConnected{GoingOnline, Online, CommunicationSet};
constexpr DTMStates kFromCommunicationSet = kConnected | GoingOffline;
constexpr DTMStates kFromConfigured = kFromCommunicationSet | Configured;
constexpr DTMStates kFromRunning = kFromConfigured | Running;
constexpr DTMStates kFromEnvironment = kFromRunning | NewEnabled | ExistingCreated;

struct CallRule {
    OutgoingCall call;
    const wchar_t* name;
    DTMStates allowedIn; // under FDT 1.2.1
};

constexpr CallRule kCallRules[] = {
    {OutgoingCall::GetXMLSchemaPath, L"IFdtContainer::GetXMLSchemaPath", kFromEnvironment},
    {OutgoingCall::LockDataSet, L"IFdtContainer::LockDataSet", kFromRunning},
    {OutgoingCall::SaveRequest, L"IFdtContainer::SaveRequest", kFromRunning},
    {OutgoingCall::UnlockDataSet, L"IFdtContainer::UnlockDataSet", kFromRunning},
    {OutgoingCall::OnApplicationClosed, L"IDtmEvents::OnApplicationClosed", kFromRunning},
    {OutgoingCall::OnDownloadFinished, L"IDtmEvents::OnDownloadFinished", {Online}},
    {OutgoingCall::OnErrorMessage, L"IDtmEvents::OnErrorMessage", kFromEnvironment},
    {OutgoingCall::OnFunctionChanged, L"IDtmEvents::OnFunctionChanged", kFromRunning},
    {OutgoingCall::OnChannelFunctionChanged, L"IDtmEvents::OnChannelFunctionChanged", kFromRunning},
    {OutgoingCall::OnInvokedFunctionFinished, L"IDtmEvents::OnInvokedFunctionFinished", kFromRunning},
    {OutgoingCall::OnNavigation, L"IDtmEvents::OnNavigation", kFromConfigured},
    {OutgoingCall::OnOnlineStateChanged, L"IDtmEvents::OnOnlineStateChanged", kFromCommunicationSet},
    {OutgoingCall::OnParameterChanged, L"IDtmEvents::OnParameterChanged", kFromRunning},
    {OutgoingCall::OnPreparedToRelease, L"IDtmEvents::OnPreparedToRelease", {Zombie}},
    {OutgoingCall::OnPreparedToReleaseCommunication, L"IDtmEvents::OnPreparedToReleaseCommunication",
     kFromCommunicationSet},
    {OutgoingCall::OnPrint, L"IDtmEvents::OnPrint", kFromRunning},
    {OutgoingCall::OnProgress, L"IDtmEvents::OnProgress", kFromConfigured},
    {OutgoingCall::OnScanResponse, L"IDtmEvents::OnScanResponse", {Online}},
    {OutgoingCall::OnUploadFinished, L"IDtmEvents::OnUploadFinished", {Online}},
    {OutgoingCall::DtmAuditTrailEvents, L"IDtmAuditTrailEvents", kFromConfigured},
    {OutgoingCall::FdtActiveX, L"IFdtActiveX", kFromRunning},
    {OutgoingCall::FdtActiveX2, L"IFdtActiveX2", kFromRunning},
    {OutgoingCall::FdtBulkData, L"IFdtBulkData", kFromRunning | NewEnabled},
    {OutgoingCall::FdtDialog, L"IFdtDialog", kFromRunning},
    {OutgoingCall::FdtTopology, L"IFdtTopology", kFromConfigured},
    {OutgoingCall::OnItemListResponse, L"IDtmSingleDeviceDataAccessEvents::OnItemListResponse", kFromConfigured},
    {OutgoingCall::OnDeviceItemListChanged, L"IDtmSingleDeviceDataAccessEvents::OnDeviceItemListChanged",
     kFromConfigured},
    {OutgoingCall::OnReadResponse, L"IDtmSingleDeviceDataAccessEvents::OnReadResponse", kConnected},
    {OutgoingCall::OnWriteResponse, L"IDtmSingleDeviceDataAccessEvents::OnWriteResponse", kConnected},
    {OutgoingCall::DtmSingleInstanceDataAccessEvents, L"IDtmSingleInstanceDataAccessEvents", kFromConfigured},
};

const CallRule* FindRule(OutgoingCall call)
{
    const auto rule = std::ranges::find(kCallRules, call, &CallRule::call);
    return rule == std::end(kCallRules) ? nullptr : rule;
}

} // namespace

std::wstring CFdtVersionExtenderBase::GetCallName(OutgoingCall call)
{
    const CallRule* rule = FindRule(call);
    return rule ? rule->name : L"? Unknown Condition ?";
}

bool CFdtVersionExtender_1_2_1::IsCallAllowed(OutgoingCall call) const
{
    const CallRule* rule = FindRule(call);
    return rule && rule->allowedIn.Contains(m_status.GetState());
}
