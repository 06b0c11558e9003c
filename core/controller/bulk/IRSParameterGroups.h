#pragma once

#include "common/BulkData.h"
#include "common/Param.h"
#include "core/communication/commands/CommandIdentifier.h"
#include "core/communication/commands/HARTCommand.h"

#include <cstddef>
#include <optional>

// HART command 250, with one transaction that reads and one that writes each parameter group.
CHARTCommand MakeBulkCommand();

// Nothing when the positioner has no such group.
std::optional<CommandIdentifier> FindGroupTransaction(Group group, BulkFrame frame);

// The first group that carries the parameter.
std::optional<Group> FindGroupCarrying(Param parameter);

// The most bytes that the array holds; nothing when the positioner has no such array.
std::optional<std::size_t> FindArraySize(BulkArray array);
