#pragma once

#include <windows.h>

// Windows are laid out in units: one unit is one pixel at 96 DPI. POINT, SIZE and RECT always hold real pixels.
namespace win {

struct Point {
    int x = 0;
    int y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr int Right() const { return x + width; }
    constexpr int Bottom() const { return y + height; }
    bool operator==(const Rect&) const = default;
};

inline constexpr int kUnitsPerInch = 96;

int Dpi();
int ToPixels(int units);
int ToUnits(int pixels);
RECT ToPixels(const Rect& units);
Rect ToUnits(const RECT& pixels);

} // namespace win
