/*
 * Draws a plot from the outside in: frame and title, the legend at the bottom, the axes, and then
 * the curves and labels, clipped to the field between the axes. DrawAxes sets m_field to what the
 * legend, the tick labels and the axis titles leave over. Place turns a point into a position in
 * that field, so it gives right results only once the layout is done. Grid, ticks, curves and
 * labels all go through Place and therefore move together when the view changes.
 */
#include "platform/instruments/Plot.h"

#include <algorithm>
#include <cmath>

namespace instruments {
namespace {

constexpr double kMargin = 8;
constexpr double kLineHeight = 16;
constexpr double kTickLength = 4;
constexpr double kLabelOffset = kTickLength + 2;
constexpr double kXTickSpacing = 40;
constexpr double kYTickSpacing = 26;
constexpr double kOverhang = 8; // of the last label of the X axis
constexpr double kSampleLength = 18;
constexpr double kLegendGap = 16;
constexpr COLORREF kFieldColor = RGB(250, 251, 252);

double StrokeOf(const PlotChannel& channel)
{
    // Widths 1, 3 and 5 give strokes of 1, 2 and 3.
    return (channel.width + 1) / 2.0;
}

Ticks TicksOf(Range range, double length, double spacing)
{
    // A length of 210 at a spacing of 26 gives 8. The lower limit of 2 also covers a field that
    // has shrunk to nothing or to a negative length.
    return RoundTicks(range, std::max(2, static_cast<int>(length / spacing)));
}

// Of the points that follow each other within one column of pixels, only the ends and the extremes can be seen. So the
// cost of drawing depends on the width of the plot, not on the number of points.
std::vector<PointF> Thin(std::span<const PointF> points, const RectF& field)
{
    const double pixelsPerUnit = static_cast<double>(win::Dpi()) / win::kUnitsPerInch;
    const auto column = [&](PointF point) {
        // All points far to the left share one column just outside the field, and those far to the
        // right another, so they are thinned too, however far the curve runs out of sight.
        return std::floor(std::clamp(point.x, field.x - kMargin, field.Right() + kMargin) * pixelsPerUnit);
    };

    std::vector<PointF> kept;
    for (auto first = points.begin(); first != points.end();) {
        const auto end = std::find_if(first, points.end(), [&](PointF each) { return column(each) != column(*first); });
        const auto [low, high] = std::ranges::minmax_element(first, end, {}, &PointF::y);
        auto previous = end;
        // Ordering the two extremes by position keeps the course of the line: the heights 5, 9, 6,
        // 1, 7 in one column leave 5, 9, 1, 7.
        for (const auto point : {first, std::min(low, high), std::max(low, high), end - 1}) {
            // The four can coincide, and a column with a single point names it four times. They
            // come in order, so comparing with the one before is enough to keep each once; `end`
            // is a start value that none of them equals.
            if (std::exchange(previous, point) != point)
                kept.push_back(*point);
        }
        first = end;
    }
    return kept;
}

} // namespace

void Plot::Draw(Painter& painter, const RectF& area)
{
    painter.FrameRect(area, palette::kFrame);
    painter.Text(m_title, {kMargin, PlotToolbar::kHeight / 2.0 + 1}, Anchor::Left, palette::kText,
                 win::DialogFont(win::FontStyle::Bold));

    RectF room{kMargin, PlotToolbar::kHeight + kMargin / 2, area.width - 2 * kMargin};
    room.height = area.height - room.y - kMargin / 2;
    // Must come before the axes, which share out the height that the legend leaves.
    if (m_legendShown)
        room.height -= DrawLegend(painter, room);
    DrawAxes(painter, room);

    // From here on drawing is confined to the field, so curves that run out of sight don't cross
    // the scales. The inset spares the frame.
    painter.Clip(m_field.Inset(1));
    for (const PlotChannel& channel : m_channels) {
        if (channel.visible)
            DrawCurve(painter, channel);
    }
    for (const PlotLabel& label : m_labels) {
        // The index is checked for hidden channels as well: a label for a channel that doesn't
        // exist throws std::out_of_range.
        const PlotChannel& channel = m_channels.at(label.channel);
        PointF at = Place(label.at, channel.yAxis);
        // Keeps half a line of distance from both edges. In a field lower than one line the limits
        // cross, and the outer max then decides for the top; std::clamp would be undefined there.
        at.y = std::max(m_field.y + kLineHeight / 2, std::min(at.y, m_field.Bottom() - kLineHeight / 2));
        if (channel.visible)
            painter.Text(label.text, at, Anchor::Centre, palette::kValue, win::DialogFont(win::FontStyle::Bold));
    }
}

PointF Plot::Place(PlotPoint point, std::size_t yAxis) const
{
    return {m_field.x + ShownX().Fraction(point.x) * m_field.width,
            m_field.Bottom() - ShownY(yAxis).Fraction(point.y) * m_field.height};
}

// Fills centred rows at the bottom of the area, and returns their height: at least one row, so that the field keeps its
// size when the first curve appears.
double Plot::DrawLegend(Painter& painter, const RectF& area) const
{
    struct Row {
        std::vector<const PlotChannel*> channels;
        // Each entry adds a gap after itself, and this start value takes one back: entries of 60
        // and 80 make -16 + 76 + 96 = 156, with one gap between them.
        double width = -kLegendGap;
    };
    const auto widthOf = [&](const PlotChannel& channel) {
        return kSampleLength + kTickLength + painter.TextWidth(channel.title) + kLegendGap;
    };

    std::vector<Row> rows(1);
    for (const PlotChannel& channel : m_channels) {
        if (!channel.visible || channel.title.empty())
            continue;
        // A row without entries never wraps, so an entry wider than the whole area gets a row to
        // itself instead of leaving an empty one behind.
        if (!rows.back().channels.empty() && rows.back().width + widthOf(channel) > area.width)
            rows.emplace_back();
        rows.back().channels.push_back(&channel);
        rows.back().width += widthOf(channel);
    }

    const double height = rows.size() * kLineHeight;
    double y = area.Bottom() - height + kLineHeight / 2;
    for (const Row& row : rows) {
        double x = area.Centre().x - row.width / 2;
        for (const PlotChannel* channel : row.channels) {
            painter.Line({x, y}, {x + kSampleLength, y}, StrokeOf(*channel), channel->color);
            painter.Text(channel->title, {x + kSampleLength + kTickLength, y}, Anchor::Left, palette::kText);
            x += widthOf(*channel);
        }
        y += kLineHeight;
    }
    return height;
}

// Lays out the field within the room. The first visible Y axis stands on its left and gives the grid, the others stand
// on its right.
void Plot::DrawAxes(Painter& painter, const RectF& room)
{
    struct Column {
        std::size_t axis;
        Ticks ticks;
        double width = 0;
    };

    m_field = room;
    // The height must be final before the Y ticks are chosen below, since their number depends on
    // it.
    if (m_xAxis.visible)
        m_field.height -= kTickLength + (m_xAxis.title.empty() ? 1 : 2) * kLineHeight;

    std::vector<Column> columns;
    for (std::size_t axis = 0; axis < m_yAxes.size(); ++axis) {
        if (!m_yAxes[axis].visible)
            continue;
        Column column{axis, TicksOf(ShownY(axis), m_field.height, kYTickSpacing)};
        for (const double value : column.ticks.major)
            column.width = std::max(column.width, painter.TextWidth(FormatNumber(value, column.ticks.decimals)));
        column.width += kLabelOffset + (m_yAxes[axis].title.empty() ? 0 : kLineHeight + kTickLength);
        m_field.x += columns.empty() ? column.width : 0;
        // `columns` doesn't hold this axis yet, so the margin is taken only from the second axis
        // on the right onwards. Columns of 40, 30 and 30 take 40 + 30 + 38 = 108 from the width.
        m_field.width -= column.width + (columns.size() > 1 ? kMargin : 0);
        columns.push_back(std::move(column));
    }
    // A column on the right leaves enough space for the last label of the X axis; without one, the
    // space is kept free here.
    m_field.width -= columns.size() > 1 ? 0 : kOverhang;
    painter.FillRect(m_field, kFieldColor);
    // Only now is the width of the field final, which the X ticks depend on. The fill has to come
    // first, or it would cover the grid.
    if (m_xAxis.visible)
        DrawXAxis(painter);

    double right = m_field.Right();
    for (const Column& column : columns) {
        const bool onLeft = &column == &columns.front();
        const double line = onLeft ? m_field.x : right;
        const double outward = onLeft ? -1 : 1;
        painter.VerticalLine(line, m_field.y, m_field.Bottom(), palette::kFrame);
        for (const double value : column.ticks.major) {
            const double y = Place({.y = value}, column.axis).y;
            const double tick = onLeft ? line - kTickLength : line;
            if (onLeft)
                painter.HorizontalLine(m_field.x, m_field.Right(), y, palette::kGrid);
            painter.HorizontalLine(tick, tick + kTickLength, y, palette::kFrame);
            painter.Text(FormatNumber(value, column.ticks.decimals), {line + outward * kLabelOffset, y},
                         onLeft ? Anchor::Right : Anchor::Left, palette::kScale);
        }
        // The title is centred in the outermost line of the column, for which the width above made
        // room.
        painter.VerticalText(m_yAxes[column.axis].title,
                             {line + outward * (column.width - kLineHeight / 2), m_field.Centre().y}, palette::kText);
        // Steps over the same width and margin that were taken from the field, so the next axis
        // stands clear of this one.
        right += onLeft ? 0 : column.width + kMargin;
    }
    // Last, so that it lies over the ends of the grid lines.
    painter.FrameRect({m_field.x, m_field.y, m_field.width + 1, m_field.height + 1}, palette::kFrame);
}

void Plot::DrawXAxis(Painter& painter) const
{
    const Ticks ticks = TicksOf(ShownX(), m_field.width, kXTickSpacing);
    const double bottom = m_field.Bottom();
    for (const double value : ticks.major) {
        // Only x is used, so any Y axis would do. Index 0 exists even when no Y axis is visible,
        // because none is ever removed.
        const double x = Place({.x = value}, 0).x;
        painter.VerticalLine(x, m_field.y, bottom, palette::kGrid);
        painter.VerticalLine(x, bottom, bottom + kTickLength, palette::kFrame);
        painter.Text(FormatNumber(value, ticks.decimals), {x, bottom + kLabelOffset}, Anchor::Top, palette::kScale);
    }
    painter.Text(m_xAxis.title, {m_field.Centre().x, bottom + kTickLength + kLineHeight}, Anchor::Top, palette::kText);
}

// A value that is no number leaves a gap.
void Plot::DrawCurve(Painter& painter, const PlotChannel& channel) const
{
    std::vector<PointF> run;
    const auto drawRun = [&] {
        // A single point has no line, so it is drawn as a dot and a value between two gaps stays
        // visible.
        if (run.size() == 1)
            painter.FillCircle(run.front(), StrokeOf(channel), channel.color);
        else
            painter.Polyline(Thin(run, m_field), StrokeOf(channel), channel.color);
        run.clear();
    };

    for (const PlotPoint& point : channel.points) {
        const PointF place = Place(point, channel.yAxis);
        // Tested after placing, so a finite value that overflows on the way to a position ends the
        // run too.
        if (std::isfinite(place.x) && std::isfinite(place.y))
            run.push_back(place);
        else
            drawRun();
    }
    // The last run has no gap behind it to draw it.
    drawRun();
}

} // namespace instruments
