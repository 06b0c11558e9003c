/*
 * Turns what the user types into the bytes of a fixed-size device field and the bytes back into
 * text, either one byte a character or four characters in three bytes. Length and characters are
 * checked before anything is written, so a refused entry leaves the field as it was, and an entry
 * that equals the shown text writes nothing. A packed entry is also put into upper case and filled
 * up with spaces before that comparison. The packing helpers check nothing themselves: they count
 * on whole groups, which the constructor's length rule and the padding provide.
 */
#include "core/devicemodel/parameters/types/StringParameter.h"

#include "core/devicemodel/parameters/types/NumberFormat.h"
#include "core/infrastructure/LanguageSupport.h"
#include "platform/system/Encoding.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::size_t kGroupCharacters = 4;
constexpr std::size_t kGroupBytes = 3;
constexpr unsigned kSixBits = 0x3F;

bool IsBlank(std::span<const std::uint8_t> bytes)
{
    return std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == 0; });
}

// Runs in the constructor's initializer list, so a bad length throws before the parameter exists.
// The test keeps the division exact: 8 characters take 6 bytes, while 10 would leave half a group.
std::size_t PackedSize(std::size_t length)
{
    if (length % kGroupCharacters != 0)
        throw std::range_error(sys::ToUtf8(LanguageText(L"EDMERROR_INVALID_PACKED_ASCII_STRING_LENGTH")));
    return length / kGroupCharacters * kGroupBytes;
}

// Keeps the low six bits of each character, the first one highest: "ABCD" gives the codes 1, 2, 3,
// 4, the group 0x0420C4 and the bytes 04 20 C4. The length must be a multiple of 4, or
// remove_prefix would run past the end.
std::vector<std::uint8_t> Pack(std::wstring_view text)
{
    std::vector<std::uint8_t> bytes;
    for (; !text.empty(); text.remove_prefix(kGroupCharacters)) {
        unsigned group = 0;
        for (const wchar_t character : text.substr(0, kGroupCharacters))
            group = group << 6 | (character & kSixBits);
        for (const int shift : {16, 8, 0})
            bytes.push_back(static_cast<std::uint8_t>(group >> shift));
    }
    return bytes;
}

std::wstring Unpack(std::span<const std::uint8_t> bytes)
{
    std::wstring text;
    for (; !bytes.empty(); bytes = bytes.subspan(kGroupBytes)) {
        const unsigned group = bytes[0] << 16 | bytes[1] << 8 | bytes[2];
        for (const int shift : {18, 12, 6, 0}) {
            const unsigned code = group >> shift & kSixBits;
            // Packing drops the bit that tells 0x01 from 0x41, so codes below 0x20 stand for '@'
            // to '_': 0x01 becomes 'A', while 0x35 already is '5'.
            text += static_cast<wchar_t>(code < L' ' ? code + L'@' : code);
        }
    }
    return text;
}

// One byte a character, which reads back as the character of that code; a byte 0xFF isn't shown. A control
// character (a tab, a line break, C1) has no place on the one line of a device's text, and the views would be shown
// another character in its place than the device holds.
bool IsLatinCharacter(wchar_t character)
{
    constexpr wchar_t kDelete = 0x7F;
    constexpr wchar_t kFirstAfterControls = 0xA0;
    constexpr wchar_t kLastCharacter = 0xFE;
    return (character >= L' ' && character < kDelete) ||
           (character >= kFirstAfterControls && character <= kLastCharacter);
}

} // namespace

CStringParameter::CStringParameter(ValueType type, std::wstring_view name, CVirtualMemory& memory, Param id,
                                   std::size_t length, std::size_t size)
    : CPrimitiveParameter(type, name, memory, id, size), m_length(length)
{}

void CStringParameter::SetToDefault()
{
    if (!m_default.empty())
        SetFromText(m_default);
}

