/*
 * Turns paint and mouse messages, which count in pixels, into drawing and positions in units.
 */
#include "platform/instruments/Instrument.h"

#include <windowsx.h>

namespace instruments {
namespace {

double ToUnits(long pixels)
{
    return static_cast<double>(pixels) * win::kUnitsPerInch / win::Dpi();
}

} // namespace

RectF Instrument::Area() const
{
    RECT area{};
    GetClientRect(Handle(), &area);
    return {0, 0, ToUnits(area.right), ToUnits(area.bottom)};
}

void Instrument::OnPaint(HDC dc, const RECT&)
{
    Painter painter(dc);
    Draw(painter, Area());
}

PointF MousePosition(const win::Message& message)
{
    // These macros keep the sign, so a captured mouse left of the window gives a negative x.
    return {ToUnits(GET_X_LPARAM(message.lParam)), ToUnits(GET_Y_LPARAM(message.lParam))};
}

} // namespace instruments
