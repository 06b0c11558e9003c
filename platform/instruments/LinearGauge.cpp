/*
 * Draws a value as the filled part of a track, in three forms, one of which the user can drag.
 * Drawing turns the value into a fraction of the range and that into a length; ValueAt goes the
 * opposite way for the mouse. A drag starts with the left button, reports each move through onDrag
 * and finishes in EndDrag, whichever message ends it.
 */
#include "platform/instruments/LinearGauge.h"

#include <algorithm>

namespace instruments {
namespace {

using namespace palette;

constexpr double kLabelPitch = 13; // the least room for a label of a scale
constexpr double kMajorTick = 8;
constexpr double kMinorTick = 4;

// Ticks and labels on the left of an upright track.
void DrawScale(Painter& painter, const RectF& track, Range range, const Ticks& ticks)
{
    const double right = track.x - 3;
    // Window coordinates grow downwards, so the fraction is taken off the bottom: halfway up a
    // track from 8 to 108 is 58.
    const auto heightOf = [&](double value) { return track.Bottom() - range.Fraction(value) * track.height; };
    for (const double value : ticks.minor)
        painter.HorizontalLine(right - kMinorTick, right, heightOf(value), kFrame);
    for (const double value : ticks.major) {
        painter.HorizontalLine(right - kMajorTick, right, heightOf(value), kScale);
        painter.Text(FormatNumber(value, ticks.decimals), {right - kMajorTick - 3, heightOf(value)}, Anchor::Right,
                     kScale);
    }
}

// Only the upper edge moves with the value: at 0.25, a track from 8 to 108 is filled from 83 down
// to 108.
RectF FilledPart(const RectF& track, double fraction)
{
    return {track.x, track.Bottom() - fraction * track.height, track.width, fraction * track.height};
}

} // namespace

LinearGauge::LinearGauge(win::Window& parent, int id, const win::Rect& bounds, COLORREF color)
    : Meter(parent, id, bounds, Range{}), m_color(color)
{}

void LinearGauge::SetDraggable(bool draggable)
{
    Change(m_draggable, draggable);
    if (!draggable)
        EndDrag({});
}

void LinearGauge::Draw(Painter& painter, const RectF& area)
{
    constexpr double kTrackWidth = 24;
    const RectF track{area.Centre().x - 4, kEndMargin, kTrackWidth, area.height - 2 * kEndMargin};
    // The track limits the steps: 130 units have room for 10 labels of 13 units each.
    DrawScale(painter, track, GetRange(), GetTicks(static_cast<int>(track.height / kLabelPitch)));
    painter.FramedRoundRect(track.Inset(-1), 2, kTrack, kUnlit);
    // Without a value the gauge shows just its scale and an empty track. The code below
    // dereferences Value() and relies on this return.
    if (!Value())
        return;

    const COLORREF color = UnlessStale(m_color);
    const RectF filled = FilledPart(track, GetRange().ClampedFraction(*Value()));
    painter.FillRect(filled, color);
    if (m_draggable) {
        const RectF grip{track.x - 2, filled.y - 6, track.width + 14, 12};
        painter.FramedRoundRect(grip, 3, {kFace, kTrack}, kValue);
        painter.HorizontalLine(grip.x + 4, grip.Right() - 4, filled.y, kValue);
    } else {
        const double tip = track.Right() + 3;
        const PointF pointer[] = {{tip, filled.y}, {tip + 10, filled.y - 6}, {tip + 10, filled.y + 6}};
        painter.FillPolygon(pointer, color);
    }
}

double LinearGauge::ValueAt(PointF point) const
{
    // The range runs from the bottom of the track to its top, so that a lower point gives a
    // smaller value. In a window 216 high, y = 58 is (58 - 208) / (8 - 208) = 0.75 of the scale.
    // Clamping holds the value at the ends when the captured mouse moves beyond them.
    const Range heights{Area().height - kEndMargin, kEndMargin};
    return GetRange().At(heights.ClampedFraction(point.y));
}

void LinearGauge::EndDrag(std::optional<double> value)
{
    // The flag must fall before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED,
    // which calls this method again. That inner call then returns here, and onDrop is raised once,
    // with the value of the outer call.
    if (!std::exchange(m_dragging, false))
        return;
    // When the drag ends because another window took the capture, there is nothing of ours left to
    // release.
    if (GetCapture() == Handle())
        ReleaseCapture();
    Raise(onDrop, value);
}

win::Answer LinearGauge::OnMessage(const win::Message& message)
{
    switch (message.id) {
    case WM_SETCURSOR:
        if (!m_draggable)
            break;
        SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
        return TRUE;
    case WM_LBUTTONDOWN:
        m_dragging = m_draggable;
        if (m_dragging)
            SetCapture(Handle());
        // The press counts as the first move, so the value goes to the mouse at once.
        [[fallthrough]];
    case WM_MOUSEMOVE:
        if (m_dragging)
            Raise(onDrag, ValueAt(MousePosition(message)));
        return 0;
    case WM_LBUTTONUP:
        EndDrag(ValueAt(MousePosition(message)));
        return 0;
    case WM_RBUTTONDOWN:
    // Losing the capture cancels the drag just as the right button does, since the release of the
    // left button may never arrive here.
    case WM_CAPTURECHANGED:
        EndDrag({});
        return 0;
    }
    return Meter::OnMessage(message);
}

void Thermometer::Draw(Painter& painter, const RectF& area)
{
    constexpr double kBulb = 9;
    constexpr double kTubeWidth = 8;
    constexpr double kTop = 8;
    // Below the tube there must be room for the bulb: in an area 132 high the track runs from 8 to
    // 108 and the bulb is centred at 122.
    const RectF track{area.Centre().x + 4, kTop, kTubeWidth, area.height - kTop - 2 * kBulb - 6};
    const PointF bulb{track.Centre().x, area.Bottom() - kBulb - 1};
    const COLORREF color = Value() ? UnlessStale(kValue) : kTrack;

    DrawScale(painter, track, GetRange(), {.major = GetTicks(static_cast<int>(track.height / kLabelPitch)).major});
    // The order matters: the tube covers part of the bulb's rim, then the bulb covers the lower
    // end of the tube, so the two join without a line between them.
    painter.FillCircle(bulb, kBulb + 1, kUnlit);
    painter.FramedRoundRect({track.x - 1, track.y - 5, track.width + 2, bulb.y - track.y}, kTubeWidth, kTrack, kUnlit);
    painter.FillCircle(bulb, kBulb, color);
    RectF column = FilledPart(track, GetRange().ClampedFraction(Value().value_or(0)));
    // The column reaches down to the centre of the bulb, so that it stays connected at the lowest
    // value too.
    column.height = bulb.y - column.y;
    painter.FillRect(column, color);
}

// Passing no range keeps the scale out of the window text; GetRange then answers the default one.
LevelBar::LevelBar(win::Window& parent, int id, const win::Rect& bounds, COLORREF color)
    : Meter(parent, id, bounds, std::nullopt), m_color(color)
{
    SetUnit(L"%", 0);
}

void LevelBar::Draw(Painter& painter, const RectF& area)
{
    painter.FramedRoundRect(area, 3, kTrack, kUnlit);
    RectF filled = area;
    filled.width *= GetRange().ClampedFraction(Value().value_or(0));
    painter.FillRoundRect(filled, 3, UnlessStale(m_color));
}

} // namespace instruments
