/*
 * Takes a view's request through one transfer: it obtains the HART access, runs the operation that
 * the frame id selects and broadcasts the result. A group write has two steps, since CaptureValues
 * takes the values when asked and Execute sends them later. The constructor registers the bulk
 * command with the assembler that the group transfers use.
 */
#include "core/controller/bulk/IRSDataService.h"

#include "core/communication/connection/HartAccessSynchron.h"
#include "core/communication/services/HARTCommunicationService.h"
#include "core/controller/bulk/IRSParameterGroups.h"
#include "core/fdt/views/UIManager.h"
#include "core/infrastructure/Guard.h"

CIRSDataService::CIRSDataService(CHartAccessSynchron& access, CUIManager& views,
                                 CHARTCommunicationService& communication)
    : m_access(access), m_views(views), m_assembler(communication.GetCommandAssembler()),
      m_groupWrite(access, views, communication), m_groupRead(access, views, communication),
      m_arrayUpload(access, views, communication), m_arrayDownload(access, views, communication)
{
    m_assembler.RegisterCommand(MakeBulkCommand());
}

ParameterValues CIRSDataService::CaptureValues(const IRSFrameRequest& request) const
{
    // An array download carries its data in the request, and reads send no values.
    if (request.frame != BulkFrame::WriteGroup)
        return {};
    const std::optional<CommandIdentifier> transaction = FindGroupTransaction(Group{request.dataId}, request.frame);
    return transaction ? m_assembler.CaptureValues(*transaction) : ParameterValues{};
}

bool CIRSDataService::Execute(const IRSFrameRequest& request, const ParameterValues& values)
{
    // Succeeds without an exchange, and the views are told nothing.
    if (request.frame == BulkFrame::Upload)
        return true;

    // When Transfer throws, as on array data that isn't hexadecimal, the empty result stands in,
    // so the broadcast still follows.
    const BulkResult result = Guard(BulkResult{}, [&] { return Transfer(request, values); });
    m_views.BroadcastNotification(result.code, result.text);
    return result.Succeeded();
}

BulkResult CIRSDataService::Transfer(const IRSFrameRequest& request, const ParameterValues& values)
{
    // Held until the operation returns, so it spans all frames of an array.
    const CAutoHARTAccessRelease access(m_access);
    if (!access.HasAccess())
        return {};

    switch (request.frame) {
    case BulkFrame::WriteGroup:
        return m_groupWrite.Execute(Group{request.dataId}, values);
    case BulkFrame::ReadGroup:
        return m_groupRead.Execute(Group{request.dataId});
    case BulkFrame::UploadArray:
        return m_arrayUpload.Execute(BulkArray{request.dataId});
    case BulkFrame::DownloadArray:
        return m_arrayDownload.Execute(BulkArray{request.dataId}, request.data);
    default:
        return {};
    }
}
