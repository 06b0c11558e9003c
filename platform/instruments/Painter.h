#pragma once

#include "platform/instruments/Palette.h"
#include "platform/window/Gdi.h"

#include <optional>
#include <span>
#include <string_view>

namespace instruments {

// Positions and lengths are in units (see Geometry.h), with fractions.
struct PointF {
    double x = 0;
    double y = 0;
};

struct RectF {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr double Right() const { return x + width; }
    constexpr double Bottom() const { return y + height; }
    constexpr PointF Centre() const { return {x + width / 2, y + height / 2}; }
    constexpr RectF Inset(double by) const { return {x + by, y + by, width - 2 * by, height - 2 * by}; }
};

// Angles are in degrees, counterclockwise from three o'clock.
PointF OnCircle(PointF centre, double radius, double angle);

// A colour, or a gradient from the top of a shape to its bottom.
struct Ink {
    constexpr Ink(COLORREF color) : Ink(color, color) {}
    constexpr Ink(COLORREF topColor, COLORREF bottomColor) : top(topColor), bottom(bottomColor) {}

    COLORREF top;
    COLORREF bottom;
};

// Which side of a text lies at its anchor. The text is centred on the anchor in the other direction.
enum class Anchor { Centre, Left, Right, Top, Bottom };

// Draws antialiased shapes, and text, into the buffer of a canvas. Whatever lies outside is cut off, and a shape with a
// coordinate that is no number is left out. The shapes are filled here because the GDI+ of Wine does not smooth.
class Painter {
public:
    explicit Painter(HDC dc);

    HDC Dc() const { return m_dc; }
    // Holds for shapes and text until it is set again.
    void Clip(std::optional<RectF> area);

    // These lie on whole pixels and so stay sharp.
    void FillRect(const RectF& area, Ink ink);
    void FrameRect(const RectF& area, COLORREF color);
    void HorizontalLine(double left, double right, double y, COLORREF color);
    void VerticalLine(double x, double top, double bottom, COLORREF color);
    void FillRoundRect(const RectF& area, double radius, Ink ink);
    void FramedRoundRect(const RectF& area, double radius, Ink ink, COLORREF frame);

    void FillCircle(PointF centre, double radius, Ink ink);
    void FillPolygon(std::span<const PointF> corners, Ink ink);
    void Line(PointF from, PointF to, double width, COLORREF color);
    void Polyline(std::span<const PointF> points, double width, COLORREF color);
    void Arc(PointF centre, double radius, double fromAngle, double toAngle, double width, COLORREF color);

    // One line of text; without a font, in the window's.
    void Text(std::wstring_view text, PointF at, Anchor anchor, COLORREF color, HFONT font = nullptr);
    // Reads from bottom to top.
    void VerticalText(std::wstring_view text, PointF centre, COLORREF color, HFONT font = nullptr);
    double TextWidth(std::wstring_view text, HFONT font = nullptr) const;

private:
    class Outline;

    RECT ToPixels(const RectF& area) const;
    SIZE Extent(std::wstring_view text, HFONT font) const;
    HGDIOBJ FontOrCurrent(HFONT font) const;
    void Fill(const Outline& outline, Ink ink);

    HDC m_dc;
    double m_scale; // pixels to the unit
    BITMAP m_bitmap{};
    RECT m_clip{};
};

} // namespace instruments
