#pragma once

#include "platform/instruments/Meter.h"

#include <functional>

namespace instruments {

// An upright bar with a scale, which the user may be allowed to drag.
class LinearGauge final : public Meter {
public:
    static constexpr int kEndMargin = 8; // between the window's edge and the end of the scale

    LinearGauge(win::Window& parent, int id, const win::Rect& bounds, COLORREF color = palette::kValue);

    // Switching it off cancels a drag.
    void SetDraggable(bool draggable);
    bool IsDragging() const { return m_dragging; }

    // The values lie within the scale. A drag ends with onDrop; without a value, it was cancelled.
    std::function<void(double)> onDrag;
    std::function<void(std::optional<double>)> onDrop;

private:
    void Draw(Painter& painter, const RectF& area) override;
    win::Answer OnMessage(const win::Message& message) override;
    double ValueAt(PointF point) const;
    void EndDrag(std::optional<double> value);

    COLORREF m_color;
    bool m_draggable = false;
    bool m_dragging = false;
};

class Thermometer final : public Meter {
public:
    Thermometer(win::Window& parent, int id, const win::Rect& bounds) : Meter(parent, id, bounds, Range{}) {}

private:
    void Draw(Painter& painter, const RectF& area) override;
};

// A bar without a scale that fills from the left, from 0 to 100.
class LevelBar final : public Meter {
public:
    LevelBar(win::Window& parent, int id, const win::Rect& bounds, COLORREF color);

private:
    void Draw(Painter& painter, const RectF& area) override;

    COLORREF m_color;
};

} // namespace instruments
