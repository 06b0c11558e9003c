#pragma once

#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Logger.h"
#include "platform/system/File.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

// Sends the log of the process to a file that the test can read. Create it before any DTM: the first to ask wins.
class CapturedLog {
public:
    explicit CapturedLog(LogLevel level = LogLevel::Warning)
    {
        const std::wstring number = std::to_wstring(static_cast<int>(level));
        EXPECT_TRUE(CGlobals::GetLogger().Initialize(CLogger::MakeConfiguration(m_file, L"1", number)));
    }

    // What was logged since the last call, with plain line feeds.
    std::string Take()
    {
        std::string text = sys::ReadWholeFile(m_file).value().substr(m_taken);
        m_taken += text.size();
        std::erase(text, '\r');
        return text;
    }

private:
    TemporaryFolder m_folder{L"log"};
    std::wstring m_file = m_folder / L"dtm.log";
    std::size_t m_taken = 0;
};
