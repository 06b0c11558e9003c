/*
 * Runs a transfer in two stages: the wrapped service first moves its parameter list, and the
 * listed groups follow only if that succeeded. The upload and download classes differ in the
 * wrapped service and in a constant set of frame type and texts; the group loop is shared. Both
 * stages look at the same abort token, between items.
 */
#include "core/communication/transfer/HARTUpDownLoadService.h"

#include "common/ToNumber.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/Logger.h"

#include <string>
#include <utility>

struct CHARTUpDownLoadService::Way {
    BulkFrame frame;
    std::wstring_view progressKey;
    const wchar_t* groupFailed; // followed by the id
    std::wstring_view groupFailedLog;
};

namespace {

constexpr int kDone = 100;

// The base class keeps a reference to this, so it needs static storage.
constexpr CHARTUpDownLoadService::Way kUpload{BulkFrame::Upload, L"UPLOAD_SERVICE_PROGRESS",
                                              L"Error uploading group with ID ", L"Upload group error."};
constexpr CHARTUpDownLoadService::Way kDownload{BulkFrame::WriteGroup, L"DOWNLOAD_SERVICE_PROGRESS",
                                                L"Error downloading group with ID ", L"Download group error."};

} // namespace

CHARTUpDownLoadService::CHARTUpDownLoadService(IDTMNotification& frame, GroupTransfer transfer, const Way& way)
    : m_frame(frame), m_transfer(std::move(transfer)), m_way(way)
{}

TransferResult CHARTUpDownLoadService::TransferGroups(const std::stop_token& abort) const
{
    const int count = static_cast<int>(m_groups.size());
    // Also keeps the division by count below from meeting zero.
    if (count == 0)
        return TransferResult::Succeeded;

    Progress(0);
    bool complete = true;
    for (int i = 0; i < count && !abort.stop_requested(); ++i) {
        // &= still calls TryGroup after an earlier failure, so one bad group doesn't keep the rest
        // from running.
        complete &= TryGroup(m_groups[static_cast<std::size_t>(i)]);
        // Dividing first rounds down: three groups give 33, 66 and 99.
        Progress(kDone / count * (i + 1));
    }
    // The frame shows progress until 100, so an aborted loop must get here too.
    Progress(kDone);

    if (abort.stop_requested())
        return TransferResult::Aborted;
    return complete ? TransferResult::Succeeded : TransferResult::Failed;
}

bool CHARTUpDownLoadService::TryGroup(Group group) const
{
    // A false and an exception count alike as a failed group.
    if (Guard(false, [&] { return m_transfer(m_way.frame, group); }))
        return true;

    CGlobals::GetLogger().Write(m_way.groupFailedLog);
    m_frame.SignalError(m_way.groupFailed + std::to_wstring(ToNumber(group)) + L".");
    return false;
}

void CHARTUpDownLoadService::Progress(int percent) const
{
    SignalTransferProgress(m_frame, m_way.progressKey, percent);
}

CHARTUploadService::CHARTUploadService(IDTMNotification& frame, CUploadService& uploader, GroupTransfer transfer)
    : CHARTUpDownLoadService(frame, std::move(transfer), kUpload), m_uploader(uploader)
{}

TransferResult CHARTUploadService::Upload(const std::stop_token& abort)
{
    // The uploader's own run, with its audit entries and save request, is over before the first
    // group starts.
    const TransferResult result = m_uploader.Upload(abort);
    return result == TransferResult::Succeeded ? TransferGroups(abort) : result;
}

CHARTDownloadService::CHARTDownloadService(IDTMNotification& frame, CDownloadService& downloader,
                                           GroupTransfer transfer)
    : CHARTUpDownLoadService(frame, std::move(transfer), kDownload), m_downloader(downloader)
{}

TransferResult CHARTDownloadService::Download(const std::stop_token& abort)
{
    const TransferResult result = m_downloader.Download(abort);
    // A stop that arrives between the stages starts no group and gives Aborted, or Succeeded if no
    // groups are listed.
    return result == TransferResult::Succeeded ? TransferGroups(abort) : result;
}
