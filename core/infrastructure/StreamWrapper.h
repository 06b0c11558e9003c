#pragma once

#include "platform/com/Ptr.h"
#include "platform/com/Variant.h"

#include <objidl.h>

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

// Reads and writes the values of a persisted data set, little-endian. A stream that fails or ends early throws
// StreamError (for texts: what CStringUtilities throws), and a missing one NotInitialized.
class CStreamWrapper {
public:
    explicit CStreamWrapper(IStream* stream);

    static com::Ptr<IStream> CreateMemoryStream();

    std::uint32_t ReadDWORD();
    void WriteDWORD(std::uint32_t value);
    std::wstring ReadString();
    void WriteString(std::wstring_view text);
    // The 16-bit type, then the value: numbers as they are, all else as text. Of objects only "none" is stored,
    // because loading one would let a project file create any COM class that it names.
    com::Variant ReadVariant();
    void WriteVariant(const VARIANT& value);

    void StoreSeekPointer();
    void RestoreSeekPointer();
    // Rewinds a stream that the frame hands over at its end; any other position is where the data begins.
    void FindInitialReadPosition();

private:
    IStream& Stream(std::source_location where = std::source_location::current()) const;

    com::Ptr<IStream> m_stream;
    std::uint64_t m_storedPosition = 0;
};

// Leaves the stream at its end.
std::uint32_t GetStreamSize(IStream* stream);
