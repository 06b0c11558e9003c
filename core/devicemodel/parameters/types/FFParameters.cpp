#include "core/devicemodel/parameters/types/FFParameters.h"

#include "common/Conversions.h"
#include "core/devicemodel/parameters/VirtualMemory.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <stdexcept>

namespace {

std::size_t ByteCount(std::size_t length, std::size_t charactersPerByte, const char* refusal)
{
    if (length % charactersPerByte != 0)
        throw std::range_error(refusal);
    return length / charactersPerByte;
}

std::size_t ReferenceSize(const CVirtualMemory& memory, Param reference)
{
    const CParameterBase* parameter = memory.GetParameter(reference);
    if (!parameter || parameter->GetRawSize() == 0)
        throw std::runtime_error("The size of reference parameter is 0!");
    return parameter->GetRawSize();
}

} // namespace

CStringFFOctetParameter::CStringFFOctetParameter(std::wstring_view name, CVirtualMemory& memory, Param id,
                                                 std::size_t length)
    : CStringParameter(ValueType::FFOctet, name, memory, id, length,
                       ByteCount(length, 2, "Length of the string must be a multiple of 2."))
{}

std::wstring CStringFFOctetParameter::GetDisplayValue() const
{
    return CConversions::to_hex_string(GetValueWrapper().GetBytes());
}

EntryResult CStringFFOctetParameter::SetFromText(std::wstring_view text)
{
    if (text.size() != GetLength())
        return RefuseLength();
    if (ToUpperAscii(text).find_first_not_of(L"0123456789ABCDEF") != std::wstring::npos)
        return EntryResult::Refused(L"All characters must be in the specific range (0-9,A-F).");
    GetValueWrapper().SetBytes(CConversions::to_byte_array(text));
    return EntryResult::Accepted();
}

CStringFFBitStringParameter::CStringFFBitStringParameter(std::wstring_view name, CVirtualMemory& memory, Param id,
                                                         std::size_t length)
    : CStringParameter(ValueType::FFBitString, name, memory, id, length,
                       ByteCount(length, CHAR_BIT,
                                 "Only multiples of eight are legal values of the length (in bits) of the Bit String."))
{}

std::wstring CStringFFBitStringParameter::GetDisplayValue() const
{
    std::wstring text;
    for (const std::uint8_t byte : GetValueWrapper().GetBytes())
        text += std::bitset<CHAR_BIT>(byte).to_string<wchar_t>();
    return text;
}

EntryResult CStringFFBitStringParameter::SetFromText(std::wstring_view text)
{
    if (text.size() != GetLength())
        return RefuseLength();
    if (text.find_first_not_of(L"01") != text.npos)
        return EntryResult::Refused(L"All characters must be either '0' or '1'.");
    Bytes bytes;
    for (; !text.empty(); text.remove_prefix(CHAR_BIT))
        bytes.push_back(CConversions::to_byte(text.substr(0, CHAR_BIT), 2));
    GetValueWrapper().SetBytes(bytes);
    return EntryResult::Accepted();
}

CStringFFVisibleParameter::CStringFFVisibleParameter(std::wstring_view name, CVirtualMemory& memory, Param id,
                                                     std::size_t length)
    : CStringParameter(ValueType::FFVisible, name, memory, id, length, length)
{}

std::wstring CStringFFVisibleParameter::GetDisplayValue() const
{
    std::wstring text;
    for (const std::uint8_t byte : GetValueWrapper().GetBytes()) {
        if (byte == 0)
            break;
        text += static_cast<wchar_t>(static_cast<std::int8_t>(byte));
    }
    return text;
}

EntryResult CStringFFVisibleParameter::SetFromText(std::wstring_view text)
{
    if (text.size() > GetLength())
        return RefuseLength();
    if (!std::ranges::all_of(text, [](wchar_t character) { return character >= L' ' && character <= L'~'; }))
        return EntryResult::Refused(L"All characters ASCII codes must be between 32 and 126");
    GetValueWrapper().SetBytes(ToField(text));
    return EntryResult::Accepted();
}

CFFValueArray::CFFValueArray(std::wstring_view name, CVirtualMemory& memory, Param id, Param reference,
                             std::size_t count)
    : CPrimitiveParameter(ValueType::FFValueArray, name, memory, id, ReferenceSize(memory, reference) * count),
      m_elementSize(ReferenceSize(memory, reference)), m_descriptions(count)
{}

std::wstring CFFValueArray::GetDisplayValue() const
{
    return CConversions::to_hex_string(GetValueWrapper().GetBytes());
}

std::span<const std::uint8_t> CFFValueArray::GetValue(std::size_t index) const
{
    return GetRawData().subspan(PositionOf(index), m_elementSize);
}

const std::wstring& CFFValueArray::GetDescription(std::size_t index) const
{
    if (index >= GetElementCount())
        throw std::runtime_error("There is no description at the specified index!");
    return m_descriptions[index];
}

void CFFValueArray::SetValue(std::size_t index, std::span<const std::uint8_t> bytes, std::wstring description)
{
    if (bytes.size() != m_elementSize)
        throw std::runtime_error("The bytes do not fit the size of an element");
    GetValueWrapper().WriteBytes(bytes, PositionOf(index));
    m_descriptions[index] = std::move(description);
}

std::size_t CFFValueArray::PositionOf(std::size_t index) const
{
    if (index >= GetElementCount())
        throw std::runtime_error("There is no value at the specified index!");
    return index * m_elementSize;
}
