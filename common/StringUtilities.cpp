/*
 * Compares, cuts, replaces and joins text, and moves it to and from a COM stream. The text
 * operations return new strings and leave their arguments as they were. The stream pair turns the
 * HRESULT of the counted-text functions into exceptions.
 */
#include "common/StringUtilities.h"

#include "common/Stream.h"

#include <windows.h>

#include <stdexcept>

namespace {

std::wstring Join(std::wstring_view first, wchar_t separator, std::wstring_view second)
{
    std::wstring result(first);
    // Only the end of the first part is looked at, so "a/" and "/b" give "a//b".
    if (!result.ends_with(separator))
        result += separator;
    return result += second;
}

} // namespace

bool CStringUtilities::IsEqual(std::wstring_view a, std::wstring_view b, bool ignoreCase)
{
    // Equal sizes are required first: this keeps a mere prefix from matching and the comparison
    // inside both views, which need not be terminated.
    return a == b || (ignoreCase && a.size() == b.size() && _wcsnicmp(a.data(), b.data(), a.size()) == 0);
}

std::wstring CStringUtilities::ToLower(std::wstring_view text)
{
    std::wstring result(text);
    CharLowerBuffW(result.data(), static_cast<DWORD>(result.size()));
    return result;
}

std::wstring CStringUtilities::ToUpper(std::wstring_view text)
{
    std::wstring result(text);
    CharUpperBuffW(result.data(), static_cast<DWORD>(result.size()));
    return result;
}

std::wstring CStringUtilities::AfterLastOf(std::wstring_view text, std::wstring_view separators)
{
    // A separator at the very end gives empty text.
    const auto position = text.find_last_of(separators);
    return std::wstring(position == text.npos ? text : text.substr(position + 1));
}

std::wstring CStringUtilities::BeforeFirstOf(std::wstring_view text, std::wstring_view separators)
{
    // Without a separator the position is npos, which substr takes as everything.
    return std::wstring(text.substr(0, text.find_first_of(separators)));
}

std::wstring CStringUtilities::Mid(std::wstring_view text, std::size_t start, std::size_t count)
{
    // Subtracting avoids start + count, which could wrap for a huge count. From "abcd", start 2
    // and count 2 give "cd", while count 3 gives nothing.
    return start <= text.size() && count <= text.size() - start ? std::wstring(text.substr(start, count)) : L"";
}

std::wstring CStringUtilities::Replace(std::wstring_view text, std::wstring_view pattern, std::wstring_view replacement)
{
    std::wstring result(text);
    // An empty pattern is found at position 0, so the replacement lands in front of the text.
    if (const auto position = result.find(pattern); position != result.npos)
        result.replace(position, pattern.size(), replacement);
    return result;
}

std::wstring CStringUtilities::ReplaceAll(std::wstring_view text, std::wstring_view pattern,
                                          std::wstring_view replacement)
{
    std::wstring result;
    // The search goes on behind each match and never looks into a replacement, so "a" to "aa"
    // ends. "aaa" with "aa" to "b" gives "ba". An empty pattern would match forever, so it leaves
    // the text unchanged.
    for (auto position = text.find(pattern); position != text.npos && !pattern.empty(); position = text.find(pattern)) {
        result.append(text.substr(0, position)).append(replacement);
        text.remove_prefix(position + pattern.size());
    }
    return result += text;
}

void CStringUtilities::WriteToStream(std::wstring_view text, IStream* stream)
{
    if (!stream)
        throw std::invalid_argument("CStringUtilities::WriteToStream: Stream is null");
    if (const HRESULT result = WriteCountedText(*stream, text); result != S_OK)
        throw std::runtime_error("CStringUtilities::WriteToStream: Failed writing to stream. HRESULT=" +
                                 std::to_string(result));
}

std::wstring CStringUtilities::ReadFromStream(IStream* stream)
{
    if (!stream)
        throw std::invalid_argument("CStringUtilities::ReadFromStream: Stream is null");
    try {
        std::wstring text;
        if (const HRESULT result = ReadCountedText(*stream, text); result != S_OK)
            throw std::runtime_error("CStringUtilities::ReadFromStream: Failed reading from stream. HRESULT=" +
                                     std::to_string(result));
        return text;
    } catch (const std::bad_alloc&) {
        // The text grows with what the stream delivers and may exhaust memory; callers then see
        // the same exception type as for a failed read.
        throw std::runtime_error("CStringUtilities::ReadFromStream: Out of memory");
    }
}

std::wstring CombinePath(std::wstring_view folder, std::wstring_view relative)
{
    // Without the ".", an empty folder would give a path that starts with a backslash, at the root
    // of the drive.
    return Join(folder.empty() ? L"." : folder, L'\\', relative);
}

std::wstring CombineUrl(std::wstring_view base, std::wstring_view relative)
{
    return Join(base, L'/', relative);
}
