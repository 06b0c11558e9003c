#include "core/controller/alarms/AlarmFrames.h"

#include "core/infrastructure/BaseException.h"

namespace {

constexpr std::uint8_t kPoll = 0xFF;
constexpr std::uint8_t kPollAll = 0xFE;
constexpr std::uint8_t kConfirm = 1;
constexpr std::uint8_t kAcknowledge = 2;

constexpr std::size_t kAlarmSize = 5;
constexpr std::size_t kShortestAnswer = 3;
constexpr std::size_t kLongestPollAnswer = kShortestAnswer + CAlarmProtocolFrame::kMaxAlarms * kAlarmSize;
constexpr std::size_t kLongestAckAnswer = 5;

} // namespace

Bytes MakeAlarmRequest(const AlarmRequest& request)
{
    switch (request.kind) {
    case AlarmRequest::Kind::Acknowledge:
        return {request.sequence, request.code, kAcknowledge, 0, 0};
    case AlarmRequest::Kind::Confirm:
        return {request.sequence, request.code, kConfirm, 0, 0};
    case AlarmRequest::Kind::PollAll:
        return {request.sequence, kPollAll, 0, 0, 0};
    default:
        return {request.sequence, kPoll, 0, 0, 0};
    }
}

// A frame id, the number of alarms in the device, the alarms, and the end flag.
CAlarmProtocolFrame CAlarmProtocolFrame::Parse(ByteSpan answer)
{
    if (answer.size() > kLongestPollAnswer || answer.size() % kAlarmSize != kShortestAnswer)
        throw CBaseException(ErrorCode::InvalidArgument, L"frame data must be within 3 - 28 bytes.");

    CAlarmProtocolFrame frame{answer[1], {}, EndFlag{answer.back()}};
    for (ByteSpan rest = answer.subspan(2); rest.size() > kAlarmSize; rest = rest.subspan(kAlarmSize))
        frame.alarms.push_back({rest[0], rest[1], static_cast<std::uint16_t>(rest[2] | rest[3] << 8)});
    return frame;
}

CAlarmAckFrame CAlarmAckFrame::Parse(ByteSpan answer)
{
    if (answer.size() < kShortestAnswer || answer.size() > kLongestAckAnswer)
        throw CBaseException(ErrorCode::InvalidArgument, L"frame data must be 3 - 5 bytes.");
    return {answer[1], answer[2]};
}
