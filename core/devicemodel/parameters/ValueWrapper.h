#pragma once

#include "common/Param.h"

#include <cstddef>
#include <cstdint>
#include <span>

class CBinaryBuffer;
class CVirtualMemory;

// The place of one value in the buffers of its data set. What the bytes mean is the parameter's business.
class CValueWrapper {
public:
    // Reserves zero bytes at the end of the data set's buffer.
    CValueWrapper(CVirtualMemory& memory, Param id, std::size_t size);

    std::size_t GetSize() const { return m_size; }

    // The value as edited, and as committed (which is what goes to the device).
    std::span<const std::uint8_t> GetBytes() const;
    std::span<const std::uint8_t> GetRawData() const;

    // Whether the edited value is the committed one, or the one in the given copy of the buffer.
    bool IsUnchanged() const;
    bool EqualsBuffer(const CBinaryBuffer& buffer) const;
    // The value in a copy of the buffer, and the given bytes put in its place there.
    std::span<const std::uint8_t> BytesIn(const CBinaryBuffer& buffer) const;
    void WriteIn(CBinaryBuffer& buffer, std::span<const std::uint8_t> bytes) const;

    // A local edit: when the bytes differ from the current ones, stores them and runs the parameter's notifications.
    void SetBytes(std::span<const std::uint8_t> bytes);
    // A local edit of the bytes from `position` on, of which nobody is told.
    void WriteBytes(std::span<const std::uint8_t> bytes, std::size_t position = 0);
    // Bytes from the device, into both buffers. Takes the first GetSize() bytes and throws if there are fewer.
    void SetRawData(std::span<const std::uint8_t> bytes);

    // GetBytes and SetBytes for values of up to 8 bytes, least significant byte first. Bits that don't fit are lost.
    std::uint64_t GetUnsigned() const;
    void SetUnsigned(std::uint64_t value);

private:
    CVirtualMemory& m_memory;
    Param m_id;
    std::size_t m_offset;
    std::size_t m_size;
};
