#include "platform/window/Geometry.h"

namespace win {

int Dpi()
{
    static const int dpi = [] {
        const HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return value > 0 ? value : kUnitsPerInch;
    }();
    return dpi;
}

int ToPixels(int units)
{
    return MulDiv(units, Dpi(), kUnitsPerInch);
}

int ToUnits(int pixels)
{
    return MulDiv(pixels, kUnitsPerInch, Dpi());
}

// Edges are converted rather than sizes, so that rectangles which touch still do so afterwards.
RECT ToPixels(const Rect& units)
{
    return {ToPixels(units.x), ToPixels(units.y), ToPixels(units.Right()), ToPixels(units.Bottom())};
}

Rect ToUnits(const RECT& pixels)
{
    const int x = ToUnits(pixels.left);
    const int y = ToUnits(pixels.top);
    return {x, y, ToUnits(pixels.right) - x, ToUnits(pixels.bottom) - y};
}

} // namespace win
