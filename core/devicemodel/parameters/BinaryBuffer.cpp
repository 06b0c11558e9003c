/*
 * Keeps values in one run of bytes, each addressed by the offset that Reserve returned; Read and
 * Write stay within the present size and never enlarge it.
 */
#include "core/devicemodel/parameters/BinaryBuffer.h"

#include "common/Conversions.h"

#include <algorithm>
#include <stdexcept>

CBinaryBuffer CBinaryBuffer::FromHexString(std::wstring_view text)
{
    CBinaryBuffer buffer;
    buffer.m_bytes = CConversions::to_byte_array(text);
    return buffer;
}

std::wstring CBinaryBuffer::ToHexString() const
{
    return CConversions::to_hex_string(m_bytes);
}

std::size_t CBinaryBuffer::Reserve(std::size_t count)
{
    const std::size_t offset = m_bytes.size();
    // Growing may move the bytes: offsets stay good, but a span from an earlier Read does not.
    m_bytes.resize(offset + count);
    return offset;
}

std::span<const std::uint8_t> CBinaryBuffer::Read(std::size_t offset, std::size_t count) const
{
    if (!Holds(offset, count))
        throw std::runtime_error("Invalid index at CBinaryBuffer::Read");
    return std::span(m_bytes).subspan(offset, count);
}

void CBinaryBuffer::Write(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    if (!Holds(offset, bytes.size()))
        throw std::runtime_error("Invalid index at CBinaryBuffer::Write");
    std::ranges::copy(bytes, m_bytes.data() + offset);
}
