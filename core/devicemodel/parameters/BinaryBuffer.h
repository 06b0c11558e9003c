#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The bytes of all values of one data set, in the order in which their parameters were created.
class CBinaryBuffer {
public:
    // Throws for an odd length or a character that is no hexadecimal digit.
    static CBinaryBuffer FromHexString(std::wstring_view text);
    std::wstring ToHexString() const;

    std::size_t GetSize() const { return m_bytes.size(); }

    // Appends zero bytes and returns the offset of the first.
    std::size_t Reserve(std::size_t count);

    // Both throw std::runtime_error unless every byte lies inside the buffer.
    std::span<const std::uint8_t> Read(std::size_t offset, std::size_t count) const;
    void Write(std::size_t offset, std::span<const std::uint8_t> bytes);

    bool operator==(const CBinaryBuffer&) const = default;

private:
    bool Holds(std::size_t offset, std::size_t count) const
    {
        return offset <= GetSize() && count <= GetSize() - offset;
    }

    std::vector<std::uint8_t> m_bytes;
};
