#pragma once

#include "platform/instruments/Meter.h"

#include <array>

namespace instruments {

// A round gauge with a needle, and its value and unit in figures below.
class AngularGauge final : public Meter {
public:
    AngularGauge(win::Window& parent, int id, const win::Rect& bounds) : Meter(parent, id, bounds, Range{}) {}

    // The ends of the first four of five sections. The middle one is green: the normal working range.
    void SetSectionEnds(const std::array<int, 4>& ends) { Change(m_sectionEnds, ends); }

private:
    void Draw(Painter& painter, const RectF& area) override;
    double AngleOf(double value) const;
    void DrawSections(Painter& painter, PointF centre, double radius) const;
    void DrawScale(Painter& painter, PointF centre, double radius) const;

    std::array<int, 4> m_sectionEnds{};
};

} // namespace instruments
