#pragma once

#include "common/BulkData.h"
#include "core/communication/commands/CommandIdentifier.h"
#include "core/communication/commands/HARTCommand.h"

#include <optional>

// HART command 250, with one transaction that reads and one that writes each parameter group.
CHARTCommand MakeBulkCommand();

// Nothing when the positioner has no such group.
std::optional<CommandIdentifier> FindGroupTransaction(Group group, BulkFrame frame);

bool IsKnownArray(BulkArray array);
