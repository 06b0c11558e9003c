#pragma once

#include "platform/system/Handle.h"

#include <optional>
#include <string>
#include <string_view>

namespace sys {

bool FileExists(const std::wstring& path);

// Whether the two paths name one file, however each spells it. False when either can't be opened.
bool IsSameFile(const std::wstring& one, const std::wstring& other);

// Creates the folder and its missing parents; true if it exists afterwards.
bool CreateFolders(const std::wstring& path);

// The user's roaming application data folder, without a final backslash; empty if there is none.
std::wstring ApplicationDataFolder();

// The bytes of the file, or nothing if it cannot be read, as when it is larger than the memory that is left.
std::optional<std::string> ReadWholeFile(const std::wstring& path);
// Its first bytes, at most so many: the rest is left unread.
std::optional<std::string> ReadFileStart(const std::wstring& path, std::size_t mostBytes);

// Creates or replaces the file, by way of a new file beside it; no other file that is there is written. After a
// failure an existing file is as it was.
[[nodiscard]] bool WriteWholeFile(const std::wstring& path, std::string_view bytes);

// Opens or creates a file that others may read and write meanwhile; every write goes to its end. Empty on failure.
Handle OpenForAppending(const std::wstring& path, bool truncate = false);
[[nodiscard]] bool WriteBytes(const Handle& file, std::string_view bytes);

// Writes to the end of a file from OpenForAppending, taking turns with the other handles that append to it by this
// function, in this process or in another. Where the file takes no locks, or another program holds its lock for long,
// the bytes go out without waiting for their turn.
[[nodiscard]] bool AppendBytes(const Handle& file, std::string_view bytes);

} // namespace sys
