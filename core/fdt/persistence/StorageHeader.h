#pragma once

#include <cstdint>

class CStreamWrapper;

// The head of a stored data set. The device type follows it, then what the version adds, then one text for each item.
struct CStorageHeader {
    // Each version holds what those before it hold. Later ones are read like the last.
    enum Version : std::uint32_t {
        NoHeader,
        ItemCount,
        WithDataSetState,
        WithModifiedInDevice,
        WithParameterBlock,
        Current = WithParameterBlock,
    };

    // A stream that does not begin with the marker has no header, and is left where it was.
    static CStorageHeader Read(CStreamWrapper& stream);
    void Write(CStreamWrapper& stream) const;

    std::uint32_t version = Current;
    std::uint32_t itemCount = 0;
};
