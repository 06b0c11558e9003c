/*
 * Two maps, one for each direction, lead from a parameter to the command that carries it. Lookups
 * take no lock and return pointers into these maps, so the mappings have to be in place before
 * several threads look them up.
 */
#include "core/communication/commands/CommandSelector.h"

#include "common/ToNumber.h"
#include "core/devicemodel/parameters/CommonServices.h"

#include <utility>

void CCommandSelector::AddMapping(Param parameter, CommandIdentifier command, Direction direction)
{
    (direction == Direction::Read ? m_read : m_write).insert_or_assign(parameter, std::move(command));
}

const CommandIdentifier* CCommandSelector::Find(Param parameter, Direction direction) const
{
    const auto& mappings = Mappings(direction);
    const auto found = mappings.find(parameter);
    return found == mappings.end() ? nullptr : &found->second;
}

const CommandIdentifier* CCommandSelector::Select(Param parameter, Direction direction) const
{
    // Cover comes through here and so logs a missing read command, while InvalidateCommand uses
    // Find and stays silent.
    const CommandIdentifier* command = Find(parameter, direction);
    if (!command) {
        const std::wstring verb = direction == Direction::Read ? L"read" : L"write";
        CDeviceModelLogger::LogError(L"No command to " + verb + L" parameter with ID " +
                                     std::to_wstring(ToNumber(parameter)));
    }
    return command;
}
