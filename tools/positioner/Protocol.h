#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace positioner {

using Bytes = std::vector<std::uint8_t>;
using Milliseconds = std::chrono::milliseconds;

constexpr std::uint8_t kAlarmCommand = 249;
constexpr std::uint8_t kBulkCommand = 250;
// Clears the configuration changed bit in the answers to the master that sends it, until the next change
constexpr std::uint8_t kResetConfigurationChanged = 38;

// HART response codes
constexpr std::uint8_t kInvalidSelection = 2;
constexpr std::uint8_t kTooFewDataBytes = 5;
constexpr std::uint8_t kWriteProtected = 7;
constexpr std::uint8_t kUpdateFailure = 8; // a warning: the request has been carried out
constexpr std::uint8_t kInvalidUnits = 12;
constexpr std::uint8_t kSpanTooSmall = 14; // of new range values: a warning, they have been taken
constexpr std::uint8_t kAccessRestricted = 16;
constexpr std::uint8_t kNotImplemented = 64;

// Bits of the device status, the second status byte of every answer
constexpr std::uint8_t kColdStart = 0x20;
constexpr std::uint8_t kConfigurationChanged = 0x40;

// The two masters that a HART line may have, each told of a restart on its own
enum class Master { Primary, Secondary };

// Thrown while a request is served, to answer it with a response code and no data.
struct Refusal {
    std::uint8_t responseCode;
};

// What a request is about. Hooks and faults are attached to a subject.
struct Subject {
    enum class Kind {
        Everything,
        Command,
        Group,
        Array,
    };

    Kind kind = Kind::Everything;
    int id = 0;

    bool operator==(const Subject&) const = default;

    // Whether this subject is the other one or includes it, as the bulk command includes every group and array.
    bool Covers(const Subject& other) const
    {
        const bool isBulk = other.kind == Kind::Group || other.kind == Kind::Array;
        return kind == Kind::Everything || *this == other || (isBulk && kind == Kind::Command && id == kBulkCommand);
    }
};

constexpr Subject kEverything;

constexpr Subject Command(int number)
{
    return {Subject::Kind::Command, number};
}

constexpr Subject Group(int id)
{
    return {Subject::Kind::Group, id};
}

constexpr Subject Array(int id)
{
    return {Subject::Kind::Array, id};
}

// What comes back on the line.
struct Reply {
    enum class Kind {
        Answer,
        CommunicationStatus, // an answer whose status byte reports a communication error
        Silence,
        Abort, // the channel is to abort the connection
    };

    Kind kind = Kind::Answer;
    std::uint8_t status = 0; // the first status byte: response code or communication status
    std::uint8_t deviceStatus = 0;
    Bytes data = {};
    Milliseconds delay{0}; // for the channel to wait out: the positioner itself never blocks
};

} // namespace positioner
