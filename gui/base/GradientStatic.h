#pragma once

#include "platform/window/Window.h"

// A bold caption on a colour gradient from left to right.
class CGradientStaticT : public win::Canvas {
public:
    CGradientStaticT(win::Window& parent, int id, std::wstring_view text = {}, const win::Rect& bounds = {});

    void SetStartColor(COLORREF color);
    void SetEndColor(COLORREF color);

protected:
    void OnPaint(HDC dc, const RECT& area) override;

private:
    COLORREF m_start = GetSysColor(COLOR_ACTIVECAPTION);
    COLORREF m_end = GetSysColor(COLOR_BTNFACE);
};
