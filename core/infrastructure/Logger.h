#pragma once

#include "platform/system/Handle.h"

#include <atomic>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>

enum class LogLevel { Error = 1, Warning, Info, Trace, LibraryTrace };

// Writes time-stamped entries to a file or to the debugger. Silent until initialised; safe on any thread.
class CLogger {
public:
    // The text for Initialize, with the values escaped.
    static std::wstring MakeConfiguration(std::wstring_view outFile, std::wstring_view truncate,
                                          std::wstring_view logLevel);

    // Takes <Configuration outFile='' truncate='' logLevel=''/> and answers whether the logger is initialised.
    // The first success wins: later configurations are ignored.
    bool Initialize(const std::wstring& configuration) noexcept;

    bool IsInitialized() const { return m_initialized; }
    bool IsEnabled(LogLevel level) const { return m_initialized && level <= m_level; }

    // Both answer whether the entry was written. Write ignores the level.
    bool Log(LogLevel level, std::wstring_view context, std::wstring_view location, std::wstring_view text1,
             std::wstring_view text2 = {}) noexcept;
    bool Write(std::wstring_view text) noexcept;

private:
    std::mutex m_mutex;
    sys::Handle m_file;
    std::atomic<bool> m_initialized = false;
    std::atomic<LogLevel> m_level = LogLevel::Warning;
};

// Writes an entry with the caller's location to the log of the process. `context` is the DTM's tag, if any.
void Log(LogLevel level, std::wstring_view text1, std::wstring_view text2 = {}, std::wstring_view context = {},
         std::source_location where = std::source_location::current()) noexcept;
