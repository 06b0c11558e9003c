#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace com {

// Text values of the registry. An empty name means the key's default value; writing and deleting throw an Error.

std::optional<std::wstring> ReadRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name = {});
void CreateRegistryKey(HKEY root, const std::wstring& key);
// Creates the key when it is missing.
void WriteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value);
// Deletes the key with all below it; one that doesn't exist is no error.
void DeleteRegistryKey(HKEY root, const std::wstring& key);

} // namespace com
