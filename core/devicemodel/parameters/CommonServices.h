#pragma once

#include "common/Param.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Writes to the process-wide log, marking each entry as the device model's. Any thread may call it.
class CDeviceModelLogger {
public:
    enum class Level {
        Error,
        Warning,
        Information,
        Trace,
    };

    // An object marks the start and the end of a device model in the log.
    CDeviceModelLogger() { LogInfo(L"Device Model Logger created."); }
    ~CDeviceModelLogger() { LogInfo(L"Device Model Logger terminated."); }

    static void Log(Level level, std::wstring_view text, std::wstring_view detail = {});
    static void LogError(std::wstring_view text, std::wstring_view detail = {}) { Log(Level::Error, text, detail); }
    static void LogInfo(std::wstring_view text, std::wstring_view detail = {})
    {
        Log(Level::Information, text, detail);
    }
};

// The names of parameters and methods by id, and the other way round. It is filled once and only read afterwards.
class CLookupService {
public:
    // The name is not copied. In either direction the first entry wins.
    void AddEntry(Param id, std::wstring_view name) { m_entries.emplace_back(id, name); }

    // "No name for <id>" for an unknown id.
    std::wstring GetName(Param id) const;
    // Throws std::runtime_error for an unknown name.
    Param GetId(std::wstring_view name) const;

private:
    std::vector<std::pair<Param, std::wstring_view>> m_entries;
};

// The gate to the frame's audit trail. No operation throws: an event that can't be delivered is logged and dropped.
class IDMAudit {
public:
    // False when the frame refuses.
    virtual bool BeginTransaction() = 0;
    virtual bool EndTransaction() = 0;
    // Sends an audit-trail document, which needs an open transaction, or keeps it until the edits are applied.
    virtual void LogEvent(const std::wstring& event, bool cached) = 0;
    // An upload or a download has ended, whose answers put the device's values over edits of the project: the events of
    // those edits go when the edits have been replaced, and stay when the edits have been put back.
    virtual void EndTransfer(bool editsReplaced) = 0;

protected:
    ~IDMAudit() = default;
};

class IIdentificationService {
public:
    // Whether the connected device is our positioner. Waits for the device; never throws.
    virtual bool Identify() = 0;

protected:
    ~IIdentificationService() = default;
};
