#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct IStream;

// The text operations that std::wstring lacks.
class CStringUtilities {
public:
    CStringUtilities() = delete;

    static bool IsEqual(std::wstring_view a, std::wstring_view b, bool ignoreCase);
    static bool Contains(std::wstring_view text, std::wstring_view part) { return text.find(part) != text.npos; }

    static std::wstring ToLower(std::wstring_view text);
    static std::wstring ToUpper(std::wstring_view text);

    // These three give the whole text when none of the separators occurs in it.
    static std::wstring AfterLastOf(std::wstring_view text, std::wstring_view separators);
    static std::wstring BeforeFirstOf(std::wstring_view text, std::wstring_view separators);
    static std::wstring TruncateAt(std::wstring_view text, std::wstring_view separators)
    {
        return BeforeFirstOf(text, separators);
    }

    // Empty unless the text holds all of the characters asked for.
    static std::wstring Mid(std::wstring_view text, std::size_t start, std::size_t count);

    // Replaces the first occurrence only.
    static std::wstring Replace(std::wstring_view text, std::wstring_view pattern, std::wstring_view replacement);
    static std::wstring ReplaceAll(std::wstring_view text, std::wstring_view pattern, std::wstring_view replacement);

    // A persisted text is a 32-bit little-endian byte count and that many bytes of UTF-16LE, without a terminator.
    // Both throw std::invalid_argument without a stream, and std::runtime_error when it fails or holds no such text.
    static void WriteToStream(std::wstring_view text, IStream* stream);
    static std::wstring ReadFromStream(IStream* stream);
};

// Join two parts with one separator and normalise nothing. An empty folder is the current one.
std::wstring CombinePath(std::wstring_view folder, std::wstring_view relative);
std::wstring CombineUrl(std::wstring_view base, std::wstring_view relative);
