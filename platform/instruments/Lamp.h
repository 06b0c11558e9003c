#pragma once

#include "platform/instruments/Instrument.h"

#include <functional>

namespace instruments {

// An indicator lamp. Its text is "off" or "on", and the colour it shows: "on #FF0A0A".
class Lamp : public Instrument {
public:
    enum class Shape { Round, Rectangular };

    Lamp(win::Window& parent, int id, const win::Rect& bounds = {}, Shape shape = Shape::Round);

    void SetOn(bool on);
    bool IsOn() const { return m_on; }
    void SetColor(COLORREF lit);
    void SetOffColor(COLORREF unlit);
    COLORREF ShownColor() const { return m_on ? m_lit : m_unlit; }

    std::function<void()> onClick;

protected:
    void Draw(Painter& painter, const RectF& area) override;
    win::Answer OnMessage(const win::Message& message) override;

private:
    void ShowState();

    Shape m_shape;
    bool m_on = false;
    COLORREF m_lit = palette::kGood;
    COLORREF m_unlit = palette::kUnlit;
};

} // namespace instruments
