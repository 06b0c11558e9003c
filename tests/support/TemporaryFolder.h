/*
 * Builds the path from the temporary directory, a name and the process id, and clears it before
 * use as well as in the destructor.
 */
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

// An empty folder of this process's own, removed with its content at the end.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::wstring& name = L"test")
        : m_path(std::filesystem::temp_directory_path() / (name + std::to_wstring(GetCurrentProcessId())))
    {
        // Process ids recur, so an earlier run may have left content here. Two live objects with
        // one name would share the folder.
        Remove();
        std::filesystem::create_directories(m_path);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() { Remove(); }

    const std::filesystem::path& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path / name; }

private:
    void Remove() const
    {
        std::error_code stillOpen;
        std::filesystem::remove_all(m_path, stillOpen);
    }

    std::filesystem::path m_path;
};
