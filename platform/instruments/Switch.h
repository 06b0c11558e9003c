#pragma once

#include "platform/instruments/Instrument.h"

#include <functional>

namespace instruments {

// A switch that is also an indicator. A click or the space bar only asks for a change: the owner turns it when the
// change has come about. Its text is "on" or "off".
class Switch : public Instrument {
public:
    Switch(win::Window& parent, int id, const win::Rect& bounds = {}, DWORD style = 0);

    void SetOn(bool on);

    std::function<void()> onClick;

protected:
    void Draw(Painter& painter, const RectF& area) override;
    win::Answer OnMessage(const win::Message& message) override;

private:
    bool m_on = false;
    bool m_pressed = false;
};

} // namespace instruments
