#include "core/infrastructure/Logger.h"

#include "common/Conversions.h"
#include "common/StringUtilities.h"
#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/FdtEnumTexts.h"
#include "core/infrastructure/Globals.h"
#include "platform/system/Encoding.h"
#include "platform/system/File.h"
#include "platform/xml/Xml.h"

#include <array>
#include <cwchar>

// Nothing here may use Guard: a failure of the logger has nowhere to be logged.

namespace {

// A level's number or its name.
LogLevel ParseLevel(std::wstring_view text)
{
    try {
        const auto level = static_cast<LogLevel>(CConversions::to_byte(text));
        return level >= LogLevel::Error && level <= LogLevel::LibraryTrace ? level : LogLevel::Error;
    } catch (const std::exception&) {
        return CFdtEnumTexts::TextToLogLevel(text);
    }
}

std::wstring EntryPrefix()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::array<wchar_t, 64> prefix{};
    std::swprintf(prefix.data(), prefix.size(), L"[%04d-%02d-%02d %2d:%02d:%02d.%03d] [TID=%lu] ", now.wYear,
                  now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, GetCurrentThreadId());
    return prefix.data();
}

} // namespace

std::wstring CLogger::MakeConfiguration(std::wstring_view outFile, std::wstring_view truncate,
                                        std::wstring_view logLevel)
{
    return L"<Configuration outFile='" + xml::Escape(outFile) + L"' truncate='" + xml::Escape(truncate) +
           L"' logLevel='" + xml::Escape(logLevel) + L"'/>";
}

bool CLogger::Initialize(const std::wstring& configuration) noexcept
try {
    if (m_initialized)
        return true;
    const xml::Node settings = xml::Document::Parse(configuration).Select(L"//Configuration");
    const auto level = settings.Attribute(L"logLevel");
    const auto file = settings.Attribute(L"outFile");
    const bool truncate = settings.AttributeOr(L"truncate") == L"1";

    const std::scoped_lock lock(m_mutex);
    if (m_initialized)
        return true;
    if (level)
        m_level = ParseLevel(*level);
    if (file)
        m_file = sys::OpenForAppending(*file, truncate);
    return m_initialized = !file || m_file;
} catch (...) {
    return false;
}

bool CLogger::Log(LogLevel level, std::wstring_view context, std::wstring_view location, std::wstring_view text1,
                  std::wstring_view text2) noexcept
try {
    if (!IsEnabled(level))
        return false;
    std::wstring entry = L"Level: " + std::to_wstring(static_cast<int>(level));
    if (!context.empty())
        entry.append(L", ").append(context);
    for (const std::wstring_view line : {location, text1, text2})
        entry.append(L"\n").append(line);
    return Write(entry);
} catch (...) {
    return false;
}

bool CLogger::Write(std::wstring_view text) noexcept
try {
    if (!m_initialized)
        return false;
    const std::scoped_lock lock(m_mutex);
    const std::wstring entry = EntryPrefix().append(text).append(L"\n");
    if (m_file)
        return sys::AppendBytes(m_file, sys::ToAnsi(CStringUtilities::ReplaceAll(entry, L"\n", L"\r\n")));
    OutputDebugStringW(entry.c_str());
    return true;
} catch (...) {
    return false;
}

void Log(LogLevel level, std::wstring_view text1, std::wstring_view text2, std::wstring_view context,
         std::source_location where) noexcept
try {
    if (CLogger& logger = CGlobals::GetLogger(); logger.IsEnabled(level))
        logger.Log(level, context, FormatLocation(where), text1, text2);
} catch (...) {
    return;
}
