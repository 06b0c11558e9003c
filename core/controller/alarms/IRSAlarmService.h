#pragma once

#include "core/controller/alarms/AlarmTable.h"
#include "core/controller/alarms/PollTimer.h"
#include "core/controller/CommandRequest.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class CHartAccessSynchron;
class CUIManager;

// Polls the positioner's alarms, acknowledges them, and sends the views the list after every exchange.
//
// It is made on the frame's thread. Any thread may ask for an exchange, which only queues it for the worker thread.
// The service never connects: it relies on the connection that the views' other requests have made.
class CIRSAlarmService {
public:
    CIRSAlarmService(CHartAccessSynchron& access, CUIManager& views, CommandQueue& queue);

    // Each poll starts the timer for the next one, unless StopPolling has come since: a poll that was waiting then
    // still runs, but starts nothing.
    void StartPolling();
    void PollAll();
    void StopPolling();
    // Starts the timer, as a poll does when it ends: for a poll that was taken from the queue before it ran.
    void ResumePolling();
    void AcknowledgeAlarm(std::uint8_t code) { Queue(AlarmRequest::Kind::Acknowledge, code); }

    // From any thread: a new line, or another address, may lead to another positioner. The answer to a poll or an
    // acknowledgement under way is the last one's, and the views hear nothing of it; the next request forgets all that
    // the last one reported, and an acknowledgement or a confirmation that waits goes out no more.
    void BeginNewLine() { ++m_lines; }

    // Takes effect with the next poll.
    void SetPollingPeriod(std::chrono::milliseconds period);
    std::chrono::milliseconds GetPollingPeriod() const { return m_period; }

    // On the worker thread.
    void HandleCommand(const AlarmRequest& request);

    // On the frame's thread, before the first poll can be queued: the timer ticks there, in a window of its own.
    void PrepareTimer();
    // On the frame's thread, when no other uses the service any more.
    void CloseTimerWindow();

private:
    void Queue(AlarmRequest::Kind kind, std::uint8_t code = 0);
    void OnTimer();

    // An exchange about an alarm names the line that it belongs to: it goes out on no later one.
    Bytes Exchange(const AlarmRequest& request, std::optional<unsigned> alarmsLine = std::nullopt) const;
    void Acknowledge(const AlarmRequest& request, unsigned line);
    void Poll(const AlarmRequest& request, unsigned line);
    bool ProcessPollAnswer(ByteSpan answer, bool beginsCycle);

    void AdaptTimeout(std::chrono::milliseconds elapsed);
    void ChangeTimeout(std::int32_t difference) const;

    CHartAccessSynchron& m_access;
    CUIManager& m_views;
    CommandQueue& m_queue;

    std::atomic<std::chrono::milliseconds> m_period = std::chrono::milliseconds(4000);
    std::atomic<std::uint8_t> m_sequence = 0;
    // Between StartPolling or PollAll and StopPolling. The timer alone can't tell: a poll that ends starts it.
    std::atomic<bool> m_polling = false;
    std::atomic<unsigned> m_lines = 0;         // begun since the service was made
    std::unique_ptr<CPollTimer> m_timerWindow; // the frame's thread's own
    std::atomic<CPollTimer*> m_timer = nullptr;
    bool m_timerClosed = false; // the frame's thread's own

    // The worker thread's own
    CAlarmTable m_alarms;
    unsigned m_linesOfTable = 0;    // the value of m_lines that the table's alarms were reported in
    std::int32_t m_failedPolls = 0; // in a row
    int m_samples = 0;
    std::chrono::milliseconds m_sampleSum{};
};
