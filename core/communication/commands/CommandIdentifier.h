#pragma once

#include "common/CommandNumber.h"
#include "common/Param.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The key of one exchange: a transaction of a command, and what to store before it is sent to read or to write.
struct CommandIdentifier {
    struct Preset {
        Param parameter{};
        std::uint32_t value = 0;

        bool operator==(const Preset&) const = default;
    };

    CommandNumber command{};
    int transaction = 0;
    std::vector<Preset> readPresets = {};
    std::vector<Preset> writePresets = {};

    // The text form in which a view names a command. Throws unless it holds two numbers from 0 to 255.
    static CommandIdentifier FromXml(std::wstring_view text);
    std::wstring ToXml() const;

    bool operator==(const CommandIdentifier&) const = default;
};
