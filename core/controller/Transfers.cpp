#include "common/DataSet.h"
#include "common/StringUtilities.h"
#include "core/controller/DevicePart.h"
#include "core/controller/DTMCoreImpl.h"
#include "platform/com/Bstr.h"

#include <algorithm>

namespace {

// How the frame and the views hear of one direction.
struct Way {
    UpdateCode queued;
    UpdateCode finished;
    void (IDTMNotification::*signalFinished)(const std::wstring& invokeId, bool success);
    const wchar_t* notLocked;
    const wchar_t* notAllowed;
};

constexpr Way kUpload{UpdateCode::UploadQueued, UpdateCode::UploadFinished, &IDTMNotification::SignalUploadFinished,
                      L"Locking data set failed. Uploading parameters can not be performed.",
                      L"Uploading parameters can not be performed. (User level = observer)"};
constexpr Way kDownload{UpdateCode::DownloadQueued, UpdateCode::DownloadFinished,
                        &IDTMNotification::SignalDownloadFinished,
                        L"Locking data set failed. Downloading parameters can not be performed.",
                        L"Downloading parameters can not be performed. (User level = observer)"};

bool IsUpload(const TransferRequest& request)
{
    return request.kind == TransferRequest::Kind::Upload;
}

const Way& WayOf(const TransferRequest& request)
{
    return IsUpload(request) ? kUpload : kDownload;
}

// An Apply that waits decides what a download sends: the engineer who applies and then downloads means the edits. The
// stops that the views send as they hear of a move go out at the address that the DTM leaves, and the close of that
// connection behind them: a download that overtook them would go there too.
bool MustStayAheadOfADownload(const CommandRequest& request)
{
    const auto* view = std::get_if<ViewRequest>(&request);
    return IsCloseOfTheConnection(request) || StopsWorkBeforeAMove(request) ||
           (view && view->command == ViewCommand::Apply && DataSet{view->category} == DataSet::Offline);
}

bool IsCancelledTransfer(const CommandRequest& request)
{
    const auto* transfer = std::get_if<TransferRequest>(&request);
    return transfer && transfer->abort.stop_requested();
}

} // namespace

HRESULT CDTMCoreImpl::UploadRequest(BSTR invokeId, VARIANT_BOOL* result)
{
    return EntryPoint(kAnyState, result, [&] {
        return RequestTransfer({TransferRequest::Kind::Upload, com::Text(invokeId)});
    });
}

HRESULT CDTMCoreImpl::DownloadRequest(BSTR invokeId, VARIANT_BOOL* result)
{
    return EntryPoint(kAnyState, result, [&] {
        return RequestTransfer({TransferRequest::Kind::Download, com::Text(invokeId)});
    });
}

HRESULT CDTMCoreImpl::CancelAction(BSTR invokeId, VARIANT_BOOL* result)
{
    return EntryPoint(kAnyState, result, [&] {
        std::unique_lock lock(m_transfersMutex);
        for (TransferRequest& transfer : m_transfers) {
            if (CStringUtilities::IsEqual(transfer.invokeId, com::Text(invokeId), true) &&
                transfer.abort.request_stop())
                GetUIManager().BroadcastNotification(WayOf(transfer).finished, L"Canceled");
        }
        lock.unlock();
        DropRequests(IsCancelledTransfer);
        return true;
    });
}

// An upload replaces the project's data set and a download the positioner's: an observer may change neither.
bool CDTMCoreImpl::RequestTransfer(const TransferRequest& request)
{
    if (GetUserInfo().GetUserLevel() == UserLevel::Observer) {
        SignalError(WayOf(request).notAllowed);
        return false;
    }
    GetUIManager().BroadcastNotification(WayOf(request).queued);
    // The DTM goes offline while it lets the connection to the address that it has left go, on its own account: the
    // frame has named the new address and may transfer to it at once. The transfer waits for the close.
    if (!m_closingForAMove || GetState() != DTMState::GoingOffline)
        VerifyCondition(FdtFunction::DtmOnlineParameter);
    if (m_shuttingDown)
        return false;

    m_queue.Start();
    const std::scoped_lock lock(m_transfersMutex);
    m_transfers.push_back(request);
    return IsUpload(request) ? m_queue.PushBack(request) : m_queue.PushBehind(request, MustStayAheadOfADownload);
}

void CDTMCoreImpl::RunTransfer(const TransferRequest& request)
{
    const Way& way = WayOf(request);
    std::optional<CDataSetLock> dataSetLock(std::in_place, GetPersistenceManager());
    if (!*dataSetLock) {
        SignalError(way.notLocked);
        FinishTransfer(request, TransferResult::Failed);
        return;
    }

    const TransferResult result = Guard(TransferResult::Failed, [&] {
        const std::stop_token abort = request.abort.get_token();
        return IsUpload(request) ? m_device->uploader.Upload(abort) : m_device->downloader.Download(abort);
    });
    if (!IsUpload(request) && result == TransferResult::Succeeded)
        ReadBackDownload();
    const bool reported = FinishTransfer(request, result);
    dataSetLock.reset();

    if (!IsUpload(request))
        SetIsCommunicating(false);
    if (reported)
        GetUIManager().BroadcastNotification(way.finished, result == TransferResult::Succeeded ? L"Success" : L"Error");
}

// A download writes the project's values into the positioner, but the DTM knows the positioner by the online data set:
// it takes its own tag from there, and the pages their values. A value that isn't read back stays unknown to the line.
void CDTMCoreImpl::ReadBackDownload()
{
    CHARTDeviceModel& model = m_device->model;
    for (const Param parameter : model.GetDownloader().GetParameters()) {
        Guard(false, [&] {
            return model.GetCommunication().HandleCommunicationRequest(
                {.kind = CommunicationRequest::Kind::Read, .parameter = parameter});
        });
    }
}

// The frame waits for the end of every request that was accepted, even if it never got its turn.
void CDTMCoreImpl::AbandonTransfer(const TransferRequest& request)
{
    if (FinishTransfer(request, TransferResult::Failed))
        GetUIManager().BroadcastNotification(WayOf(request).finished, L"Error");
}

// A cancellation that came too late to stop the transfer does not hide that it was carried out.
bool CDTMCoreImpl::FinishTransfer(const TransferRequest& request, TransferResult result)
{
    std::unique_lock lock(m_transfersMutex);
    std::erase_if(m_transfers, [&](const TransferRequest& transfer) { return transfer.abort == request.abort; });
    lock.unlock();

    const bool success = result == TransferResult::Succeeded;
    if (!success && request.abort.stop_requested())
        return false;
    (this->*WayOf(request).signalFinished)(request.invokeId, success);
    return true;
}
