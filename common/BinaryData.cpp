/*
 * Keeps a growable run of bytes and converts it to and from hexadecimal text and 16-bit words.
 * Append grows the buffer through Write, ReadWord checks its start through Read, and only these
 * two callers consult the byte order.
 */
#include "common/BinaryData.h"

#include "common/Conversions.h"

#include <algorithm>
#include <stdexcept>

CBinaryData::CBinaryData(ByteSpan bytes, ByteOrder order) : m_bytes(bytes.begin(), bytes.end()), m_order(order) {}

std::wstring CBinaryData::ToHexString() const
{
    return CConversions::to_hex_string(m_bytes);
}

void CBinaryData::SetHexString(std::wstring_view hex)
{
    m_bytes = CConversions::to_byte_array(hex);
}

void CBinaryData::Write(ByteSpan bytes, std::size_t offset)
{
    // The larger size wins, so a write inside the buffer never shortens it. An offset past the end
    // leaves zeros between.
    m_bytes.resize(std::max(m_bytes.size(), offset + bytes.size()));
    std::ranges::copy(bytes, m_bytes.data() + offset);
}

std::size_t CBinaryData::Append(ByteSpan value)
{
    const std::size_t offset = m_bytes.size();
    Write(value, offset);
    // Only the new tail is turned: 0x1234 lies in memory as 34 12 and ends as 12 34.
    if (m_order == ByteOrder::BigEndian)
        std::ranges::reverse(std::span(m_bytes).subspan(offset));
    return offset;
}

std::uint8_t CBinaryData::operator[](std::size_t index) const
{
    if (index >= m_bytes.size())
        throw std::invalid_argument("Invalid index at CBinaryData::operator[]");
    return m_bytes[index];
}

ByteSpan CBinaryData::Read(std::size_t offset, std::size_t count) const
{
    if (offset >= m_bytes.size())
        throw std::runtime_error("Invalid index at CBinaryData::Read");
    return GetBytes().subspan(offset, std::min(count, m_bytes.size() - offset));
}

std::uint16_t CBinaryData::ReadWord(std::size_t offset) const
{
    const ByteSpan bytes = Read(offset, 2);
    const int first = bytes[0];
    const int second = bytes.size() > 1 ? bytes[1] : 0;
    // A lone byte 12 gives 0x1200 in big-endian order and 0x0012 in little-endian.
    return static_cast<std::uint16_t>(m_order == ByteOrder::BigEndian ? first << 8 | second : second << 8 | first);
}
