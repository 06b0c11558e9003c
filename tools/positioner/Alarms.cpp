#include "tools/positioner/Alarms.h"

#include <algorithm>

namespace positioner {
namespace {

constexpr std::size_t kRequestSize = 5;
constexpr std::uint8_t kPoll = 0xFF;
constexpr std::uint8_t kPollAll = 0xFE;
constexpr std::uint8_t kConfirmCleared = 1;
constexpr std::uint8_t kAcknowledge = 2;

constexpr int kAlarmsPerFrame = 5;
constexpr std::uint8_t kMoreFrames = 0xAA;
constexpr std::uint8_t kLastFrame = 0xAD;

} // namespace

void Alarms::Raise(std::uint8_t code, std::uint8_t category, std::uint8_t priority)
{
    if (IsActive(code))
        return;
    std::erase_if(m_held, [code](const Alarm& alarm) { return alarm.code == code; });
    m_held.insert(m_held.begin(), {code, category, priority});
    Announce(m_held.front());
}

void Alarms::Clear(std::uint8_t code)
{
    if (!IsActive(code))
        return;
    Alarm& alarm = *std::ranges::find(m_held, code, &Alarm::code);
    alarm.status = AlarmStatus::Cleared;
    Announce(alarm);
}

AlarmStatus Alarms::Status(std::uint8_t code) const
{
    const auto alarm = std::ranges::find(m_held, code, &Alarm::code);
    return alarm == m_held.end() ? AlarmStatus::Gone : alarm->status;
}

bool Alarms::IsActive(std::uint8_t code) const
{
    const AlarmStatus status = Status(code);
    return status == AlarmStatus::Raised || status == AlarmStatus::Acknowledged;
}

void Alarms::OnChange(std::function<void(const Alarm&)> hook)
{
    m_hooks.push_back(std::move(hook));
}

// By value: a hook may raise another alarm.
void Alarms::Announce(Alarm alarm) const
{
    for (const auto& hook : m_hooks)
        hook(alarm);
}

Bytes Alarms::Serve(std::span<const std::uint8_t> request)
{
    if (request.size() < kRequestSize)
        throw Refusal{kTooFewDataBytes};
    const std::uint8_t sequence = request[0];
    const std::uint8_t selector = request[1];
    if (selector == kPoll || selector == kPollAll)
        return Poll(sequence, selector == kPollAll);
    return Act(sequence, selector, request[2]);
}

Bytes Alarms::Poll(std::uint8_t sequence, bool restart)
{
    if (restart || m_unreported.empty()) {
        m_unreported.assign(m_held.begin(), m_held.end());
        m_cycleSize = static_cast<std::uint8_t>(m_held.size());
    }
    Bytes answer{sequence, m_cycleSize};
    for (int i = 0; i < kAlarmsPerFrame && !m_unreported.empty(); ++i) {
        const Alarm alarm = m_unreported.front();
        m_unreported.pop_front();
        const auto status = static_cast<std::uint8_t>(Status(alarm.code));
        answer.insert(answer.end(), {alarm.code, status, alarm.category, alarm.priority, 0});
    }
    answer.push_back(m_unreported.empty() ? kLastFrame : kMoreFrames);
    return answer;
}

Bytes Alarms::Act(std::uint8_t sequence, std::uint8_t code, std::uint8_t action)
{
    if (action != kAcknowledge && action != kConfirmCleared)
        throw Refusal{kInvalidSelection};

    const auto alarm = std::ranges::find(m_held, code, &Alarm::code);
    if (action == kAcknowledge && Status(code) == AlarmStatus::Raised)
        alarm->status = AlarmStatus::Acknowledged;
    else if (action == kConfirmCleared && Status(code) == AlarmStatus::Cleared)
        m_held.erase(alarm);
    return {sequence, code, static_cast<std::uint8_t>(Status(code))};
}

} // namespace positioner
