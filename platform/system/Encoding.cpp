/*
 * Converts between UTF-16 and bytes by way of two helpers that differ from their public callers
 * only in taking the code page.
 */
#include "platform/system/Encoding.h"

#include <windows.h>

namespace sys {
namespace {

std::string Encode(std::wstring_view text, UINT codePage)
{
    // Called twice: without a buffer it answers the size needed, then it fills a string of that
    // size. The length is passed explicitly, so no final null is counted, and empty text gives an
    // empty string.
    const auto convert = [&](char* bytes, int size) {
        // The last two arguments must be null for UTF-8, or the call fails.
        return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes, size, nullptr,
                                   nullptr);
    };
    std::string bytes(convert(nullptr, 0), '\0');
    convert(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

std::wstring Decode(std::string_view bytes, UINT codePage)
{
    const auto convert = [&](wchar_t* text, int size) {
        return MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text, size);
    };
    std::wstring text(convert(nullptr, 0), L'\0');
    convert(text.data(), static_cast<int>(text.size()));
    return text;
}

} // namespace

std::string ToUtf8(std::wstring_view text)
{
    return Encode(text, CP_UTF8);
}

std::wstring FromUtf8(std::string_view text)
{
    return Decode(text, CP_UTF8);
}

std::string ToAnsi(std::wstring_view text)
{
    return Encode(text, CP_ACP);
}

std::wstring FromAnsi(std::string_view text)
{
    return Decode(text, CP_ACP);
}

} // namespace sys
