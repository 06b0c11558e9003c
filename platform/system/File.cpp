#include "platform/system/File.h"

#include <shlobj.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <new>

namespace sys {
namespace {

Handle Open(const std::wstring& path, DWORD access, DWORD disposition)
{
    return Handle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

} // namespace

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsSameFile(const std::wstring& one, const std::wstring& other)
{
    const auto identity = [](const std::wstring& path) -> std::optional<std::array<DWORD, 3>> {
        constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        const Handle file(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
        BY_HANDLE_FILE_INFORMATION information{};
        if (!file || !GetFileInformationByHandle(file.Get(), &information))
            return std::nullopt;
        return std::array{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    };
    const auto first = identity(one);
    return first && first == identity(other);
}

bool CreateFolders(const std::wstring& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

std::wstring ApplicationDataFolder()
{
    std::array<wchar_t, MAX_PATH> path{};
    return SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path.data()) == S_OK ? path.data()
                                                                                                      : L"";
}

std::optional<std::string> ReadWholeFile(const std::wstring& path)
{
    return ReadFileStart(path, std::string::npos);
}

std::optional<std::string> ReadFileStart(const std::wstring& path, std::size_t mostBytes)
try {
    const Handle file = Open(path, GENERIC_READ, OPEN_EXISTING);
    std::string bytes;
    std::array<char, 16 * 1024> block;
    DWORD count = 0;
    while (file && bytes.size() < mostBytes &&
           ReadFile(file.Get(), block.data(), static_cast<DWORD>(std::min(block.size(), mostBytes - bytes.size())),
                    &count, nullptr)) {
        if (count == 0)
            return bytes;
        bytes.append(block.data(), count);
    }
    return file && bytes.size() == mostBytes ? std::optional(std::move(bytes)) : std::nullopt;
} catch (const std::bad_alloc&) { // more than the memory that is left
    return std::nullopt;
}

bool WriteWholeFile(const std::wstring& path, std::string_view bytes)
{
    // The draft lies beside the file, perhaps in a folder where others may write, and its name can be foreseen. A file
    // or a link that someone put under that name beforehand is left alone: the draft is always a file of its own, made
    // anew under the first of a few names that is free.
    constexpr int kMostDrafts = 16;
    const std::wstring stem = path + L'.' + std::to_wstring(GetCurrentThreadId());
    for (int attempt = 0; attempt < kMostDrafts; ++attempt) {
        const std::wstring draft = stem + (attempt ? L'.' + std::to_wstring(attempt) : L"") + L".tmp";
        Handle file = Open(draft, GENERIC_WRITE, CREATE_NEW);
        if (!file) {
            if (const DWORD error = GetLastError(); error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            return false;
        }
        const bool written = WriteBytes(file, bytes);
        file = {};
        if (written && MoveFileExW(draft.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        DeleteFileW(draft.c_str());
        return false;
    }
    return false;
}

Handle OpenForAppending(const std::wstring& path, bool truncate)
{
    // Emptying takes the right to write anywhere, and a handle with that right no longer keeps to the end.
    if (truncate && !Open(path, GENERIC_WRITE, CREATE_ALWAYS))
        return {};
    // The right to read lets the handle take the lock of AppendBytes; without the right to write anywhere, it still
    // keeps to the end. Where reading is not allowed, by the rights of a share or by another program that has the file
    // open, the bytes go out without the lock.
    if (Handle file = Open(path, FILE_APPEND_DATA | FILE_READ_DATA, OPEN_ALWAYS))
        return file;
    return Open(path, FILE_APPEND_DATA, OPEN_ALWAYS);
}

bool AppendBytes(const Handle& file, std::string_view bytes)
{
    // Not every file system finds the end and writes there in one step, and then two handles that append at once write
    // over each other's bytes. Whoever appends holds this lock, of a byte far past any end that a file can reach. A
    // turn takes microseconds; should another program hold the lock for longer, the bytes go out without it rather
    // than keep the caller waiting. A file that takes no locks at all, such as a device or a share that refuses them,
    // is written at once.
    constexpr std::chrono::milliseconds kMostWait{100};
    constexpr DWORD kTry = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
    OVERLAPPED turn{.Offset = 0xFFFFFFFE, .OffsetHigh = 0x7FFFFFFF};
    if (!file)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + kMostWait;
    bool locked = false;
    while (!(locked = LockFileEx(file.Get(), kTry, 0, 1, 0, &turn)) && GetLastError() == ERROR_LOCK_VIOLATION &&
           std::chrono::steady_clock::now() < deadline)
        Sleep(0);
    const bool written = WriteBytes(file, bytes);
    if (locked)
        UnlockFileEx(file.Get(), 0, 1, 0, &turn);
    return written;
}

bool WriteBytes(const Handle& file, std::string_view bytes)
{
    DWORD count = 0;
    return file && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) &&
           count == bytes.size();
}

} // namespace sys
