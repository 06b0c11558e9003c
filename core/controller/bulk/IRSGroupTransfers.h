#pragma once

#include "common/BulkData.h"
#include "core/communication/commands/CommandAssembler.h"
#include "core/controller/bulk/IRSOperation.h"

#include <cstdint>
#include <optional>

// Moves the values of one parameter group in one exchange. Reads and writes each count their own sequence ids.
class CIRSGroupActionBase : public CIRSServiceOperationBase {
public:
    using CIRSServiceOperationBase::CIRSServiceOperationBase;

protected:
    // The group's transaction, with the next sequence id. Nothing without a connection or for an unknown group.
    std::optional<CommandIdentifier> PrepareFrame(Group group, BulkFrame frame);

    // Inside a catch block: ClassifyFailure, with longer waits from now on.
    Failure CountFailure() const;
    void LengthenWaits() const;

    // Gives the connection up, so that the next request starts with a new one.
    BulkResult LoseConnection() const;

    static BulkResult Refusal(const HARTResponseStatus& status);

    std::uint8_t m_frameSequence = 0; // of the frame last prepared

private:
    std::uint8_t m_sequence = 0;
};

class CIRSUploadGroup final : public CIRSGroupActionBase {
public:
    using CIRSGroupActionBase::CIRSGroupActionBase;

    BulkResult Execute(Group group);

private:
    BulkResult TakeAnswer(const HARTResponse& answer, const CommandIdentifier& transaction, Group group) const;
};

// A write is never repeated: the device may have carried it out although its answer was lost.
class CIRSDownload final : public CIRSGroupActionBase {
public:
    using CIRSGroupActionBase::CIRSGroupActionBase;

    // The given values stand in for those of the data set.
    BulkResult Execute(Group group, const ParameterValues& values);
};
