/*
 * Keeps the variables by name and converts each between its stored form, a number or a text, and
 * its bytes on the wire. Encode and Decode both go by the variable's encoding, and numbers travel
 * with the high byte first. A formula attached by Derive lasts until Set drops it for a plain
 * value.
 */
#include "tools/positioner/Store.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace positioner {
namespace {

// Packed ASCII holds the characters 0x20 to 0x5F in six bits each, four of them in three bytes.
constexpr std::size_t kPackedCharacters = 4;
constexpr std::size_t kPackedBytes = 3;

void AppendBigEndian(Bytes& out, std::uint32_t bits, std::size_t size)
{
    // The body sees size already lowered, so 0x012345 in three bytes goes out as 01 23 45. Bits
    // above the given size are dropped.
    while (size-- > 0)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * size)));
}

std::uint32_t ReadBigEndian(std::span<const std::uint8_t> bytes)
{
    std::uint32_t bits = 0;
    for (const std::uint8_t byte : bytes)
        bits = bits << 8 | byte;
    return bits;
}

void AppendPacked(Bytes& out, std::string_view text)
{
    // The length must be a multiple of four, since remove_prefix may not go past the end. "AB12"
    // has the six-bit codes 01, 02, 31 and 32 in hex and becomes 04 2C 72.
    for (; !text.empty(); text.remove_prefix(kPackedCharacters)) {
        std::uint32_t bits = 0;
        for (const char character : text.substr(0, kPackedCharacters))
            bits = bits << 6 | (character & 0x3F);
        AppendBigEndian(out, bits, kPackedBytes);
    }
}

std::string Unpack(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (; !bytes.empty(); bytes = bytes.subspan(kPackedBytes)) {
        const std::uint32_t bits = ReadBigEndian(bytes.first(kPackedBytes));
        for (int shift = 18; shift >= 0; shift -= 6) {
            // Codes below 0x20 stand for 0x40 to 0x5F, the others for themselves: 0x01 is 'A',
            // 0x31 is '1'.
            const int code = bits >> shift & 0x3F;
            text += static_cast<char>(code < 0x20 ? code + 0x40 : code);
        }
    }
    return text;
}

std::string Trimmed(std::string text)
{
    // The set needs its explicit length, as the NUL in it would otherwise end it. For a text of
    // nothing but blanks the search returns npos, and npos + 1 wraps to 0, so all of it is erased.
    // Leading blanks stay.
    text.erase(text.find_last_not_of(std::string_view(" \0", 2)) + 1);
    return text;
}

} // namespace

std::size_t Store::Variable::WireSize() const
{
    switch (encoding) {
    case Encoding::U8:
    case Encoding::I8:
        return 1;
    case Encoding::U16:
    case Encoding::I16:
        return 2;
    case Encoding::U24:
        return 3;
    case Encoding::Ascii:
        return length;
    case Encoding::PackedAscii:
        return length / kPackedCharacters * kPackedBytes;
    default:
        return 4;
    }
}

void Store::Variable::Encode(Bytes& out) const
{
    std::string padded = text;
    // A short text is filled up with blanks and a long one cut, so the field keeps its width on
    // the wire.
    padded.resize(length, ' ');
    switch (encoding) {
    case Encoding::Ascii:
        out.insert(out.end(), padded.begin(), padded.end());
        break;
    case Encoding::PackedAscii:
        AppendPacked(out, padded);
        break;
    case Encoding::Float:
        AppendBigEndian(out, std::bit_cast<std::uint32_t>(static_cast<float>(Number())), WireSize());
        break;
    default:
        // A negative number goes out in two's complement: -2 as I16 gives FF FE.
        AppendBigEndian(out, static_cast<std::uint32_t>(std::llround(Number())), WireSize());
    }
}

void Store::Variable::Decode(std::span<const std::uint8_t> bytes)
{
    switch (encoding) {
    case Encoding::Ascii:
        text = Trimmed({bytes.begin(), bytes.end()});
        break;
    case Encoding::PackedAscii:
        text = Trimmed(Unpack(bytes));
        break;
    case Encoding::Float:
        number = std::bit_cast<float>(ReadBigEndian(bytes));
        break;
    case Encoding::I8:
        // The signed cast brings the sign back: 0xFE becomes -2, where the default case would give
        // 254.
        number = static_cast<std::int8_t>(ReadBigEndian(bytes));
        break;
    case Encoding::I16:
        number = static_cast<std::int16_t>(ReadBigEndian(bytes));
        break;
    case Encoding::I32:
        number = static_cast<std::int32_t>(ReadBigEndian(bytes));
        break;
    default:
        number = ReadBigEndian(bytes);
    }
}

void Store::Define(std::string_view name, Variable variable)
{
    // emplace leaves an existing entry as it is, so a second definition has to be reported here.
    if (!m_variables.emplace(name, std::move(variable)).second)
        throw std::logic_error("The positioner already has a variable " + std::string(name));
}

void Store::Derive(std::string_view name, Formula formula)
{
    Find(name).formula = std::move(formula);
}

double Store::Get(std::string_view name) const
{
    return Find(name).Number();
}

void Store::Set(std::string_view name, double value)
{
    Variable& variable = Find(name);
    variable.formula = nullptr;
    variable.number = value;
}

std::string Store::Text(std::string_view name) const
{
    return Find(name).text;
}

void Store::SetText(std::string_view name, std::string text)
{
    Find(name).text = Trimmed(std::move(text));
}

Store::Variable& Store::Find(std::string_view name)
{
    return const_cast<Variable&>(std::as_const(*this).Find(name));
}

const Store::Variable& Store::Find(std::string_view name) const
{
    const auto found = m_variables.find(name);
    // This is not a Refusal, so Positioner::Serve does not turn an unknown name into a response
    // code: the exception goes on to the caller.
    if (found == m_variables.end())
        throw std::out_of_range("The positioner has no variable " + std::string(name));
    return found->second;
}

void AppendWord(Bytes& out, double value)
{
    // Rounds to the nearest whole number first: 2.6 is appended as 00 03.
    AppendBigEndian(out, static_cast<std::uint32_t>(std::llround(value)), 2);
}

} // namespace positioner
