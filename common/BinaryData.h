#pragma once

#include "common/Bytes.h"

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

// A byte buffer for building and parsing frames, with a byte order for its multi-byte values.
class CBinaryData {
public:
    enum class ByteOrder { LittleEndian, BigEndian };

    explicit CBinaryData(ByteOrder order = ByteOrder::LittleEndian) : m_order(order) {}
    explicit CBinaryData(ByteSpan bytes, ByteOrder order = ByteOrder::LittleEndian);

    void SetByteOrder(ByteOrder order) { m_order = order; }
    std::size_t GetSize() const { return m_bytes.size(); }
    ByteSpan GetBytes() const { return m_bytes; }
    std::wstring ToHexString() const;

    void Clear() { m_bytes.clear(); }
    void Assign(ByteSpan bytes) { m_bytes = Bytes(bytes.begin(), bytes.end()); }
    // Keeps the content when the text is not hexadecimal, and throws as CConversions::to_byte_array does.
    void SetHexString(std::wstring_view hex);
    // Copies the bytes as they are, growing the buffer as needed.
    void Write(ByteSpan bytes, std::size_t offset);

    // The appends answer the offset of what they added. Append takes one value: big-endian order reverses its bytes.
    std::size_t AppendByte(std::uint8_t byte) { return Append({&byte, 1}); }
    std::size_t Append(ByteSpan value);
    template <class T>
    requires std::integral<T> || std::floating_point<T> std::size_t AppendValue(T value)
    {
        return Append({reinterpret_cast<const std::uint8_t*>(&value), sizeof value});
    }

    // The reads throw when they start beyond the last byte.
    std::uint8_t operator[](std::size_t index) const;
    // At most `count` bytes; valid until the buffer changes.
    ByteSpan Read(std::size_t offset, std::size_t count) const;
    // A missing second byte counts as zero.
    std::uint16_t ReadWord(std::size_t offset) const;

private:
    Bytes m_bytes;
    ByteOrder m_order;
};
