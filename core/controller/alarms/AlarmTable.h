#pragma once

#include "core/controller/alarms/AlarmFrames.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// What the positioner last said of each alarm code, and the AlarmDescription documents that tell the views.
class CAlarmTable {
public:
    // False, with no alarm taken, for a part of a long cycle whose end flag is unknown. The answer to a poll of all
    // alarms begins a cycle, wherever the one before had got to.
    bool Take(const CAlarmProtocolFrame& answer, bool beginsCycle = false);
    void Take(const CAlarmAckFrame& answer)
    {
        // It may be the first word of this alarm that the DTM hears.
        m_records[answer.code].alarm.code = answer.code;
        m_records[answer.code].alarm.status = answer.status;
    }

    // The alarms of the last poll cycle, in the order in which the device sent them.
    std::wstring BuildPollDescription() const;
    // All alarms that stand, by code.
    std::wstring BuildAlarmDescription() const;

private:
    static constexpr int kNeverReported = -1;

    struct AlarmRecord {
        CAlarmFrame alarm;
        int order = kNeverReported; // counts down within a cycle, from the number of alarms in the device to 1
        unsigned cycle = 0;         // the last that reported it

        bool IsListed() const { return alarm.status != kAlarmCleared && alarm.status != kAlarmGone; }
    };

    void ForgetUnreported();

    std::wstring Describe(std::span<const CAlarmFrame> alarms) const;

    std::array<AlarmRecord, 256> m_records;
    std::uint8_t m_alarmsInDevice = 0;
    int m_nextOrder = 0;
    bool m_expectingFirstFrame = true;
    unsigned m_cycle = 0;
    bool m_cycleBegun = false; // the current cycle's first frame has been taken
};
