#include "core/controller/alarms/IRSAlarmService.h"

#include "core/communication/connection/HartAccessSynchron.h"
#include "core/communication/services/Communicating.h"
#include "core/communication/services/ExchangeStatistics.h"
#include "core/fdt/views/UIManager.h"
#include "core/infrastructure/Guard.h"

#include <utility>

namespace {

using std::chrono::milliseconds;

// The time-out of a poll follows the time that polls take, in steps and within these bounds. Failures raise it further,
// up to the longest wait of an exchange.
constexpr std::int32_t kTimeoutStep = 1000;
constexpr std::int32_t kShortestTimeout = 2000;
constexpr std::int32_t kLongestTimeout = 10000;
constexpr int kSamplesPerMean = 5;

} // namespace

CIRSAlarmService::CIRSAlarmService(CHartAccessSynchron& access, CUIManager& views, CommandQueue& queue)
    : m_access(access), m_views(views), m_queue(queue)
{
    m_access.Statistics().alarmTimeout = kLongestTimeout;
}

void CIRSAlarmService::PrepareTimer()
{
    if (m_timerWindow || m_timerClosed)
        return;
    m_timerWindow = std::make_unique<CPollTimer>([this] { OnTimer(); });
    m_timer = m_timerWindow.get();
}

void CIRSAlarmService::CloseTimerWindow()
{
    m_timerClosed = true;
    m_timer = nullptr;
    m_timerWindow.reset();
}

void CIRSAlarmService::StartPolling()
{
    StopPolling();
    m_polling = true;
    Queue(AlarmRequest::Kind::Poll);
}

void CIRSAlarmService::PollAll()
{
    StopPolling();
    m_polling = true;
    Queue(AlarmRequest::Kind::PollAll);
}

void CIRSAlarmService::StopPolling()
{
    m_polling = false;
    if (CPollTimer* const timer = m_timer)
        timer->Stop();
}

void CIRSAlarmService::ResumePolling()
{
    CPollTimer* const timer = m_timer;
    if (timer && m_polling)
        timer->Start(m_period);
}

void CIRSAlarmService::SetPollingPeriod(milliseconds period)
{
    if (m_period.exchange(period) != period)
        m_access.SetWaitTimes({.dataExchange = period / 2});
}

void CIRSAlarmService::Queue(AlarmRequest::Kind kind, std::uint8_t code)
{
    const AlarmRequest request{kind, m_sequence++, code, m_lines};
    m_queue.RemoveIf([&](const CommandRequest& waiting) {
        const auto* alarm = std::get_if<AlarmRequest>(&waiting);
        return alarm && *alarm == request;
    });
    m_queue.PushBack(request);
}

// Polls that fail take longer than a period: one for every tick would crowd the views' commands out of the queue.
void CIRSAlarmService::OnTimer()
{
    const bool pollWaits = m_queue.Contains([](const CommandRequest& waiting) {
        const auto* alarm = std::get_if<AlarmRequest>(&waiting);
        return alarm && alarm->kind == AlarmRequest::Kind::Poll;
    });
    if (!pollWaits)
        Queue(AlarmRequest::Kind::Poll);
}

// The alarms that the last positioner reported are none of the one that may answer on a new line or after a move: a
// record stays until its code is reported again, and would fill the places of a long cycle that the new one has not
// yet reported, or stand on for good beside its alarms when the rest of its cycle goes to another master.
void CIRSAlarmService::HandleCommand(const AlarmRequest& request)
{
    // An acknowledgement or a confirmation that waited meanwhile names an alarm of the last positioner: the one that
    // answers now may have one of that code that no one has seen. One that a move overtakes while its connection is
    // being made goes to no other address either.
    const bool isPoll = request.kind == AlarmRequest::Kind::Poll || request.kind == AlarmRequest::Kind::PollAll;
    const CHartAccessSynchron::AddressOnly address(m_access,
                                                   isPoll ? std::nullopt : std::optional(m_access.ConnectAddress()));
    const unsigned line = m_lines;
    if (std::exchange(m_linesOfTable, line) != line)
        m_alarms = {};
    if (!isPoll && request.line != line)
        return;

    const CAutoHARTAccessRelease access(m_access);
    if (!access.HasAccess())
        m_views.BroadcastNotification(UpdateCode::AlarmServiceBusy, L"Device Access busy. DTM can't process request.");
    else if (request.kind == AlarmRequest::Kind::Poll || request.kind == AlarmRequest::Kind::PollAll)
        Poll(request, line);
    else
        Acknowledge(request, line);
}

