#include "core/controller/bulk/IRSArrayTransfers.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "core/communication/connection/HartAccessSynchron.h"
#include "core/communication/services/Communicating.h"
#include "core/controller/bulk/IRSFrames.h"
#include "core/controller/bulk/IRSParameterGroups.h"

#include <algorithm>

namespace {

constexpr std::size_t kSequenceByte = 1; // of a request frame

BulkResponse DescribeChunk(BulkFrame frame, ByteSpan chunk, std::size_t totalSize, std::size_t processed)
{
    return {.frameId = ToNumber(frame),
            .data = CConversions::to_hex_string(chunk),
            .dataSize = totalSize,
            .frameDataSize = chunk.size(),
            .frameDataProcessed = processed};
}

std::wstring AnsweredBy(BulkResponse response, const CIRSAnswerFrameBase& answer)
{
    response.sequenceId = answer.GetSequenceId();
    response.dataId = answer.GetDataId();
    return response.ToXml();
}

} // namespace

HARTResponse CIRSArrayActionBase::Exchange(ByteSpan request) const
{
    const Communicating communicating(&m_views);
    return m_access.DataExchange(CommandNumber::BulkData, request);
}

BulkResult CIRSUploadArray::Execute(BulkArray array) const
{
    const std::optional<std::size_t> arraySize = FindArraySize(array);
    if (!CheckConnection() || !arraySize)
        return {};

    std::size_t totalSize = 0;
    std::size_t received = 0;
    std::uint8_t sequence = 0;
    std::wstring lastFrame;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        HARTResponse response;
        try {
            response = Exchange(CreateUploadArrayRequest(sequence, array));
        } catch (...) {
            if (ClassifyFailure() == Failure::CommunicationError)
                return {UpdateCode::BulkFailed, lastFrame};
            continue;
        }
        if (response.status.kind != HARTResponseStatus::Kind::CommandResponse)
            continue;
        if (!response.status.IsSuccess())
            return {};

        const CIRSUploadArrayAnswerFrame answer(std::move(response.data));
        if (!answer.IsAbout(BulkFrame::UploadArrayAnswer, sequence, ToNumber(array)))
            continue;
        // A size beyond what the array holds is no size of it: the device's answer is garbled, and what it would send
        // under that size would keep the line busy for minutes and give the views more than the array.
        if (totalSize == 0 && answer.GetDataSize() <= *arraySize)
            totalSize = answer.GetDataSize();
        const ByteSpan chunk = answer.GetData();
        if (chunk.empty() || received + chunk.size() > totalSize)
            continue;

        received += chunk.size();
        lastFrame =
            AnsweredBy(DescribeChunk(BulkFrame::UploadArrayAnswer, chunk, answer.GetDataSize(), received), answer);
        if (received == totalSize)
            return {UpdateCode::ArrayRead, lastFrame};
        m_views.BroadcastNotification(UpdateCode::ArrayFrameRead, lastFrame);
        ++sequence;
        attempt = 0;
    }
    return {UpdateCode::BulkFailed, L"Maximum retries reached. Device cannot send data."};
}

BulkResult CIRSDownloadArray::Execute(BulkArray array, const std::wstring& hexData) const
{
    if (!CheckConnection() || !FindArraySize(array) || hexData.empty())
        return {};

    const Bytes data = CConversions::to_byte_array(hexData.size() % 2 == 0 ? hexData : L"0" + hexData);
    std::size_t written = 0;
    for (std::uint8_t sequence = 0;; ++sequence) {
        const ByteSpan chunk = ByteSpan(data).subspan(written, std::min(kIrsMaxChunkSize, data.size() - written));
        written += chunk.size();
        BulkResult result = WriteChunk(array, CreateDownloadArrayRequest(sequence, array, data.size(), chunk),
                                       DescribeChunk(BulkFrame::DownloadArrayAnswer, chunk, data.size(), written));
        if (!result.Succeeded() || written == data.size())
            return result;
        m_views.BroadcastNotification(UpdateCode::ArrayFrameWritten, result.text);
    }
}

// An answer about another array confirms nothing of this one.
BulkResult CIRSDownloadArray::WriteChunk(BulkArray array, ByteSpan request, const BulkResponse& chunk) const
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
            const HARTResponse response = Exchange(request);
            // Only the answer's write status tells of the write, as with a group. The device status tells of the
            // device's state, and its bits may stay set for good: a multidrop device's fixed current, a configuration
            // change that no master has reset, a lasting malfunction.
            const bool confirmed =
                ConfirmsWriteOf(response, BulkFrame::DownloadArrayAnswer, request[kSequenceByte], ToNumber(array));
            if (!response.status.IsSuccess() && !confirmed)
                continue; // refused
            // A malformed answer throws here.
            const CIRSAnswerFrameBase answer(response.data);
            if (confirmed)
                return {UpdateCode::ArrayWritten, AnsweredBy(chunk, answer)};
        } catch (...) {
            LogCurrentException();
            if (attempt == kAttempts)
                return {UpdateCode::BulkFailed, L"Device cannot write data. unknown error."};
        }
    }
    return {UpdateCode::BulkFailed, L"Maximum retries reached. Device cannot write data."};
}
