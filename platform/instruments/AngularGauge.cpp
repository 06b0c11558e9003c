#include "platform/instruments/AngularGauge.h"

#include <algorithm>
#include <cmath>

namespace instruments {
namespace {

using namespace palette;

constexpr double kStartAngle = 220;
constexpr double kSweep = 260;
constexpr double kBandWidth = 5;
constexpr int kMostSteps = 10;

} // namespace

double AngularGauge::AngleOf(double value) const
{
    return kStartAngle - kSweep * GetRange().ClampedFraction(value);
}

void AngularGauge::DrawSections(Painter& painter, PointF centre, double radius) const
{
    const COLORREF colors[] = {kFrame, kGrid, kGood, kGrid, kFrame};
    double from = kStartAngle;
    for (std::size_t i = 0; i < std::size(colors); ++i) {
        const double to = AngleOf(i < m_sectionEnds.size() ? m_sectionEnds[i] : GetRange().maximum);
        painter.Arc(centre, radius - kBandWidth / 2, from, to, kBandWidth, colors[i]);
        from = to;
    }
}

void AngularGauge::DrawScale(Painter& painter, PointF centre, double radius) const
{
    const Ticks ticks = GetTicks(kMostSteps);
    const auto drawTick = [&](double value, double length, double width) {
        painter.Line(OnCircle(centre, radius, AngleOf(value)), OnCircle(centre, radius - length, AngleOf(value)), width,
                     kScale);
    };
    for (const double value : ticks.minor)
        drawTick(value, 3, 0.8);

    // Long labels go to every other tick, or on a scale around zero to its middle and its ends.
    const Range range = GetRange();
    const std::size_t stride = range.maximum < 100 ? 1 : range.minimum >= 0 ? 2 : 5;
    for (std::size_t i = 0; i < ticks.major.size(); ++i) {
        drawTick(ticks.major[i], 6, 1.3);
        if (i % stride != 0)
            continue;
        const std::wstring label = FormatNumber(ticks.major[i], ticks.decimals);
        const PointF direction = OnCircle({}, 1, AngleOf(ticks.major[i]));
        const double inset = 9 + std::abs(direction.x) * painter.TextWidth(label) / 2 + std::abs(direction.y) * 5;
        painter.Text(label, OnCircle(centre, radius - inset, AngleOf(ticks.major[i])), Anchor::Centre, kScale);
    }
}

void AngularGauge::Draw(Painter& painter, const RectF& area)
{
    const PointF centre = area.Centre();
    const double radius = std::min(area.width, area.height) / 2;
    const double scaleRadius = radius - 4 - kBandWidth;
    painter.FillCircle(centre, radius, kUnlit);
    painter.FillCircle(centre, radius - 1, kFace);
    DrawSections(painter, centre, radius - 4);
    DrawScale(painter, centre, scaleRadius);

    painter.Text(Reading(), {centre.x, centre.y + 0.62 * radius}, Anchor::Centre, UnlessStale(kText),
                 win::DialogFont(win::FontStyle::Heading));
    const COLORREF color = Value() ? UnlessStale(kValue) : kStale;
    if (Value()) {
        painter.Text(Unit(), {centre.x, centre.y + 0.62 * radius + 8}, Anchor::Top, UnlessStale(kScale));
        const double angle = AngleOf(*Value());
        const PointF needle[] = {OnCircle(centre, scaleRadius, angle), OnCircle(centre, 10, angle + 162),
                                 OnCircle(centre, 10, angle - 162)};
        painter.FillPolygon(needle, color);
    }
    painter.FillCircle(centre, 5.5, color);
    painter.FillCircle(centre, 2, kFace);
}

} // namespace instruments
