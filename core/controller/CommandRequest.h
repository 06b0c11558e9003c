#pragma once

#include "common/ViewCommand.h"
#include "core/communication/commands/CommandAssembler.h"
#include "core/communication/commands/CommandIdentifier.h"
#include "core/communication/commands/CommunicationOptimizer.h"
#include "core/communication/connection/HartAccessSynchron.h"
#include "core/controller/bulk/BulkDocuments.h"
#include "core/devicemodel/services/AuditService.h"
#include "core/fdt/WorkerQueue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

// A command of a view.
struct ViewRequest {
    long category = 0;
    ViewCommand command{};
    std::wstring text;
    std::wstring ticket = {}; // of a view that wants to know when the command starts and how it ends

    // What its request is to carry: the values as they were when the view asked, whatever arrives or is typed later.
    ParameterValues values = {};
    std::optional<CommandIdentifier> carrier = {}; // of a write: the HART command that carries the parameter
    IRSFrameRequest bulk = {};                     // of a bulk request: what its text says
    // Of a write: those of the values typed for it, which the audit trail records once the device has carried it out.
    std::vector<CAuditService::CachedEvent> auditEvents = {};
    // Of a write: the values that travel with it but were unknown to the line when it was queued, such as the DTM's
    // defaults or what an earlier line or a loaded project brought. The device gives them first, and they go out as it
    // gives them.
    std::vector<Param> unread = {};
    // Of a write whose values were held against what the line knew when it was queued: when, in the forgettings of the
    // online data set. A new line may begin while it waits, or a download write what it carries.
    std::optional<std::uint64_t> checkedAgainstTheLine = {};
    // Of those, the units in which values that it carries are given, as they were when it was queued, and the units
    // that it carries in which values that the device gives first are given. A value must not go out under another
    // unit than the one that it was typed or given in: the write is refused when the device gives another one.
    ParameterValues unreadUnits = {};
    // Of a write: for each value that a view chose for it in a unit that it doesn't carry, and that the line has not
    // brought (what an earlier line or a project left, or the DTM's default), the parameters that tell that unit. The
    // device gives them first, and they are among the unread units as they were.
    std::vector<std::vector<Param>> unitsBeside = {};
    // And where the line had brought such a unit when the write was queued, the parameters that told it: the write is
    // refused when one of them is forgotten before its turn, as the last positioner's after a move or as what a
    // download wrote.
    std::vector<Param> unitsKnownBeside = {};
    // When it was queued, in the choices of values in the online data set: what a read brings doesn't replace a value
    // chosen since, whose write is yet to come.
    std::uint64_t askedAt = 0;
    // Sent as the views heard that the frame moves the DTM: it stops what a page has started in the positioner at the
    // address that the DTM leaves, and goes out there before the connection to it closes.
    bool stopsWorkBeforeAMove = false;
    // Such a stop that no device answered there, as it goes out at the new address, or what a view sends for the
    // positioner that the line had before the move, as a repeat of a stop: it is meant for that positioner alone, the
    // one that the line had as it was queued.
    std::optional<CHartAccessSynchron::LastDevice> forTheLastDevice = {};
    // Of a read that others are spared for: it tells them when it has brought its values. Of one that is spared, the
    // reads that it waits for, and ends as they have.
    std::shared_ptr<CCoveringRead> covering = {};
    std::vector<std::shared_ptr<const CCoveringRead>> coveredBy = {};
    // The line that it was queued on, in the DTM's count of new lines and moves.
    std::uint64_t line = 0;
    // Of a HART command: one that only reads, whose answer is the positioner's that answers as it goes out.
    bool onlyReads = false;

    bool IsOnlineCategory() const { return category == 0 || category == 2; }
    // The Apply or the Close of a page's edits: it only touches the project, which loses the edits if it is left out.
    bool EndsEdits() const { return command == ViewCommand::Apply || command == ViewCommand::Close; }
    // A write, an array download or a HART command: it may be what stops the valve.
    bool MayChangeTheDevice() const
    {
        if (command == ViewCommand::BulkRequest)
            return bulk.frame == BulkFrame::WriteGroup || bulk.frame == BulkFrame::DownloadArray;
        return command == ViewCommand::WriteParameter || command == ViewCommand::RunHartCommand;
    }
    // What is meant for the positioner that the line had as it was queued: it may change that positioner, or, as an
    // acknowledgement, what it keeps of its alarms.
    bool IsForTheLinesPositioner() const
    {
        return (MayChangeTheDevice() && !onlyReads) || command == ViewCommand::AcknowledgeAlarm;
    }
    // A full queue holds reads back. It takes whatever may change the device, and what is no device work and whose page
    // would not learn of a refusal: the end of the page's edits, and what a page sends as it is left, the drop of the
    // reads or writes it waits for (which only shortens the queue) and the stop of the alarm polls (which would
    // otherwise go on for good).
    bool IsHeldBackByAFullQueue() const
    {
        const bool drop =
            IsOnlineCategory() && (command == ViewCommand::DropQueuedReads || command == ViewCommand::DropQueuedWrites);
        return !MayChangeTheDevice() && !EndsEdits() && !drop && command != ViewCommand::StopAlarmPolling;
    }
};

// An upload or a download that the frame has asked for. Copies share the abort flag.
struct TransferRequest {
    enum class Kind { Upload, Download };

    Kind kind = Kind::Upload;
    std::wstring invokeId;
    std::stop_source abort = {};
};

// One exchange of the alarm service.
struct AlarmRequest {
    enum class Kind {
        Acknowledge, // for the user
        Confirm,     // tells the device that the end of an alarm has been seen
        PollAll,
        Poll,
    };

    Kind kind = Kind::Poll;
    std::uint8_t sequence = 0;
    std::uint8_t code = 0;
    unsigned line = 0; // in the alarm service's count of new lines and moves, as it was queued

    bool operator==(const AlarmRequest&) const = default;
};

struct SaveRequest {};
struct CloseConnectionRequest {
    bool moved = false; // the frame has moved the DTM to another address
};

// One job of the DTM's worker thread, which does all the talking to the device.
using CommandRequest = std::variant<ViewRequest, TransferRequest, AlarmRequest, SaveRequest, CloseConnectionRequest>;
using CommandQueue = Threading::CWorkerQueue<CommandRequest>;

// A request that goes to the front of the queue stays behind a close of the connection: after a move of the DTM the
// connection leads to the old address, where another positioner may answer.
inline bool IsCloseOfTheConnection(const CommandRequest& request)
{
    return std::holds_alternative<CloseConnectionRequest>(request);
}

inline bool StopsWorkBeforeAMove(const CommandRequest& request)
{
    const auto* view = std::get_if<ViewRequest>(&request);
    return view && view->stopsWorkBeforeAMove;
}