EntryResult CStringParameter::RefuseLength() const
{
    const std::wstring format = LanguageText(L"EDMERROR_ENGINEERING_VALUE_STRING_LENGTH_EXCEEDED");
    return EntryResult::Refused(FormatNumbers(format, {static_cast<double>(m_length)}));
}

// The conversion cuts each character to one byte and resize cuts what is too long, so the caller
// must have refused both cases before.
std::vector<std::uint8_t> CStringParameter::ToField(std::wstring_view text) const
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.resize(GetRawSize());
    return bytes;
}

std::wstring CStringParameter::ToUpperAscii(std::wstring_view text)
{
    std::wstring upper(text);
    for (wchar_t& character : upper) {
        if (character >= L'a' && character <= L'z')
            character -= L'a' - L'A';
    }
    return upper;
}

CStringAsciiParameter::CStringAsciiParameter(std::wstring_view name, CVirtualMemory& memory, Param id,
                                             std::size_t length)
    : CStringParameter(ValueType::Ascii, name, memory, id, length, length)
{}

std::wstring CStringAsciiParameter::GetDisplayValue() const
{
    constexpr wchar_t kErased = 0xFF;
    const auto bytes = GetValueWrapper().GetBytes();
    if (IsBlank(bytes))
        return std::wstring(GetLength(), L'?');
    // Ends at the first zero, or at the end of a full field, which has none. The bytes 41 FF 42 00
    // 43 read as "AB".
    std::wstring text(bytes.begin(), std::ranges::find(bytes, 0));
    std::erase(text, kErased);
    return text;
}

EntryResult CStringAsciiParameter::SetFromText(std::wstring_view text)
{
    // The text that is shown, given back, is the device's own, whatever characters it holds: it writes nothing.
    if (text == GetDisplayValue())
        return EntryResult::Accepted();
    if (text.size() > GetLength())
        return RefuseLength();
    if (!std::ranges::all_of(text, IsLatinCharacter))
        return EntryResult::Refused(LanguageText(L"EDMERROR_INVALID_ASCII_STRING"));
    GetValueWrapper().WriteBytes(ToField(text));
    return EntryResult::Accepted();
}

CStringPackedAsciiParameter::CStringPackedAsciiParameter(std::wstring_view name, CVirtualMemory& memory, Param id,
                                                         std::size_t length)
    : CStringParameter(ValueType::PackedAscii, name, memory, id, length, PackedSize(length))
{}

std::wstring CStringPackedAsciiParameter::GetDisplayValue() const
{
    const auto bytes = GetValueWrapper().GetBytes();
    // Zeros are caught before unpacking, which would show them as '@' characters.
    return IsBlank(bytes) ? std::wstring(GetLength(), L'?') : Unpack(bytes);
}

EntryResult CStringPackedAsciiParameter::SetFromText(std::wstring_view text)
{
    std::wstring field = ToUpperAscii(text);
    if (EntryResult result = Check(field); !result)
        return result;
    // Check has refused longer texts, so this only pads: with a length of 8, "ab" becomes "AB" and
    // six spaces. Unpadded, it would differ from the shown text, which has the full length.
    field.resize(GetLength(), L' ');
    if (field != GetDisplayValue())
        GetValueWrapper().SetBytes(Pack(field));
    return EntryResult::Accepted();
}

// Nothing is put into upper case here, so a default with small letters throws. The base class
// stores only a view: the characters must outlive the parameter.
void CStringPackedAsciiParameter::SetDefaultValue(std::wstring_view text)
{
    if (!Check(text))
        throw std::invalid_argument("Not a valid packed ascii string");
    CStringParameter::SetDefaultValue(text);
}

EntryResult CStringPackedAsciiParameter::Check(std::wstring_view text) const
{
    if (text.size() > GetLength())
        return RefuseLength();
    if (!std::ranges::all_of(text, [](wchar_t character) { return character >= L' ' && character <= L'_'; }))
        return EntryResult::Refused(LanguageText(L"EDMERROR_INVALID_PACKED_ASCII_STRING"));
    return EntryResult::Accepted();
}
