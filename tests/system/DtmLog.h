#pragma once

#include "platform/system/File.h"
#include "platform/system/Handle.h"

#include <tlhelp32.h>

#include <fstream>
#include <set>
#include <string>

// The entries that this thread, or every thread of this process, adds to the DTM's log file from now on. Other test
// processes write to the file too.
class DtmLog {
public:
    enum class Threads { This, OfThisProcess };

    explicit DtmLog(Threads threads = Threads::This) : m_threads(threads) {}

    // What was logged since the last call. A thread that has ended by now is no longer known as this process's.
    std::string Take()
    {
        std::set<std::string> threads;
        for (const DWORD id : ThreadIds())
            threads.insert("[TID=" + std::to_string(id) + "]");
        std::ifstream file(m_path, std::ios::binary);
        file.seekg(m_taken);

        std::string entries;
        bool ours = false;
        for (std::string line; std::getline(file, line); m_taken += line.size() + 1) {
            if (const std::size_t tid = line.find("[TID="); tid != line.npos)
                ours = threads.contains(line.substr(tid, line.find(']', tid) + 1 - tid));
            if (ours)
                entries += line + '\n';
        }
        return entries;
    }

private:
    std::set<DWORD> ThreadIds() const
    {
        if (m_threads == Threads::This)
            return {GetCurrentThreadId()};
        std::set<DWORD> ids;
        const sys::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
        THREADENTRY32 entry{.dwSize = sizeof entry};
        for (BOOL found = Thread32First(snapshot.Get(), &entry); found; found = Thread32Next(snapshot.Get(), &entry)) {
            if (entry.th32OwnerProcessID == GetCurrentProcessId())
                ids.insert(entry.th32ThreadID);
        }
        return ids;
    }

    Threads m_threads;
    std::filesystem::path m_path = sys::ApplicationDataFolder() + L"\\Corvane\\DTMlogging\\ZarnHARTDTM.log";
    std::uintmax_t m_taken = std::filesystem::exists(m_path) ? std::filesystem::file_size(m_path) : 0;
};