// Whatever the device answers counts, but a communication error means that it has not heard the request, and the
// exchange has failed as if no answer had come. A line that the channel has lost is sought again, as any exchange
// does: else the alarms would stay as they were until some page read the device.
Bytes CIRSAlarmService::Exchange(const AlarmRequest& request, std::optional<unsigned> alarmsLine) const
{
    const Communicating communicating(&m_views);
    m_access.EnsureConnected();
    // A move names the new address a little before this service counts it as a new line: a connection made meanwhile
    // may lead there, where the alarm named is none of the positioner's.
    if (alarmsLine && m_lines != *alarmsLine)
        throw CBaseException(ErrorCode::DeviceTypeNotSupported,
                             L"The alarm was the positioner's at the address that the DTM has left");
    HARTResponse response = m_access.DataExchange(CommandNumber::Alarms, MakeAlarmRequest(request));
    if (response.status.kind == HARTResponseStatus::Kind::CommunicationStatus && response.status.value != 0)
        throw CBaseException(ErrorCode::InvalidCommunicationData,
                             L"Communication error " + std::to_wstring(response.status.value));
    return std::move(response.data);
}

void CIRSAlarmService::Acknowledge(const AlarmRequest& request, unsigned line)
{
    try {
        const CAlarmAckFrame answer = CAlarmAckFrame::Parse(Exchange(request, line));
        // The last positioner's alarm, or an earlier answer about another alarm that a channel has taken for this one's
        if (m_lines != line || answer.code != request.code)
            return;
        m_alarms.Take(answer);
    } catch (const CBaseException&) {
        return; // The next poll shows the alarm as it is.
    }
    m_views.BroadcastNotification(UpdateCode::AlarmDescription, m_alarms.BuildAlarmDescription());
    m_failedPolls = 0;
}

void CIRSAlarmService::Poll(const AlarmRequest& request, unsigned line)
{
    ExchangeStatistics& statistics = m_access.Statistics();
    bool more = false;
    const bool answered = Guard([&] {
        const auto start = std::chrono::steady_clock::now();
        m_access.SetWaitTimes({.dataExchange = milliseconds(statistics.alarmTimeout)});
        const Bytes answer = Exchange(request);
        if (m_lines != line) // the next poll asks the positioner that answers now
            return;
        more = ProcessPollAnswer(answer, request.kind == AlarmRequest::Kind::PollAll);
        m_views.BroadcastNotification(UpdateCode::AlarmDescription, m_alarms.BuildPollDescription());
        m_failedPolls = 0;
        AdaptTimeout(std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start));
    });
    if (!answered) {
        statistics.alarmConnectionsLost = ++m_failedPolls;
        ChangeTimeout(kTimeoutStep);
    }

    if (more)
        Queue(AlarmRequest::Kind::Poll);
    else
        ResumePolling();
}

// True when the cycle has more frames. A malformed answer is still a sign of life, and changes nothing. The device
// answers a poll of all alarms from the first of them.
bool CIRSAlarmService::ProcessPollAnswer(ByteSpan answer, bool beginsCycle)
{
    CAlarmProtocolFrame frame;
    try {
        frame = CAlarmProtocolFrame::Parse(answer);
    } catch (const CBaseException&) {
        return false;
    }

    if (!m_alarms.Take(frame, beginsCycle))
        return false;
    for (const CAlarmFrame& alarm : frame.alarms) {
        if (alarm.status == kAlarmCleared)
            Queue(AlarmRequest::Kind::Confirm, alarm.code);
    }
    return frame.endFlag == CAlarmProtocolFrame::EndFlag::More;
}

// Five polls are measured, and the sixth acts on their mean.
void CIRSAlarmService::AdaptTimeout(milliseconds elapsed)
{
    if (m_samples < kSamplesPerMean) {
        m_sampleSum += elapsed;
        ++m_samples;
        return;
    }

    ExchangeStatistics& statistics = m_access.Statistics();
    const auto mean = static_cast<std::int32_t>(std::exchange(m_sampleSum, {}).count() / std::exchange(m_samples, 0));
    statistics.alarmTransactionTime = mean;

    const std::int32_t timeout = statistics.alarmTimeout;
    const bool hasRoom = mean < timeout - kTimeoutStep;
    if (hasRoom && timeout > kShortestTimeout)
        ChangeTimeout(-kTimeoutStep);
    else if (!hasRoom && timeout < kLongestTimeout)
        ChangeTimeout(kTimeoutStep);
}

void CIRSAlarmService::ChangeTimeout(std::int32_t difference) const
{
    const std::int32_t timeout = ExchangeStatistics::ChangeTimeout(m_access.Statistics().alarmTimeout, difference);
    m_access.SetWaitTimes({.dataExchange = milliseconds(timeout)});
}
