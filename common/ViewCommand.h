#pragma once

#include <cstdint>

// What a view asks of the core through IDTMParameterAccess::ExecuteCommand. The comments give the text that goes with
// a command.
enum class ViewCommand : std::int32_t {
    EditModelStarted = 0,
    EditModelShutDown = 1,
    Apply = 2,
    Close = 3,
    ReadParameter = 4,  // the parameter's id
    WriteParameter = 5, // the parameter's id
    DropQueuedReads = 6,
    DropQueuedWrites = 7,
    Print = 8,                 // the function's id
    FunctionDocumentation = 9, // a UserDocumentation document
    AuditEvent = 11,           // the event
    StartAlarmPolling = 12,
    StopAlarmPolling = 13,
    AcknowledgeAlarm = 14, // the alarm's code
    PollAllAlarms = 16,
    BulkRequest = 19,    // a BulkUpDownLoadRequest document
    RunHartCommand = 20, // a CommandIdentifier document
    // "ticket;command;text": that command, between RequestStarted and RequestDone, RequestFailed or RequestNotSent
    Tracked = 21,
    // As Tracked, for the positioner that the line had before the last move: at another address, no other takes it.
    TrackedForTheLastDevice = 22,
};
