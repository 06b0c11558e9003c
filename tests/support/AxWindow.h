#pragma once

#include "platform/com/Ptr.h"
#include "platform/window/Window.h"

#include <optional>

// A top-level AtlAxWin: the ActiveX container that comes with Windows, and so one that isn't ours.
class AxWindow {
public:
    explicit AxWindow(IUnknown* control, const win::Rect& bounds = {0, 0, 900, 640});

    win::Window& Host() { return *m_host; }
    // The control's own window.
    HWND Control() const { return GetWindow(m_host->Handle(), GW_CHILD); }

private:
    std::optional<win::Window> m_host;
};
