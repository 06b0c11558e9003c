/*
 * Builds the request frames for arrays and checks the answers to groups and arrays. Both sides
 * share a three-byte header; an array's data follows a two-byte total size, whereas a write's
 * answer has its status there. The free functions answer false for bytes of a wrong length, but
 * the frame classes throw.
 */
#include "core/controller/bulk/IRSFrames.h"

#include "common/ToNumber.h"
#include "core/communication/connection/HARTResponse.h"
#include "core/infrastructure/BaseException.h"

#include <algorithm>
#include <utility>

namespace {

// 28 - 23 = 5: the header's three bytes and the two of the total size.
constexpr std::size_t kChunkOffset = kIrsMaxFrameSize - kIrsMaxChunkSize;
constexpr std::uint8_t kWritten = 1;

} // namespace

Bytes CreateUploadArrayRequest(std::uint8_t sequence, BulkArray array)
{
    return {ToNumber(BulkFrame::UploadArray), sequence, ToNumber(array)};
}

Bytes CreateDownloadArrayRequest(std::uint8_t sequence, BulkArray array, std::size_t totalSize, ByteSpan chunk)
{
    if (chunk.size() > kIrsMaxChunkSize)
        throw CBaseException(ErrorCode::InvalidArgument, L"frame size exceeds maximum limit.");

    // The positioner is told the total modulo 256, although the field has two bytes.
    Bytes frame{ToNumber(BulkFrame::DownloadArray), sequence, ToNumber(array), 0, static_cast<std::uint8_t>(totalSize)};
    std::ranges::copy(chunk, std::back_inserter(frame));
    return frame;
}

CIRSAnswerFrameBase::CIRSAnswerFrameBase(Bytes frame) : m_frame(std::move(frame))
{
    // The lower bound lets the getters of the ids index the frame unchecked.
    if (m_frame.size() < kIrsHeaderSize || m_frame.size() > kIrsMaxFrameSize)
        throw CBaseException(ErrorCode::InvalidArgument, L"frame data must be within 3 - 28 bytes.");
}

bool IsAnswerAbout(ByteSpan answer, BulkFrame frame, std::uint8_t sequence, std::uint8_t dataId)
{
    // The length comes first, as it guards the three reads after it.
    return answer.size() >= kIrsHeaderSize && answer[0] == ToNumber(frame) && answer[1] == sequence &&
           answer[2] == dataId;
}

bool CIRSAnswerFrameBase::IsAbout(BulkFrame frame, std::uint8_t sequence, std::uint8_t dataId) const
{
    return IsAnswerAbout(m_frame, frame, sequence, dataId);
}

bool ConfirmsWrite(ByteSpan answer)
{
    // Strictly more than the header, or there would be no status byte to read.
    return answer.size() > kIrsHeaderSize && answer.size() <= kIrsMaxFrameSize && answer[kIrsHeaderSize] == kWritten;
}

bool ConfirmsWriteOf(const HARTResponse& response, BulkFrame answerFrame, std::uint8_t sequence, std::uint8_t dataId)
{
    return response.status.kind == HARTResponseStatus::Kind::CommandResponse &&
           IsAnswerAbout(response.data, answerFrame, sequence, dataId) && ConfirmsWrite(response.data);
}

std::size_t CIRSUploadArrayAnswerFrame::GetDataSize() const
{
    if (m_frame.size() < kChunkOffset)
        throw CBaseException(ErrorCode::InvalidArgument);
    // High byte first: 0x01 and 0x2C give 256 + 44 = 300.
    return std::size_t{m_frame[kIrsHeaderSize]} << 8 | m_frame[kIrsHeaderSize + 1];
}

ByteSpan CIRSUploadArrayAnswerFrame::GetData() const
{
    // A frame of three or four bytes gives an empty chunk, not a start beyond its end. The span
    // points into this object's frame and must not outlive it.
    return ByteSpan(m_frame).subspan(std::min(kChunkOffset, m_frame.size()));
}
