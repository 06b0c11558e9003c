#pragma once

#include <cstdint>
#include <vector>

// The two status bytes of a HART response.
struct HARTResponseStatus {
    enum class Kind { CommunicationStatus, CommandResponse };

    // Bits of the device status.
    static constexpr std::uint8_t kMoreStatusAvailable = 0x10;
    static constexpr std::uint8_t kColdStart = 0x20; // in the first answer to each master after a restart
    static constexpr std::uint8_t kDeviceMalfunction = 0x80;

    std::uint8_t deviceStatus = 0;
    Kind kind = Kind::CommandResponse;
    std::uint8_t value = 0; // the communication error flags, or the response code

    bool IsSuccess() const { return kind == Kind::CommandResponse && value == 0; }
    // A report of a spoilt request carries no device status.
    bool TellsOfColdStart() const { return kind == Kind::CommandResponse && (deviceStatus & kColdStart) != 0; }
    bool operator==(const HARTResponseStatus&) const = default;
};

struct HARTResponse {
    HARTResponseStatus status;
    std::vector<std::uint8_t> data;
};
