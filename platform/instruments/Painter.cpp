/*
 * Turns shapes into polygons in pixels, computes how much of each pixel they cover and blends them
 * straight into the memory of the bitmap selected into the device context. A shape goes from its
 * public method through an Outline to Fill, which collects the edges in a Coverage and writes row
 * by row. Text and rectangles of one colour are drawn through the device context instead. The clip
 * is therefore kept twice, in m_clip for the memory and in the device context for the rest.
 */
#include "platform/instruments/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace instruments {
namespace {

constexpr double kFarAway = 1e6; // pixels

// Clamping first keeps huge or infinite coordinates within the range of int. NaN becomes 0, so
// callers that must leave such a shape out have to test for it themselves.
int Round(double pixels)
{
    return static_cast<int>(std::lround(std::isnan(pixels) ? 0 : std::clamp(pixels, -kFarAway, kFarAway)));
}

// Both ends are included, so arcs appended one after another are joined by straight lines; the
// angles may also run backwards. A full circle of radius 25 gets 360 * 5 / 30 = 60 chords.
void AppendArc(std::vector<PointF>& points, PointF centre, double radius, double fromAngle, double toAngle)
{
    // Short enough chords stay within a tenth of a unit of the arc.
    const int chords = std::clamp(Round(std::abs(toAngle - fromAngle) * std::sqrt(radius) / 30), 2, 360);
    for (int i = 0; i <= chords; ++i)
        points.push_back(OnCircle(centre, radius, std::lerp(fromAngle, toAngle, static_cast<double>(i) / chords)));
}

// How much of each pixel of a box lies inside a set of closed outlines. Every edge leaves in the cells it crosses the
// change that it makes to the coverage, so that the running sum along a row is the coverage.
class Coverage {
public:
    // Each row has two spare cells: an edge held at the right border writes to cell cx and to the
    // one after it.
    explicit Coverage(SIZE size) : m_size(size), m_cells(static_cast<std::size_t>(size.cx + 2) * size.cy) {}

    void AddEdge(PointF from, PointF to)
    {
        // Downward edges add and upward ones subtract, so the sum returns to 0 behind a closed
        // outline.
        const double direction = from.y < to.y ? 1 : -1;
        if (direction < 0)
            std::swap(from, to);
        // A level edge never enters the loop below, so this does not divide by zero.
        const auto xAt = [&](double y) { return std::lerp(from.x, to.x, (y - from.y) / (to.y - from.y)); };
        const double end = std::min<double>(to.y, m_size.cy);
        // The edge is cut at the row borders, and parts above or below the box are skipped: from
        // 0.5 to 2.25 it gives pieces of 0.5, 1 and 0.25.
        for (double top = std::max(from.y, 0.0); top < end;) {
            const int row = static_cast<int>(top);
            const double bottom = std::min(row + 1.0, end);
            AddPiece(Row(row), xAt(top), xAt(bottom), direction * (bottom - top));
            top = bottom;
        }
    }

    float* Row(int y) { return &m_cells[static_cast<std::size_t>(y) * (m_size.cx + 2)]; }

private:
    void AddPiece(float* row, double x0, double x1, double height) const
    {
        // A piece left of the box is moved to its border, not dropped, because it still changes
        // the coverage of all pixels to its right.
        const double left = std::clamp<double>(std::min(x0, x1), 0, m_size.cx);
        const double right = std::clamp<double>(std::max(x0, x1), 0, m_size.cx);
        double x = left;
        // An upright piece has left equal to right and still needs one pass.
        do {
            const int cell = static_cast<int>(x);
            const double next = std::min(cell + 1.0, right);
            const double share = right > left ? height * (next - x) / (right - left) : height;
            // The part of the cell left of the edge is not covered yet. An upright edge at x =
            // 2.25 of height 1 adds 0.75 to cell 2 and 0.25 to cell 3, so the running sum is 0.75
            // in pixel 2 and 1 from pixel 3 on.
            const double uncovered = (x + next) / 2 - cell;
            row[cell] += static_cast<float>(share * (1 - uncovered));
            row[cell + 1] += static_cast<float>(share * uncovered);
            x = next;
        } while (x < right);
    }

