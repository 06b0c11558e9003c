/*
 * Ties one parameter's value to a fixed stretch of the data set's shared buffers, reserved once at
 * construction. Reads of the edited value go to the edit buffer, reads of the committed one to the
 * main buffer, at the same offset in both. A local edit passes through SetBytes to WriteBytes and
 * then back into the memory as a notification, while bytes from the device go through SetRawData
 * and notify nobody here.
 */
#include "core/devicemodel/parameters/ValueWrapper.h"

#include "core/devicemodel/parameters/VirtualMemory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

static_assert(std::endian::native == std::endian::little, "values are stored as the processor holds them");

namespace {

using UnsignedBytes = std::array<std::uint8_t, sizeof(std::uint64_t)>;

void Require(bool fits)
{
    if (!fits)
        throw std::runtime_error("The bytes do not fit the size of the parameter");
}

} // namespace

CValueWrapper::CValueWrapper(CVirtualMemory& memory, Param id, std::size_t size)
    : m_memory(memory), m_id(id), m_offset(memory.Reserve(size)), m_size(size)
{}

std::span<const std::uint8_t> CValueWrapper::GetBytes() const
{
    return m_memory.GetEditBuffer().Read(m_offset, m_size);
}

std::span<const std::uint8_t> CValueWrapper::GetRawData() const
{
    return m_memory.GetMainBuffer().Read(m_offset, m_size);
}

bool CValueWrapper::IsUnchanged() const
{
    return EqualsBuffer(m_memory.GetMainBuffer());
}

bool CValueWrapper::EqualsBuffer(const CBinaryBuffer& buffer) const
{
    return std::ranges::equal(GetBytes(), BytesIn(buffer));
}

std::span<const std::uint8_t> CValueWrapper::BytesIn(const CBinaryBuffer& buffer) const
{
    return buffer.Read(m_offset, m_size);
}

void CValueWrapper::WriteIn(CBinaryBuffer& buffer, std::span<const std::uint8_t> bytes) const
{
    buffer.Write(m_offset, bytes.first(m_size));
}

void CValueWrapper::SetBytes(std::span<const std::uint8_t> bytes)
{
    Require(bytes.size() == m_size);
    // Storing the same bytes again ends here, so it neither writes nor notifies.
    if (std::ranges::equal(bytes, GetBytes()))
        return;
    WriteBytes(bytes);
    m_memory.NotifyChanged(m_id);
}

void CValueWrapper::WriteBytes(std::span<const std::uint8_t> bytes, std::size_t position)
{
    Require(position + bytes.size() <= m_size);
    m_memory.EditBuffer().Write(m_offset + position, bytes);
}

void CValueWrapper::SetRawData(std::span<const std::uint8_t> bytes)
{
    Require(bytes.size() >= m_size);
    // Without a working copy the edit buffer is the main buffer, and the two writes hit the same
    // place.
    m_memory.EditBuffer().Write(m_offset, bytes.first(m_size));
    m_memory.m_buffer.Write(m_offset, bytes.first(m_size));
}

std::uint64_t CValueWrapper::GetUnsigned() const
{
    // The zeros fill what a shorter value leaves free: the two bytes 34 12 (hex) read as 0x1234.
    UnsignedBytes bytes{};
    Require(m_size <= bytes.size());
    std::ranges::copy(GetBytes(), bytes.begin());
    return std::bit_cast<std::uint64_t>(bytes);
}

void CValueWrapper::SetUnsigned(std::uint64_t value)
{
    const auto bytes = std::bit_cast<UnsignedBytes>(value);
    // Only the low bytes are kept: 0x1FF in a value of one byte is stored as 0xFF.
    Require(m_size <= bytes.size());
    SetBytes(std::span(bytes).first(m_size));
}
