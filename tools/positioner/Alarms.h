#pragma once

#include "tools/positioner/Protocol.h"

#include <deque>
#include <functional>
#include <span>
#include <vector>

namespace positioner {

enum class AlarmStatus : std::uint8_t {
    Cleared = 1, // reported until the host confirms it
    Raised = 2,
    Acknowledged = 3,
    Gone = 4,
};

struct Alarm {
    std::uint8_t code = 0;
    std::uint8_t category = 0; // 0 out of range, 1 maintenance required, 2 check function, 3 failure
    std::uint8_t priority = 0; // 0 low to 3 urgent
    AlarmStatus status = AlarmStatus::Raised;
};

// The alarms that the positioner holds, newest first, and the command through which the host polls and answers them.
class Alarms {
public:
    // Raising an active alarm and clearing an inactive one do nothing.
    void Raise(std::uint8_t code, std::uint8_t category, std::uint8_t priority);
    void Clear(std::uint8_t code);

    AlarmStatus Status(std::uint8_t code) const;
    bool IsActive(std::uint8_t code) const;

    // The hook runs after an alarm was raised or cleared.
    void OnChange(std::function<void(const Alarm&)> hook);

    Bytes Serve(std::span<const std::uint8_t> request);

private:
    Bytes Poll(std::uint8_t sequence, bool restart);
    Bytes Act(std::uint8_t sequence, std::uint8_t code, std::uint8_t action);
    void Announce(Alarm alarm) const;

    std::vector<Alarm> m_held;
    std::deque<Alarm> m_unreported; // the rest of the poll cycle under way
    std::uint8_t m_cycleSize = 0;
    std::vector<std::function<void(const Alarm&)>> m_hooks;
};

} // namespace positioner