    SIZE m_size;
    std::vector<float> m_cells;
};

// A COLORREF has red in its lowest byte, a 32-bit bitmap has blue there.
std::uint32_t ToPixel(COLORREF color)
{
    return RGB(GetBValue(color), GetGValue(color), GetRValue(color));
}

} // namespace

PointF OnCircle(PointF centre, double radius, double angle)
{
    const double radians = angle * std::numbers::pi / 180;
    // The sine is subtracted because y grows downwards: 90 degrees lies above the centre.
    return {centre.x + radius * std::cos(radians), centre.y - radius * std::sin(radians)};
}

// Closed polygons in pixels. Those that run the same way round unite.
class Painter::Outline {
public:
    // Corners are multiplied by the scale as they are added; pass 1 for corners that are already
    // in pixels.
    Outline(double scale, std::span<const PointF> corners = {}) : m_scale(scale) { Add(corners); }

    void Add(std::span<const PointF> corners)
    {
        // One bad coordinate drops this whole polygon, but those added earlier stay. The sum tests
        // x and y at once.
        if (!std::ranges::all_of(corners, [](PointF point) { return std::isfinite(point.x + point.y); }))
            return;
        const auto scaled = [&](PointF point) { return PointF{point.x * m_scale, point.y * m_scale}; };
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const PointF from = scaled(corners[i]);
            // The remainder leads from the last corner back to the first and so closes the
            // polygon.
            edges.emplace_back(from, scaled(corners[(i + 1) % corners.size()]));
            least = {std::min(least.x, from.x), std::min(least.y, from.y)};
            most = {std::max(most.x, from.x), std::max(most.y, from.y)};
        }
    }

    std::vector<std::pair<PointF, PointF>> edges;
    // The box starts inside out, so an outline without corners is empty and Fill returns early.
    PointF least{kFarAway, kFarAway};
    PointF most{-kFarAway, -kFarAway};

private:
    double m_scale;
};

Painter::Painter(HDC dc) : m_dc(dc), m_scale(static_cast<double>(win::Dpi()) / win::kUnitsPerInch)
{
    // The pixels can be reached only in a DIB section, for which bmBits is set. Otherwise the
    // zeroed bitmap gives an empty clip, and Fill returns before it uses the pointer.
    if (!GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof m_bitmap, &m_bitmap) || !m_bitmap.bmBits ||
        m_bitmap.bmBitsPixel != 32)
        m_bitmap = {};
    m_clip = {0, 0, m_bitmap.bmWidth, m_bitmap.bmHeight};
}

RECT Painter::ToPixels(const RectF& area) const
{
    // Edges are rounded, not widths, so areas that touch in units also touch in pixels. At 1.25
    // pixels to the unit, one from 1 to 2 covers pixels 1 to 3, and its neighbour starts at 3.
    return {Round(area.x * m_scale), Round(area.y * m_scale), Round(area.Right() * m_scale),
            Round(area.Bottom() * m_scale)};
}

void Painter::Clip(std::optional<RectF> area)
{
    const RECT whole{0, 0, m_bitmap.bmWidth, m_bitmap.bmHeight};
    const RECT wanted = area ? ToPixels(*area) : whole;
    IntersectRect(&m_clip, &whole, &wanted);
    // IntersectClipRect can only narrow the region, so the old one must go first.
    SelectClipRgn(m_dc, nullptr);
    if (area)
        IntersectClipRect(m_dc, m_clip.left, m_clip.top, m_clip.right, m_clip.bottom);
}

