#pragma once

#include "common/Bytes.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers, flags and bytes to text and back, always with "." as the decimal point.
//
// The parsers accept leading blanks and a sign, and nothing after the number. They throw std::invalid_argument
// "Input is empty", or std::runtime_error "Input format is not valid" or "Value is out of range".
class CConversions {
public:
    CConversions() = delete;

    static std::wstring to_string(bool value); // "1" or "0"
    static std::wstring to_string(int value);  // also takes the 8-bit and 16-bit types
    static std::wstring to_string(unsigned value);
    static std::wstring to_string(long value);
    static std::wstring to_string(unsigned long value);
    static std::wstring to_string(double value);               // 18 significant digits
    static std::wstring to_string(double value, int decimals); // fixed notation
    static std::wstring to_string(const wchar_t*) = delete;    // would pass for a flag

    // "VARIANT_TRUE" or "VARIANT_FALSE". Not an overload of to_string, where it would capture every 16-bit number.
    static std::wstring variant_bool_to_string(VARIANT_BOOL value);
    static VARIANT_BOOL to_VARIANT_BOOL(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

    static bool to_bool(std::wstring_view text); // "1", "true"; "0", "false", ""
    static BOOL to_BOOL(std::wstring_view text); // "1", "TRUE"; "0", "FALSE", ""

    static long to_long(std::wstring_view text, int base = 10);
    static int to_int(std::wstring_view text, int base = 10) { return to_long(text, base); }
    static std::int16_t to_short(std::wstring_view text, int base = 10);
    static std::int8_t to_char(std::wstring_view text, int base = 10);
    static std::int8_t to_schar(std::wstring_view text, int base = 10) { return to_char(text, base); }
    static unsigned long to_ulong(std::wstring_view text, int base = 10);
    static unsigned to_uint(std::wstring_view text, int base = 10) { return to_ulong(text, base); }
    static std::uint16_t to_ushort(std::wstring_view text, int base = 10);
    static std::uint8_t to_byte(std::wstring_view text, int base = 10);
    static std::uint8_t to_uchar(std::wstring_view text, int base = 10) { return to_byte(text, base); }
    static double to_double(std::wstring_view text);
    // The number with its decimal point moved by so many places to the right: "0.145" and 2 give exactly 14.5, where
    // 0.145 times 100 is 14.499999999999998.
    static double to_shifted_double(std::wstring_view text, int places);

    // The same parsers, answering nothing where those throw.
    static std::optional<long> try_long(std::wstring_view text) noexcept;
    static std::optional<unsigned long> try_ulong(std::wstring_view text) noexcept;
    static std::optional<double> try_double(std::wstring_view text) noexcept;

    // Two upper-case digits a byte.
    static std::wstring to_hex_string(ByteSpan bytes);
    // Throws std::invalid_argument for an odd length and std::runtime_error for anything but hexadecimal digits.
    static Bytes to_byte_array(std::wstring_view hex, bool removeBlanks = false);
    static std::wstring remove_blanks(std::wstring_view text);
};
