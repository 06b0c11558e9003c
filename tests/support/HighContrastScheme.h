#pragma once

#include <windows.h>

#include <array>

// White on black, as a high-contrast scheme has it, until the end; then the colours that were set before. The system
// keeps its colours for the session, and tells every program of the change: a test that uses this runs alone.
class HighContrastScheme {
public:
    static constexpr COLORREF kBackground = RGB(0, 0, 0);
    static constexpr COLORREF kText = RGB(255, 255, 255);

    HighContrastScheme()
    {
        for (std::size_t i = 0; i < kElements.size(); ++i)
            m_before[i] = GetSysColor(kElements[i]);
        const std::array<COLORREF, kElements.size()> scheme{kBackground, kText, kBackground, kText};
        SetSysColors(static_cast<int>(kElements.size()), kElements.data(), scheme.data());
    }
    HighContrastScheme(const HighContrastScheme&) = delete;
    HighContrastScheme& operator=(const HighContrastScheme&) = delete;
    ~HighContrastScheme() { SetSysColors(static_cast<int>(kElements.size()), kElements.data(), m_before.data()); }

private:
    static constexpr std::array<int, 4> kElements{COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT};
    std::array<COLORREF, kElements.size()> m_before{};
};

// The colour of a pixel of the window, as it is shown on the screen after it has been drawn anew.
inline COLORREF ShownColor(HWND window, POINT point)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const HDC shown = GetDCEx(window, nullptr, DCX_CACHE);
    const COLORREF color = GetPixel(shown, point.x, point.y);
    ReleaseDC(window, shown);
    return color;
}
