#pragma once

#include "platform/system/Handle.h"

namespace sys {

// A kernel event, not signalled at first. Wait for it with the functions of Wait.h.
class Event {
public:
    enum class Mode { AutoReset, ManualReset };

    explicit Event(Mode mode = Mode::AutoReset)
        : m_handle(CreateEventW(nullptr, mode == Mode::ManualReset, FALSE, nullptr))
    {
        if (!m_handle)
            ThrowLastError("CreateEvent");
    }

    void Set() { SetEvent(Get()); }
    void Reset() { ResetEvent(Get()); }
    HANDLE Get() const { return m_handle.Get(); }

private:
    Handle m_handle;
};

} // namespace sys
