#pragma once

#include "common/Bytes.h"
#include "core/controller/CommandRequest.h"

#include <cstdint>
#include <vector>

// The requests and answers of HART command 249.

Bytes MakeAlarmRequest(const AlarmRequest& request);

// Two of the statuses that the positioner gives an alarm. With any other, the views list it.
inline constexpr std::uint8_t kAlarmCleared = 1; // and reported until the DTM confirms it
inline constexpr std::uint8_t kAlarmGone = 4;

// One alarm in the answer to a poll.
struct CAlarmFrame {
    std::uint8_t code = 0;
    std::uint8_t status = kAlarmCleared;
    std::uint16_t data = 0; // the category in the low byte, the priority in the high one
};

// The answer to a poll. A device that holds more than five alarms reports them in a cycle of several polls.
struct CAlarmProtocolFrame {
    static constexpr int kMaxAlarms = 5;
    enum class EndFlag : std::uint8_t { More = 0xAA, Last = 0xAD };

    std::uint8_t alarmsInDevice = 0;
    std::vector<CAlarmFrame> alarms;
    EndFlag endFlag = EndFlag::Last;

    // Throws for a length that no such answer has.
    static CAlarmProtocolFrame Parse(ByteSpan answer);
};

// The answer to an acknowledgement or a confirmation.
struct CAlarmAckFrame {
    std::uint8_t code = 0;
    std::uint8_t status = 0;

    // Throws for a length that no such answer has.
    static CAlarmAckFrame Parse(ByteSpan answer);
};
