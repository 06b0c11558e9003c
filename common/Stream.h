#pragma once

#include <objidl.h>

#include <cstddef>
#include <string>
#include <string_view>

// Stream transfers that answer S_OK only when they are complete. A stream itself may answer S_OK for less.

[[nodiscard]] HRESULT ReadExactly(IStream& stream, void* data, std::size_t size);
[[nodiscard]] HRESULT WriteExactly(IStream& stream, const void* data, std::size_t size);

// A 32-bit byte count and that many bytes of UTF-16.
[[nodiscard]] HRESULT ReadCountedText(IStream& stream, std::wstring& text);
[[nodiscard]] HRESULT WriteCountedText(IStream& stream, std::wstring_view text);
