#pragma once

#include "core/communication/commands/CommandIdentifier.h"

#include <cstddef>
#include <map>

enum class Direction { Read, Write };

// Knows which command reads a parameter and which writes it. Filled before the first exchange, then only read.
class CCommandSelector {
public:
    // The last mapping of a parameter in a direction wins.
    void AddMapping(Param parameter, CommandIdentifier command, Direction direction);

    // Null when no command carries the parameter in this direction.
    const CommandIdentifier* Find(Param parameter, Direction direction) const;

    // Find, with a log entry when there is none.
    const CommandIdentifier* Select(Param parameter, Direction direction) const;

    std::size_t GetCount(Direction direction) const { return Mappings(direction).size(); }

private:
    const std::map<Param, CommandIdentifier>& Mappings(Direction direction) const
    {
        return direction == Direction::Read ? m_read : m_write;
    }

    std::map<Param, CommandIdentifier> m_read;
    std::map<Param, CommandIdentifier> m_write;
};
