/*
 * Reads, writes and deletes registry text; a failed read gives an empty optional, while other
 * failures go through CheckStatus and throw.
 */
#include "platform/com/Registry.h"

#include "platform/com/Error.h"

#include <shlwapi.h>

namespace com {
namespace {

void CheckStatus(LSTATUS status)
{
    // ERROR_SUCCESS maps to S_OK and passes; 5 becomes 0x80070005 and throws.
    Check(HRESULT_FROM_WIN32(status));
}

} // namespace

std::optional<std::wstring> ReadRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name)
{
    DWORD bytes = 0;
    // Asks only for the size, in bytes and with the terminating null.
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // Copies up to the first null, so the terminator counted in the size stays out.
    return value.c_str();
}

void CreateRegistryKey(HKEY root, const std::wstring& key)
{
    HKEY created = nullptr;
    CheckStatus(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr));
    RegCloseKey(created);
}

void WriteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value)
{
    // The size includes the null: "abc" takes (3 + 1) * 2 = 8 bytes.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    CheckStatus(RegSetKeyValueW(root, key.c_str(), name.c_str(), REG_SZ, value.c_str(), bytes));
}

void DeleteRegistryKey(HKEY root, const std::wstring& key)
{
    if (const LSTATUS status = SHDeleteKeyW(root, key.c_str()); status != ERROR_FILE_NOT_FOUND)
        CheckStatus(status);
}

} // namespace com
