/*
 * Turns text into numbers, flags and bytes, and back. The integer parsers share ParseInteger and
 * differ only in the target type that sets the sign rule and the range. Decimal text goes through
 * to_shifted_double, with a shift of zero for the plain case. The try_ forms run the throwing
 * parsers inside Optional, so both families accept exactly the same text.
 */
#include "common/Conversions.h"

#include "platform/system/Decimals.h"

#include <algorithm>
#include <charconv>
#include <cwchar>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

constexpr char kInvalidFormat[] = "Input format is not valid";
constexpr char kOutOfRange[] = "Value is out of range";
constexpr std::wstring_view kHexDigits = L"0123456789ABCDEF";

// The text from its first character that is not white space.
std::wstring_view NumberOf(std::wstring_view text)
{
    // Empty text and text of white space alone fail with different exception types. Trailing white
    // space stays in the result, and the number parsers then refuse it.
    if (text.empty())
        throw std::invalid_argument("Input is empty");
    const auto start = text.find_first_not_of(L" \t\n\v\f\r");
    if (start == text.npos)
        throw std::runtime_error(kInvalidFormat);
    return text.substr(start);
}

// Any std::exception becomes an empty result, a failed allocation included. Anything else thrown
// by parse would end the process, because the function is noexcept.
template <class Parse>
auto Optional(Parse parse) noexcept -> std::optional<decltype(parse())>
{
    try {
        return parse();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Parses wider than any target, so that one range check serves them all.
template <class T>
T ParseInteger(std::wstring_view text, int base)
{
    // wcstoll needs a terminator, which a view does not promise, hence the copy.
    const std::wstring number(NumberOf(text));
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(number.c_str(), &end, base);
    // The end test refuses both trailing characters and text without digits, where end stays at
    // the start. The sign test makes "-5" a format error for unsigned targets instead of a range
    // error, and also refuses "-0", which would otherwise pass as 0.
    if (end != number.c_str() + number.size() || (std::is_unsigned_v<T> && number.starts_with(L'-')))
        throw std::runtime_error(kInvalidFormat);
    // On overflow wcstoll answers the nearest limit of long long, which lies outside the 8-bit to
    // 32-bit targets used here, so errno needs no look. For a byte, "300" parses as 300 and fails
    // here.
    if (!std::in_range<T>(value))
        throw std::runtime_error(kOutOfRange);
    return static_cast<T>(value);
}

// The comparison is exact: nothing is trimmed and case counts, so " 1" throws. Empty text means
// no.
bool ParseFlag(std::wstring_view text, std::wstring_view yes, std::wstring_view no)
{
    if (text == L"1" || text == yes)
        return true;
    if (text == L"0" || text == no || text.empty())
        return false;
    throw std::runtime_error(kInvalidFormat);
}

int ParseHexDigit(wchar_t digit)
{
    // Lower-case letters are folded first because the table holds upper case only: 'b' becomes
    // 'B', found at index 11.
    const auto value =
        kHexDigits.find(digit >= L'a' && digit <= L'f' ? static_cast<wchar_t>(digit - L'a' + L'A') : digit);
    if (value == kHexDigits.npos)
        throw std::runtime_error(kInvalidFormat);
    return static_cast<int>(value);
}

// The decimal number with its exponent raised by `places`, which moves the point without a rounding.
std::string ShiftedExponent(const std::string& number, int places)
{
    // Without an exponent mark is npos, and the substr at the end then takes the whole number:
    // "0.145" by 2 gives "0.145e2", while "1.5e-3" by 2 gives "1.5e-1".
    const std::size_t mark = number.find_first_of("eE");
    int exponent = 0;
    if (mark != number.npos) {
        std::string_view digits = std::string_view(number).substr(mark + 1);
        // from_chars takes no plus sign, so one is dropped. In "+-" it stays, so that the parse
        // fails instead of reading a negative exponent.
        if (digits.starts_with('+') && !digits.starts_with("+-"))
            digits.remove_prefix(1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (error == std::errc::result_out_of_range)
            throw std::runtime_error(kOutOfRange);
        if (error != std::errc{} || end != digits.data() + digits.size())
            throw std::runtime_error(kInvalidFormat);
    }
    // The sum is made in long long, since an exponent near the limit of int would overflow with
    // places added.
    return number.substr(0, mark) + 'e' + std::to_string(static_cast<long long>(exponent) + places);
}

// Not printf and strtod: their decimal point follows a locale that the frame may set for the whole process.
std::wstring FormatDouble(double value, std::chars_format format, int precision)
{
    // The largest double has 309 digits before the point, and 308 + 3 leaves room for these, a
    // sign and the point. With the precision added the text fits, so the error code of to_chars is
    // not examined.
    constexpr int kLongestWholePart = std::numeric_limits<double>::max_exponent10 + 3; // with sign and point
    std::string text(kLongestWholePart + precision, '\0');
    char* end = std::to_chars(text.data(), text.data() + text.size(), value, format, precision).ptr;
    return {text.data(), end};
}

} // namespace

std::wstring CConversions::to_string(bool value)
{
    return value ? L"1" : L"0";
}

std::wstring CConversions::to_string(int value)
{
    return std::to_wstring(value);
}

std::wstring CConversions::to_string(unsigned value)
{
    return std::to_wstring(value);
}

std::wstring CConversions::to_string(long value)
{
    return std::to_wstring(value);
}

std::wstring CConversions::to_string(unsigned long value)
{
    return std::to_wstring(value);
}

std::wstring CConversions::to_string(double value)
{
    // 17 digits are enough to read the same double back. With 18, 0.1 shows as
    // 0.100000000000000006.
    constexpr int kSignificantDigits = 18;
    return FormatDouble(value, std::chars_format::general, kSignificantDigits);
}

std::wstring CConversions::to_string(double value, int decimals)
{
    // A negative count is taken as zero; in FormatDouble it would also shrink the buffer.
    decimals = std::max(decimals, 0);
    return FormatDouble(sys::HalvesAway(value, decimals), std::chars_format::fixed, decimals);
}

std::wstring CConversions::variant_bool_to_string(VARIANT_BOOL value)
{
    // Only the exact value of VARIANT_TRUE, -1, counts as true; a plain 1 gives VARIANT_FALSE.
    return value == VARIANT_TRUE ? L"VARIANT_TRUE" : L"VARIANT_FALSE";
}

bool CConversions::to_bool(std::wstring_view text)
{
    return ParseFlag(text, L"true", L"false");
}

BOOL CConversions::to_BOOL(std::wstring_view text)
{
    return ParseFlag(text, L"TRUE", L"FALSE") ? TRUE : FALSE;
}

long CConversions::to_long(std::wstring_view text, int base)
{
    return ParseInteger<std::int32_t>(text, base);
}

std::int16_t CConversions::to_short(std::wstring_view text, int base)
{
    return ParseInteger<std::int16_t>(text, base);
}

std::int8_t CConversions::to_char(std::wstring_view text, int base)
{
    return ParseInteger<std::int8_t>(text, base);
}

unsigned long CConversions::to_ulong(std::wstring_view text, int base)
{
    return ParseInteger<std::uint32_t>(text, base);
}

std::uint16_t CConversions::to_ushort(std::wstring_view text, int base)
{
    return ParseInteger<std::uint16_t>(text, base);
}

std::uint8_t CConversions::to_byte(std::wstring_view text, int base)
{
    return ParseInteger<std::uint8_t>(text, base);
}

double CConversions::to_double(std::wstring_view text)
{
    return to_shifted_double(text, 0);
}

double CConversions::to_shifted_double(std::wstring_view text, int places)
{
    std::wstring_view number = NumberOf(text);
    // Also keeps out "nan", which would pass every range check.
    if (number.find_first_not_of(L"0123456789.eE+-") != number.npos || number.starts_with(L"+-"))
        throw std::runtime_error(kInvalidFormat);
    // from_chars refuses a leading plus, so it goes here. The check above has already turned away
    // "+-5", which would otherwise be left as "-5".
    if (number.starts_with(L'+'))
        number.remove_prefix(1);

    // Narrowing loses nothing, because the check above let only ASCII characters through.
    std::string ascii(number.begin(), number.end());
    if (places != 0)
        ascii = ShiftedExponent(ascii, places);
    const char* last = ascii.data() + ascii.size();
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), last, value);
    // Leftover characters are tested before the range, so malformed text is a format error even
    // when its number is too large. "1e400" is read to its end and fails in the range test below.
    if (end != last || error == std::errc::invalid_argument)
        throw std::runtime_error(kInvalidFormat);
    if (error == std::errc::result_out_of_range)
        throw std::runtime_error(kOutOfRange);
    return value;
}

