#pragma once

#include "tools/positioner/Protocol.h"

#include <functional>
#include <limits>

namespace positioner {

// Stands between the line and the positioner: it may let the request be served, and decides what comes back.
using Fault = std::function<Reply(const std::function<Reply()>& serve)>;

// Which of the requests about a subject a fault strikes.
struct Occurrence {
    int after = 0; // so many pass unharmed first
    int times = std::numeric_limits<int>::max();
};

namespace fault {

// The request is not carried out.
Fault Silence();
Fault Abort();
Fault ResponseCode(std::uint8_t code);
Fault CommunicationStatus(std::uint8_t status = 0x88);
Fault Answer(Bytes data);

// The request is carried out, but something happens to its answer.
Fault LostAnswer();
Fault Delay(Milliseconds delay);
Fault Delay(Milliseconds delay, Fault outcome); // what the other fault brings, that much later
Fault ShortAnswer(std::size_t missingBytes = 1);
Fault GarbledAnswer(); // every bit inverted
Fault DeviceStatus(std::uint8_t status);
// The answer keeps its data, but its response code warns: the device has carried the request out with a reservation.
Fault Warning(std::uint8_t code);
Fault Warning(std::uint8_t code, Fault outcome); // what the other fault brings, with that warning

} // namespace fault
} // namespace positioner
