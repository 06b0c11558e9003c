#pragma once

#include "platform/instruments/Painter.h"
#include "platform/window/Window.h"

#include <utility>

namespace instruments {

// The base of all instruments. Each offers its state as window text, for screen readers and for tests.
class Instrument : public win::Canvas {
public:
    using Canvas::Canvas;

protected:
    // The area is the whole window, already filled with the background.
    virtual void Draw(Painter& painter, const RectF& area) = 0;
    RectF Area() const;

    // Assigns, and repaints only if that changes the member.
    template <typename T>
    void Change(T& member, std::type_identity_t<T> value)
    {
        if (member == value)
            return;
        member = std::move(value);
        Invalidate();
    }

private:
    void OnPaint(HDC dc, const RECT& area) final;
};

// Where a mouse message points, in units.
PointF MousePosition(const win::Message& message);

} // namespace instruments
