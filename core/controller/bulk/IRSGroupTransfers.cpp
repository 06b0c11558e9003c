#include "core/controller/bulk/IRSGroupTransfers.h"

#include "common/ToNumber.h"
#include "core/communication/connection/HartAccessSynchron.h"
#include "core/communication/services/ExchangeStatistics.h"
#include "core/communication/services/HARTCommunicationService.h"
#include "core/controller/bulk/BulkDocuments.h"
#include "core/controller/bulk/IRSFrames.h"
#include "core/controller/bulk/IRSParameterGroups.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/Logger.h"

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kConnectionWaitAfterFailure{5000};
constexpr std::size_t kSequenceItem = 1;
constexpr std::uint8_t kInvalidSelection = 2; // the response code for a group that the device does not know

} // namespace

std::optional<CommandIdentifier> CIRSGroupActionBase::PrepareFrame(Group group, BulkFrame frame)
{
    if (!CheckConnection())
        return std::nullopt;

    std::optional<CommandIdentifier> identifier = FindGroupTransaction(group, frame);
    if (identifier) {
        CHARTCommand& command = *m_communication.GetCommandAssembler().GetCommand(identifier->command);
        m_frameSequence = m_sequence++;
        command.GetTransaction(identifier->transaction).request[kSequenceItem].constant = m_frameSequence;
    }
    return identifier;
}

CIRSGroupActionBase::Failure CIRSGroupActionBase::CountFailure() const
{
    LengthenWaits();
    return ClassifyFailure();
}

void CIRSGroupActionBase::LengthenWaits() const
{
    m_access.SetWaitTimes({.connect = kConnectionWaitAfterFailure,
                           .dataExchange = m_access.Statistics().CountFailure(),
                           .disconnect = kConnectionWaitAfterFailure});
}

BulkResult CIRSGroupActionBase::LoseConnection() const
{
    m_access.Abort();
    return {UpdateCode::ConnectionLost, L"Connection Lost"};
}

BulkResult CIRSGroupActionBase::Refusal(const HARTResponseStatus& status)
{
    const bool unknown = status.kind == HARTResponseStatus::Kind::CommandResponse && status.value == kInvalidSelection;
    return {unknown ? UpdateCode::BulkRefused : UpdateCode::BulkFailed};
}

BulkResult CIRSUploadGroup::Execute(Group group)
{
    const std::optional<CommandIdentifier> transaction = PrepareFrame(group, BulkFrame::ReadGroup);
    if (!transaction)
        return {};

    bool connectionLost = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        try {
            const HARTResponse answer = m_communication.ExecuteRawCommand(*transaction);
            if (answer.status.kind == HARTResponseStatus::Kind::CommandResponse)
                return TakeAnswer(answer, *transaction, group);
        } catch (...) {
            connectionLost = true;
            if (CountFailure() == Failure::CommunicationError)
                break;
        }
    }
    return connectionLost ? LoseConnection() : BulkResult{};
}

BulkResult CIRSUploadGroup::TakeAnswer(const HARTResponse& answer, const CommandIdentifier& transaction,
                                       Group group) const
{
    if (!answer.status.IsSuccess())
        return Refusal(answer.status);

    CCommandAssembler& assembler = m_communication.GetCommandAssembler();
    if (answer.data.size() != assembler.GetResponseSize(transaction))
        return {answer.data.empty() ? UpdateCode::BulkRefused : UpdateCode::BulkWrongLength};
    if (!IsAnswerAbout(answer.data, BulkFrame::ReadGroupAnswer, m_frameSequence, ToNumber(group)))
        return {UpdateCode::BulkFailed};

    assembler.DistributeResponse(answer.data, transaction);
    return {UpdateCode::GroupRead, BulkResponse{answer.data[0], answer.data[1], answer.data[2]}.ToXml()};
}

BulkResult CIRSDownload::Execute(Group group, const ParameterValues& values)
{
    const std::optional<CommandIdentifier> transaction = PrepareFrame(group, BulkFrame::WriteGroup);
    if (!transaction)
        return {};

    // Only an answer about this group with its written status confirms the write. Any other answer, or one that can't
    // be read, ends the write unconfirmed, not failed: a failure says that the device has not carried the write out,
    // and may be sent again, whereas such an answer leaves open whether it has started a test or a calibration.
    HARTResponse answer;
    try {
        answer = m_communication.ExecuteRawCommand(*transaction, values);
    } catch (...) {
        if (CBaseException::FromCurrent().GetErrorCode() == ErrorCode::InvalidCommunicationData) {
            LengthenWaits();
            LogCurrentException();
            return {UpdateCode::BulkRefused};
        }
        CountFailure();
        return LoseConnection();
    }

    if (ConfirmsWriteOf(answer, BulkFrame::WriteGroupAnswer, m_frameSequence, ToNumber(group))) {
        if (answer.status.value != 0)
            Log(LogLevel::Warning, L"The device has written the group with a warning",
                L"Group " + std::to_wstring(ToNumber(group)) + L" response code " +
                    std::to_wstring(answer.status.value));
        return {UpdateCode::GroupWritten,
                BulkResponse{ToNumber(BulkFrame::WriteGroupAnswer), 1, ToNumber(group)}.ToXml()};
    }
    // A response code that refuses the write comes alone. One that comes with an answer only warns: the device has
    // carried the write out, and an answer that doesn't confirm it leaves the write unconfirmed.
    if (!answer.status.IsSuccess() && answer.data.empty())
        return Refusal(answer.status);
    return {UpdateCode::BulkRefused};
}
