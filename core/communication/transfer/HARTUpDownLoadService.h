#pragma once

#include "common/BulkData.h"
#include "core/communication/transfer/UpDownLoadService.h"

#include <functional>
#include <stop_token>
#include <vector>

// Runs one request of the bulk data service; false, or an exception, when it fails.
using GroupTransfer = std::function<bool(BulkFrame frame, Group group)>;

// A transfer of the listed parameters that is followed by one of whole groups.
class CHARTUpDownLoadService {
public:
    struct Way;

    void AddGroup(Group group) { m_groups.push_back(group); }

protected:
    CHARTUpDownLoadService(IDTMNotification& frame, GroupTransfer transfer, const Way& way);

    TransferResult TransferGroups(const std::stop_token& abort) const;

private:
    bool TryGroup(Group group) const;
    void Progress(int percent) const;

    IDTMNotification& m_frame;
    GroupTransfer m_transfer;
    const Way& m_way;
    std::vector<Group> m_groups;
};

class CHARTUploadService final : public CHARTUpDownLoadService {
public:
    CHARTUploadService(IDTMNotification& frame, CUploadService& uploader, GroupTransfer transfer);

    void AddParameter(Param parameter) { m_uploader.AddParameter(parameter); }
    TransferResult Upload(const std::stop_token& abort = {});

private:
    CUploadService& m_uploader;
};

class CHARTDownloadService final : public CHARTUpDownLoadService {
public:
    CHARTDownloadService(IDTMNotification& frame, CDownloadService& downloader, GroupTransfer transfer);

    void AddParameter(Param parameter) { m_downloader.AddParameter(parameter); }
    TransferResult Download(const std::stop_token& abort = {});

private:
    CDownloadService& m_downloader;
};
