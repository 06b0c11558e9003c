/*
 * Passes the device model's messages to the process-wide log, and searches names and ids in the
 * order of entry.
 */
#include "core/devicemodel/parameters/CommonServices.h"

#include "common/ToNumber.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Logger.h"

#include <stdexcept>

void CDeviceModelLogger::Log(Level level, std::wstring_view text, std::wstring_view detail)
{
    // LogLevel must list the same levels in the same order from Error on: Information, at 2,
    // becomes Error + 2.
    const auto logLevel = static_cast<LogLevel>(ToNumber(LogLevel::Error) + ToNumber(level));
    CGlobals::GetLogger().Log(logLevel, L">>DeviceModel<<", {}, text, detail);
}

std::wstring CLookupService::GetName(Param id) const
{
    for (const auto& [entryId, name] : m_entries) {
        if (entryId == id)
            return std::wstring(name);
    }
    return L"No name for " + std::to_wstring(ToNumber(id));
}

Param CLookupService::GetId(std::wstring_view name) const
{
    for (const auto& [id, entryName] : m_entries) {
        if (entryName == name)
            return id;
    }
    throw std::runtime_error("no id for name found");
}