void Painter::Fill(const Outline& outline, Ink ink)
{
    // One more pixel on each side takes in those that the rounding cut off but the shape partly
    // covers.
    const RECT bounds{Round(outline.least.x) - 1, Round(outline.least.y) - 1, Round(outline.most.x) + 1,
                      Round(outline.most.y) + 1};
    RECT box{};
    if (!IntersectRect(&box, &bounds, &m_clip))
        return;
    const SIZE size{box.right - box.left, box.bottom - box.top};
    Coverage coverage(size);
    for (const auto& [from, to] : outline.edges)
        coverage.AddEdge({from.x - box.left, from.y - box.top}, {to.x - box.left, to.y - box.top});

    // Rounding in the running sum leaves small remainders where it should be 0 or 1. Below this
    // limit a pixel stays untouched, and this close to 1 it gets the plain colour.
    constexpr float kInvisible = 1.0F / 256;
    // GDI may still hold drawing calls in its batch; they must reach the bitmap before its memory
    // is read and written here.
    GdiFlush();
    for (int y = 0; y < size.cy; ++y) {
        // Depth is measured in the full bounds, not in the clipped box, so clipping does not shift
        // the gradient.
        const double depth = static_cast<double>(box.top + y - bounds.top) / (bounds.bottom - bounds.top);
        const std::uint32_t color = ToPixel(palette::Blend(ink.top, ink.bottom, depth));
        // Row 0 is taken as the top, so the bitmap must be stored top-down. At 32 bits a pixel the
        // rows have no padding, and the width serves as the stride.
        std::uint32_t* pixels = static_cast<std::uint32_t*>(m_bitmap.bmBits) + (box.top + y) * m_bitmap.bmWidth;
        const float* cells = coverage.Row(y);
        float sum = 0;
        for (int x = box.left; x < box.right; ++x) {
            sum += *cells++;
            // The sum is negative for outlines that run the other way round, and may reach 2 where
            // two overlap, which counts as fully covered.
            if (const float covered = std::abs(sum); covered > kInvisible)
                pixels[x] = covered > 1 - kInvisible ? color : palette::Blend(pixels[x], color, covered);
        }
    }
}

void Painter::FillRect(const RectF& area, Ink ink)
{
    // A gradient needs the row-by-row filling; with radius 0 the four arcs shrink to the corners.
    if (ink.top != ink.bottom)
        FillRoundRect(area, 0, ink);
    else if (const RECT pixels = ToPixels(area); std::isfinite(area.Right() + area.Bottom()) && !IsRectEmpty(&pixels))
        win::Fill(m_dc, pixels, ink.top);
}

void Painter::FrameRect(const RectF& area, COLORREF color)
{
    FillRect({area.x, area.y, area.width, 1}, color);
    FillRect({area.x, area.Bottom() - 1, area.width, 1}, color);
    FillRect({area.x, area.y, 1, area.height}, color);
    FillRect({area.Right() - 1, area.y, 1, area.height}, color);
}

void Painter::HorizontalLine(double left, double right, double y, COLORREF color)
{
    // The top is put on a whole pixel before FillRect rounds both edges, so that lines come out
    // equally thick. At 1.5 pixels to the unit, a top at pixel 0 would otherwise give 2 pixels and
    // one at 0.5 only 1.
    const double top = Round((y - 0.5) * m_scale) / m_scale;
    if (std::isfinite(y))
        FillRect({std::min(left, right), top, std::abs(right - left), 1}, color);
}

void Painter::VerticalLine(double x, double top, double bottom, COLORREF color)
{
    const double left = Round((x - 0.5) * m_scale) / m_scale;
    if (std::isfinite(x))
        FillRect({left, std::min(top, bottom), 1, std::abs(bottom - top)}, color);
}

void Painter::FillRoundRect(const RectF& area, double radius, Ink ink)
{
    const RECT box = ToPixels(area);
    if (IsRectEmpty(&box) || !std::isfinite(area.Right() + area.Bottom()))
        return;
    // The radius is at most half the shorter side, or the arcs would overlap. FramedRoundRect may
    // pass a negative one, which becomes 0.
    const double r = std::clamp(radius * m_scale, 0.0, std::min(box.right - box.left, box.bottom - box.top) / 2.0);
    std::vector<PointF> corners;
    AppendArc(corners, {box.right - r, box.top + r}, r, 0, 90);
    AppendArc(corners, {box.left + r, box.top + r}, r, 90, 180);
    AppendArc(corners, {box.left + r, box.bottom - r}, r, 180, 270);
    AppendArc(corners, {box.right - r, box.bottom - r}, r, 270, 360);
    Fill(Outline(1, corners), ink);
}

void Painter::FramedRoundRect(const RectF& area, double radius, Ink ink, COLORREF frame)
{
    FillRoundRect(area, radius, frame);
    // The inner shape covers all of the frame's colour but a border of one unit; the smaller
    // radius keeps both curves concentric.
    FillRoundRect(area.Inset(1), radius - 1, ink);
}

