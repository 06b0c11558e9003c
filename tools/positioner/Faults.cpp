/*
 * Builds faults as closures around the serve function they are handed. Some never call it, so the
 * device stays untouched and a fixed reply comes back; others call it first and then alter the
 * reply. Two builders wrap another fault and alter what that one returns.
 */
#include "tools/positioner/Faults.h"

#include <algorithm>

namespace positioner::fault {
namespace {

Fault Instead(Reply reply)
{
    return [reply = std::move(reply)](const auto&) { return reply; };
}

Fault Afterwards(std::function<void(Reply&)> spoil)
{
    return [spoil = std::move(spoil)](const auto& serve) {
        Reply reply = serve();
        spoil(reply);
        return reply;
    };
}

} // namespace

Fault Silence()
{
    return Instead({.kind = Reply::Kind::Silence});
}

Fault Abort()
{
    return Instead({.kind = Reply::Kind::Abort});
}

Fault ResponseCode(std::uint8_t code)
{
    return Instead({.status = code});
}

Fault CommunicationStatus(std::uint8_t status)
{
    return Instead({.kind = Reply::Kind::CommunicationStatus, .status = status});
}

Fault Answer(Bytes data)
{
    return Instead({.data = std::move(data)});
}

Fault LostAnswer()
{
    return Afterwards([](Reply& reply) { reply = {.kind = Reply::Kind::Silence}; });
}

Fault Delay(Milliseconds delay)
{
    return Afterwards([delay](Reply& reply) { reply.delay = delay; });
}

Fault Delay(Milliseconds delay, Fault outcome)
{
    return [delay, outcome = std::move(outcome)](const auto& serve) {
        Reply reply = outcome(serve);
        // This replaces a delay set by the inner fault: 200 ms around 50 ms gives 200 ms.
        reply.delay = delay;
        return reply;
    };
}

Fault ShortAnswer(std::size_t missingBytes)
{
    return Afterwards([missingBytes](Reply& reply) {
        // Taking 3 bytes from an answer of 2 leaves none, as min keeps the unsigned difference
        // from wrapping.
        reply.data.resize(reply.data.size() - std::min(missingBytes, reply.data.size()));
    });
}

Fault GarbledAnswer()
{
    return Afterwards([](Reply& reply) {
        for (std::uint8_t& byte : reply.data)
            byte = ~byte;
    });
}

Fault DeviceStatus(std::uint8_t status)
{
    return Afterwards([status](Reply& reply) { reply.deviceStatus = status; });
}

Fault Warning(std::uint8_t code)
{
    return Afterwards([code](Reply& reply) {
        // A refusal keeps its own code, and silence stays silence.
        if (reply.kind == Reply::Kind::Answer && reply.status == 0)
            reply.status = code;
    });
}

Fault Warning(std::uint8_t code, Fault outcome)
{
    return [warning = Warning(code), outcome = std::move(outcome)](const auto& serve) {
        // The inner fault takes the place of serve, so it runs first and the warning goes onto its
        // result.
        return warning([&] { return outcome(serve); });
    };
}

} // namespace positioner::fault
