#include "core/communication/transfer/UpDownLoadService.h"

#include "core/communication/services/CommunicationService.h"
#include "core/communication/services/ParameterMessage.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/fdt/persistence/PersistenceManager.h"
#include "core/fdt/services/AuditTrailEvent.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/fdt/services/IDTMStatus.h"
#include "core/infrastructure/Guard.h"

#include <mutex>

struct CUpDownLoadService::Texts {
    std::wstring_view progressKey;
    std::wstring_view parameterFailedKey;
    std::wstring_view parameterFailedLog;
    std::wstring_view runFailedLog;
    const wchar_t* started;
    const wchar_t* aborted;
    const wchar_t* failed;
    const wchar_t* finished;
};

namespace {

constexpr int kDone = 100;

constexpr CUpDownLoadService::Texts kUploadTexts{
    L"UPLOAD_SERVICE_PROGRESS", L"UPLOAD_SERVICE_ERROR_READING_PARAM",
    L"Error during upload",     L"Unknown error during upload",
    L"Upload started.",         L"Upload aborted.",
    L"Upload failed.",          L"Upload finished.",
};

constexpr CUpDownLoadService::Texts kDownloadTexts{
    L"DOWNLOAD_SERVICE_PROGRESS", L"DOWNLOAD_SERVICE_ERROR_WRITING_PARAM",
    L"Error during download",     L"Unknown error during download",
    L"Download started.",         L"Download aborted.",
    L"Download failed.",          L"Download finished.",
};

// An audit transaction for the length of a scope, if the frame grants one.
class AuditTransaction {
public:
    explicit AuditTransaction(IDMAudit& audit) : m_audit(audit), m_open(audit.BeginTransaction()) {}
    ~AuditTransaction()
    {
        if (m_open)
            m_audit.EndTransaction();
    }
    AuditTransaction(const AuditTransaction&) = delete;
    AuditTransaction& operator=(const AuditTransaction&) = delete;

    void Log(const wchar_t* event) const
    {
        if (m_open)
            Guard([&] { m_audit.LogEvent(CAuditTrailEvent::FunctionEvent(event).GetXML(), false); });
    }

private:
    IDMAudit& m_audit;
    bool m_open;
};

} // namespace

void SignalTransferProgress(IDTMNotification& frame, std::wstring_view titleKey, int percent)
{
    frame.SignalProgress(LanguageText(titleKey), static_cast<short>(percent), percent != kDone);
}

TransferResult CUpDownLoadService::Run(const std::stop_token& abort)
{
    Progress(0);
    const AuditTransaction audit(m_environment.audit);
    audit.Log(m_texts.started);

    TransferResult result = TransferResult::Failed;
    if (m_environment.identification.Identify()) {
        result = RunOnOfflineData(abort);
    } else {
        Progress(kDone);
        m_environment.frame.SignalError(LanguageText(L"ERROR_CONNECTED_DEVICE"));
    }

    // A run that has not carried out all of its list must not stand in the audit trail as if it had.
    switch (result) {
    case TransferResult::Aborted:
        audit.Log(m_texts.aborted);
        break;
    case TransferResult::Failed:
        audit.Log(m_texts.failed);
        break;
    case TransferResult::Succeeded:
        audit.Log(m_texts.finished);
        break;
    }
    return result;
}

TransferResult CUpDownLoadService::RunOnOfflineData(const std::stop_token& abort)
{
    CParameters& parameters = m_environment.parameters;
    const DataSet previous = parameters.GetActiveDataSetId();
    parameters.SelectDataSet(DataSet::Offline);

    TransferResult result = TransferResult::Failed;
    if (!Guard([&] { result = Transfer(abort); }))
        CDeviceModelLogger::LogError(m_texts.runFailedLog);
    parameters.SelectDataSet(previous);

    Progress(kDone);
    if (result == TransferResult::Succeeded)
        m_environment.status.SetDataSetState(DataSetState::AllDataLoaded);
    Finish(result);
    return result;
}

TransferResult CUpDownLoadService::TransferList(const std::stop_token& abort)
{
    const int count = static_cast<int>(m_list.size());
    bool complete = true;
    int i = 0;
    for (; i < count && !abort.stop_requested(); ++i) {
        complete &= TryParameter(m_list[static_cast<std::size_t>(i)]);
        Progress(kDone / count * i);
    }
    // A stop that comes during the last parameter comes too late to leave anything out.
    if (i < count)
        return TransferResult::Aborted;
    return complete ? TransferResult::Succeeded : TransferResult::Failed;
}

bool CUpDownLoadService::TryParameter(Param parameter)
{
    if (Guard(false, [&] { return TransferParameter(parameter); }))
        return true;

    const std::wstring message = ParameterMessage(m_texts.parameterFailedKey, parameter, m_environment.names);
    CDeviceModelLogger::LogError(m_texts.parameterFailedLog, message);
    m_environment.frame.SignalError(message);
    return false;
}

