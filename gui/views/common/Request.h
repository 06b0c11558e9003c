#pragma once

#include "common/BulkData.h"
#include "common/Bytes.h"
#include "common/CommandNumber.h"
#include "common/Param.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One thing that a page wants of the positioner. What is read arrives in the online data set; what is written is taken
// from there.
struct Request {
    enum class Kind { Set, Read, Write, Run, ReadGroup, WriteGroup, ReadArray, WriteArray };

    // Only changes the data set, at its turn: so the write that follows carries this value, and a refused value stops
    // it.
    static Request Set(Param parameter, std::wstring value);
    static Request Set(Param parameter, int value);

    static Request Read(Param parameter);
    static Request Write(Param parameter); // overtakes what waits in the core
    // The core tells no response code for these, so a refusal counts as a failure.
    static Request Run(CommandNumber command, int transaction = 0);
    static Request RunWrite(CommandNumber command, int transaction = 0); // a command that changes the positioner
    static Request ReadGroup(Group group);
    static Request WriteGroup(Group group);
    static Request ReadArray(BulkArray array);
    static Request WriteArray(BulkArray array, ByteSpan data);

    Kind kind = Kind::Read;
    int id = 0; // of the parameter, command, group or array
    int transaction = 0;
    std::wstring value;
    bool writes = false; // of a Run
    // After a move, only the positioner that the line had before it takes the request: another one that answers at the
    // new address may run the work of another master.
    bool forTheLastDevice = false;

    bool ChangesDevice() const;
    bool operator==(const Request&) const = default;
};

using Requests = std::vector<Request>;

// Sets the positioner's clock to the local time.
Requests SetClockRequests();

enum class RequestOutcome {
    Success,
    Refused,        // the core didn't take a value, the positioner said no, or its answer confirmed no group write
    Failed,         // no usable answer, a refusal that the core can't tell from one, or no connection
    NotTaken,       // the core took none of it: it is letting go of the line, or its queue is full
    ConnectionLost, // and the core has aborted the connection
    TimedOut,       // the core itself fell silent
};

// How a sequence of requests ended: with its last one, or with the first that didn't succeed.
struct RequestResult {
    RequestOutcome outcome = RequestOutcome::Failed;
    std::size_t step = 0;          // the index of that request
    std::uint8_t responseCode = 0; // of a Read or Write; with Success, it may be a warning
    std::wstring message;          // for the user; never empty without success
    Bytes data;                    // of a ReadArray; after a failure, as much as arrived

    explicit operator bool() const { return outcome == RequestOutcome::Success; }
};

using ResultHandler = std::function<void(const RequestResult&)>;
// After each frame of an array: the bytes that have been moved so far, and the size of the whole.
using ProgressHandler = std::function<void(std::size_t done, std::size_t total)>;