std::optional<long> CConversions::try_long(std::wstring_view text) noexcept
{
    return Optional([&] { return to_long(text); });
}

std::optional<unsigned long> CConversions::try_ulong(std::wstring_view text) noexcept
{
    return Optional([&] { return to_ulong(text); });
}

std::optional<double> CConversions::try_double(std::wstring_view text) noexcept
{
    return Optional([&] { return to_double(text); });
}

std::wstring CConversions::to_hex_string(ByteSpan bytes)
{
    std::wstring hex;
    hex.reserve(2 * bytes.size());
    for (const std::uint8_t byte : bytes) {
        // The high half comes first: 0xA5 gives "A5".
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0xF];
    }
    return hex;
}

Bytes CConversions::to_byte_array(std::wstring_view hex, bool removeBlanks)
{
    // The inner call leaves removeBlanks at false, so this recurses just once. The stripped copy
    // lives until that call returns.
    if (removeBlanks)
        return to_byte_array(remove_blanks(hex));
    if (hex.size() % 2 != 0)
        throw std::invalid_argument("Invalid argument at CConversions::to_byte_array");

    Bytes bytes(hex.size() / 2);
    // Two digits make one byte: "3F" gives 3 << 4 | 15, which is 63. A bad digit throws while the
    // result is still local, so a caller that assigns it keeps its old bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(ParseHexDigit(hex[2 * i]) << 4 | ParseHexDigit(hex[2 * i + 1]));
    return bytes;
}

std::wstring CConversions::remove_blanks(std::wstring_view text)
{
    std::wstring result(text);
    // Only the space character goes. A tab stays and later fails as a hexadecimal digit.
    std::erase(result, L' ');
    return result;
}