void CUpDownLoadService::Progress(int percent) const
{
    SignalTransferProgress(m_environment.frame, m_texts.progressKey, percent);
}

CUploadService::CUploadService(const CUpDownLoadEnvironment& environment)
    : CUpDownLoadService(environment, kUploadTexts)
{}

TransferResult CUploadService::Transfer(const std::stop_token& abort)
{
    CParameters& parameters = m_environment.parameters;
    CVirtualMemory& dataSet = parameters.GetActiveDataSet();
    CPersistenceManager& persistence = m_environment.persistence;

    const std::uint32_t saves = persistence.GetSaveCount();
    std::unique_lock lock(parameters.GetLock());
    const CVirtualMemory::Snapshot backup = dataSet.TakeSnapshot();
    dataSet.KeepEditsThatTheDeviceReplaces(); // typed while the upload is under way
    lock.unlock();
    // What was typed meanwhile is none of the upload's values, and stands.
    const auto restore = [&] {
        std::unique_lock restoring(parameters.GetLock());
        dataSet.RestoreBeneathEdits(backup);
        restoring.unlock();
        // The frame may have saved half the upload meanwhile: its project holds values that are taken back here.
        if (persistence.GetSaveCount() != saves)
            persistence.SetModified();
    };

    try {
        // Nothing of an upload has changed the positioner: a stop during its last read still takes it back whole. So
        // does a read that fails: the values read before it and those kept from before were never one device's.
        TransferResult result = TransferList(abort);
        if (abort.stop_requested())
            result = TransferResult::Aborted;
        if (result != TransferResult::Succeeded) {
            restore();
        } else {
            lock.lock();
            dataSet.ForgetEditsThatTheDeviceReplaced();
        }
        return result;
    } catch (...) {
        restore();
        m_environment.frame.SignalError(LanguageText(L"UPLOAD_SERVICE_UNKNOWN_ERROR"));
        throw;
    }
}

bool CUploadService::TransferParameter(Param parameter)
{
    return m_environment.communication.ReadCommand(parameter);
}

// Only an upload that has carried out its whole list has changed the project.
void CUploadService::Finish(TransferResult result)
{
    m_environment.audit.EndTransfer(result == TransferResult::Succeeded);
    if (result != TransferResult::Succeeded)
        return;
    m_environment.persistence.SetModified();
    m_environment.persistence.SignalSaveRequest();
}

CDownloadService::CDownloadService(const CUpDownLoadEnvironment& environment)
    : CUpDownLoadService(environment, kDownloadTexts)
{}

// The device's answers go to both buffers of the project, and carry what it had applied: what was typed into it and not
// yet applied is put back.
TransferResult CDownloadService::Transfer(const std::stop_token& abort)
{
    CParameters& parameters = m_environment.parameters;
    CVirtualMemory& dataSet = parameters.GetActiveDataSet();
    std::unique_lock lock(parameters.GetLock());
    const CVirtualMemory::Snapshot before = dataSet.TakeSnapshot();
    dataSet.KeepEditsThatTheDeviceReplaces(); // typed while the download is under way
    lock.unlock();
    const auto putBackEdits = [&] {
        const std::scoped_lock restoring(parameters.GetLock());
        dataSet.PutBackEdits(before);
    };

    try {
        const TransferResult result = TransferList(abort);
        putBackEdits();
        return result;
    } catch (...) {
        putBackEdits();
        throw;
    }
}

// The online data set holds what the device gave before the download. Unless the device refuses the write, it may
// hold the project's values now: until the read that follows the download brings them, what the write carries is not
// known to the line, and a write that carries it reads it first.
bool CDownloadService::TransferParameter(Param parameter)
{
    CCommunicationService& communication = m_environment.communication;
    const auto unconfirm = [&] {
        const CommandIdentifier* command = communication.GetCommandSelector().Select(parameter, Direction::Write);
        const CHARTTransaction* transaction =
            command ? communication.GetCommandAssembler().FindTransaction(*command) : nullptr;
        if (!transaction)
            return;
        const std::scoped_lock lock(m_environment.parameters.GetLock());
        CVirtualMemory& online = m_environment.parameters.GetDataSet(DataSet::Online);
        for (const CTransactionItem& item : transaction->request) {
            if (item.kind == CTransactionItem::Kind::Parameter)
                online.MarkUnconfirmed(item.parameter);
        }
    };
    try {
        const bool written = communication.WriteCommand(parameter);
        if (written)
            unconfirm();
        return written;
    } catch (...) {
        unconfirm();
        throw;
    }
}

void CDownloadService::Finish(TransferResult)
{
    m_environment.audit.EndTransfer(false);
    m_environment.persistence.SignalSaveRequest();
}
