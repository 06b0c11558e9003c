#pragma once

#include <string>
#include <string_view>

// Conversions between wide text and bytes. What cannot be converted becomes the encoding's replacement character.
namespace sys {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// "ANSI" is the code page of the process.
std::string ToAnsi(std::wstring_view text);
std::wstring FromAnsi(std::string_view text);

} // namespace sys