void Painter::FillCircle(PointF centre, double radius, Ink ink)
{
    std::vector<PointF> corners;
    AppendArc(corners, centre, std::max(radius, 0.0), 0, 360);
    FillPolygon(corners, ink);
}

void Painter::FillPolygon(std::span<const PointF> corners, Ink ink)
{
    Fill(Outline(m_scale, corners), ink);
}

void Painter::Line(PointF from, PointF to, double width, COLORREF color)
{
    const PointF ends[] = {from, to};
    Polyline(ends, width, color);
}

void Painter::Polyline(std::span<const PointF> points, double width, COLORREF color)
{
    // All segments go into one outline, so a joint where two overlap is blended once and does not
    // look darker.
    Outline outline(m_scale);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PointF from = points[i - 1];
        const PointF to = points[i];
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        // This is half the width at right angles to the segment: from (0, 0) to (10, 0) with width
        // 2 it is (0, 1). Two equal points divide 0 by 0, and Add leaves out the resulting NaN
        // corners.
        const PointF side{(from.y - to.y) / length * width / 2, (to.x - from.x) / length * width / 2};
        const PointF corners[] = {{from.x + side.x, from.y + side.y},
                                  {to.x + side.x, to.y + side.y},
                                  {to.x - side.x, to.y - side.y},
                                  {from.x - side.x, from.y - side.y}};
        outline.Add(corners);
    }
    Fill(outline, color);
}

void Painter::Arc(PointF centre, double radius, double fromAngle, double toAngle, double width, COLORREF color)
{
    std::vector<PointF> corners;
    AppendArc(corners, centre, radius + width / 2, fromAngle, toAngle);
    // The inner arc runs back, which closes the band. For a full circle the two joining edges
    // coincide and cancel each other.
    AppendArc(corners, centre, radius - width / 2, toAngle, fromAngle);
    FillPolygon(corners, color);
}

HGDIOBJ Painter::FontOrCurrent(HFONT font) const
{
    return font ? font : GetCurrentObject(m_dc, OBJ_FONT);
}

SIZE Painter::Extent(std::wstring_view text, HFONT font) const
{
    const win::Selection selected(m_dc, FontOrCurrent(font));
    SIZE size{};
    GetTextExtentPoint32W(m_dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

double Painter::TextWidth(std::wstring_view text, HFONT font) const
{
    return Extent(text, font).cx / m_scale;
}

void Painter::Text(std::wstring_view text, PointF at, Anchor anchor, COLORREF color, HFONT font)
{
    const SIZE size = Extent(text, font);
    // These are the distances in pixels from the text's left and top edges to the anchor: a text
    // 40 wide anchored by its right side at 100 starts at 60.
    const double left = anchor == Anchor::Left ? 0 : anchor == Anchor::Right ? size.cx : size.cx / 2.0;
    const double above = anchor == Anchor::Top ? 0 : anchor == Anchor::Bottom ? size.cy : size.cy / 2.0;
    const win::Selection selected(m_dc, FontOrCurrent(font));
    SetTextColor(m_dc, color);
    TextOutW(m_dc, Round(at.x * m_scale - left), Round(at.y * m_scale - above), text.data(),
             static_cast<int>(text.size()));
}

void Painter::VerticalText(std::wstring_view text, PointF centre, COLORREF color, HFONT font)
{
    // LOGFONT counts angles in tenths of a degree.
    constexpr LONG kQuarterTurn = 900;
    LOGFONTW description{};
    GetObjectW(FontOrCurrent(font), sizeof description, &description);
    description.lfEscapement = description.lfOrientation = kQuarterTurn;
    const win::Font turned(CreateFontIndirectW(&description));
    // Measured with the upright font, so cx is the length of the text and cy its line height.
    const SIZE size = Extent(text, font);
    // Declared after the font and so destroyed before it: a font must not be deleted while it is
    // selected.
    const win::Selection selected(m_dc, turned.get());
    SetTextColor(m_dc, color);
    // The turned text starts at its lower end. If it is 40 long and 12 high and centred on pixel
    // (100, 100), it starts at (94, 120).
    TextOutW(m_dc, Round(centre.x * m_scale - size.cy / 2.0), Round(centre.y * m_scale + size.cx / 2.0), text.data(),
             static_cast<int>(text.size()));
}

} // namespace instruments
