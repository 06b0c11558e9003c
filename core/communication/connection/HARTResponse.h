#pragma once

#include <cstdint>
#include <vector>

// The two status bytes of a HART response.
struct HARTResponseStatus {
    enum class Kind { CommunicationStatus, CommandResponse };

    // Bits of the device status.
    static constexpr std::uint8_t kMoreStatusAvailable = 0x10;
    static constexpr std::uint8_t kColdStart = 0x20; // in the first answer to each master after a restart
    // In every answer once the configuration has changed, whichever master or the device's own display changed it,
    // until a master resets it
    static constexpr std::uint8_t kConfigurationChanged = 0x40;
    static constexpr std::uint8_t kDeviceMalfunction = 0x80;

    std::uint8_t deviceStatus = 0;
    Kind kind = Kind::CommandResponse;
    std::uint8_t value = 0; // the communication error flags, or the response code

    bool IsSuccess() const { return kind == Kind::CommandResponse && value == 0; }
    // HART keeps 8, 14, 24 to 27, 30, 31 and 96 to 127 for warnings, whatever else each means to a command: beside one,
    // the request has been carried out.
    bool IsWarning() const
    {
        return kind == Kind::CommandResponse && (value == 8 || value == 14 || (value >= 24 && value <= 27) ||
                                                 value == 30 || value == 31 || (value >= 96 && value <= 127));
    }
    // Whether the device has refused the request, and so carried none of it out, whether its answer has data or not:
    // a report of a spoilt request, or an error. HART keeps 33 to 35 for a delayed response, with which the request is
    // carried out later.
    bool IsRefusal() const
    {
        if (kind != Kind::CommandResponse)
            return true;
        const bool delays = value >= 33 && value <= 35;
        return value != 0 && !IsWarning() && !delays;
    }
    // The device is there, but has not carried the request out now: it is busy, or has begun or is running a delayed
    // response, whose result it gives when asked again.
    bool PutsOff() const { return kind == Kind::CommandResponse && value >= 32 && value <= 34; }
    // A report of a spoilt request carries no device status.
    bool TellsOfColdStart() const { return kind == Kind::CommandResponse && (deviceStatus & kColdStart) != 0; }
    bool TellsOfConfigurationChange() const
    {
        return kind == Kind::CommandResponse && (deviceStatus & kConfigurationChanged) != 0;
    }
    bool operator==(const HARTResponseStatus&) const = default;
};

struct HARTResponse {
    HARTResponseStatus status;
    std::vector<std::uint8_t> data;
};
