/*
 * Reports a short transfer as a failure and builds length-prefixed text on that. The count travels
 * first and tells the reader how much to take; the first result other than S_OK ends the transfer
 * and goes to the caller.
 */
#include "common/Stream.h"

#include <algorithm>
#include <array>
#include <cstdint>

HRESULT ReadExactly(IStream& stream, void* data, std::size_t size)
{
    ULONG count = 0;
    const HRESULT result = stream.Read(data, static_cast<ULONG>(size), &count);
    // Only S_OK with too few bytes is replaced; other results pass unchanged.
    return result == S_OK && count != size ? STG_E_READFAULT : result;
}

HRESULT WriteExactly(IStream& stream, const void* data, std::size_t size)
{
    ULONG count = 0;
    const HRESULT result = stream.Write(data, static_cast<ULONG>(size), &count);
    return result == S_OK && count != size ? STG_E_MEDIUMFULL : result;
}

HRESULT ReadCountedText(IStream& stream, std::wstring& text)
{
    std::uint32_t byteCount = 0;
    if (const HRESULT result = ReadExactly(stream, &byteCount, sizeof byteCount); result != S_OK)
        return result;
    // UTF-16 units take two bytes on Windows, so an odd count cannot be whole text.
    if (byteCount % sizeof(wchar_t) != 0)
        return STG_E_DOCFILECORRUPT;

    // Block by block, so that a corrupt count runs into the end of the stream and not out of memory.
    text.clear();
    std::array<wchar_t, 4096> block;
    // A length of 10000 is read as 4096, 4096 and 1808 characters; zero skips the loop.
    for (const std::size_t length = byteCount / sizeof(wchar_t); text.size() < length;) {
        const std::size_t count = std::min(block.size(), length - text.size());
        if (const HRESULT result = ReadExactly(stream, block.data(), count * sizeof(wchar_t)); result != S_OK)
            return result;
        text.append(block.data(), count);
    }
    return S_OK;
}

HRESULT WriteCountedText(IStream& stream, std::wstring_view text)
{
    const auto byteCount = static_cast<std::uint32_t>(text.size() * sizeof(wchar_t));
    const HRESULT result = WriteExactly(stream, &byteCount, sizeof byteCount);
    // Empty text is stored as its zero count alone.
    return result == S_OK && !text.empty() ? WriteExactly(stream, text.data(), byteCount) : result;
}
