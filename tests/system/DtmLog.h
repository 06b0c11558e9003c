#pragma once

#include "platform/system/File.h"

#include <fstream>
#include <string>

// The entries that this thread adds to the DTM's log file from now on. Other test processes write to the file too.
class DtmLog {
public:
    // What was logged since the last call.
    std::string Take()
    {
        const std::string thread = "[TID=" + std::to_string(GetCurrentThreadId()) + "]";
        std::ifstream file(m_path, std::ios::binary);
        file.seekg(m_taken);

        std::string entries;
        bool ours = false;
        for (std::string line; std::getline(file, line); m_taken += line.size() + 1) {
            if (line.find("[TID=") != line.npos)
                ours = line.find(thread) != line.npos;
            if (ours)
                entries += line + '\n';
        }
        return entries;
    }

private:
    std::filesystem::path m_path = sys::ApplicationDataFolder() + L"\\Corvane\\DTMlogging\\ZarnHARTDTM.log";
    std::uintmax_t m_taken = std::filesystem::exists(m_path) ? std::filesystem::file_size(m_path) : 0;
};
