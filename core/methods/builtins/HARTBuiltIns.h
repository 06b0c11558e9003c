#pragma once

#include "core/communication/commands/CommandIdentifier.h"
#include "core/communication/connection/HARTResponse.h"

#include <array>
#include <cstdint>
#include <functional>

class CHARTCommunicationService;
class IIdentificationService;

// Which answers of the device abort a method, and which have the command sent again. A mask matches a status byte with
// which it shares a bit, and aborting comes before retrying.
struct CBuiltInMasks {
    static constexpr std::uint8_t kAll = 0xFF;
    static constexpr unsigned kRetryLimit = 3; // after the first attempt

    struct Pair {
        std::uint8_t abort = 0;
        std::uint8_t retry = 0;
    };

    Pair responseCode{.abort = 0x50};
    Pair communicationStatus{.abort = kAll, .retry = kAll};
    Pair deviceStatus{.abort = HARTResponseStatus::kDeviceMalfunction};
    // The device status that comes with the additional status.
    Pair moreStatusDevice{.abort = HARTResponseStatus::kDeviceMalfunction};
};

// The first status byte twice, as the response code and as the communication status; then the device status.
using StatusBytes = std::array<std::uint8_t, 3>;
using MoreStatusBytes = std::array<std::uint8_t, 25>;

// The built-ins that talk to the device. Before each attempt they make sure that it is our positioner.
// They return when the masks are content, with the status of the last attempt; all else throws CBuiltInAbortException.
class CHARTBuiltIns {
public:
    CHARTBuiltIns(CHARTCommunicationService& communication, IIdentificationService& identification)
        : m_communication(communication), m_identification(identification)
    {}

    // Kept from run to run.
    CBuiltInMasks masks;

    // The answer's data go to their parameters. When the device says that it has more status, that is read and judged
    // too: by Send only if the caller wants the status.
    void Send(const CommandIdentifier& command, StatusBytes* status);
    void SendCommand(const CommandIdentifier& command);

    // Only the masks for the additional status apply. What the device doesn't send of it is zero.
    void GetMoreStatus(StatusBytes* status, MoreStatusBytes* moreStatus);

private:
    enum class Verdict { Done, Retry };

    void Attempt(const std::function<Verdict()>& exchange);
    Verdict Exchange(const CommandIdentifier& command, StatusBytes* status, bool followUp);
    Verdict ReadMoreStatus(StatusBytes* status, MoreStatusBytes* moreStatus);
    static Verdict Judge(std::uint8_t status, CBuiltInMasks::Pair pair);

    CHARTCommunicationService& m_communication;
    IIdentificationService& m_identification;
};
