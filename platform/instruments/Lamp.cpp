/*
 * Keeps an on/off state with a colour for each and writes both into the window text, whose change
 * brings the repaint. The setters store a member and then rebuild the text, while drawing derives
 * lens and rim from the colour now shown.
 */
#include "platform/instruments/Lamp.h"

#include <algorithm>
#include <cwchar>

namespace instruments {

using namespace palette;

Lamp::Lamp(win::Window& parent, int id, const win::Rect& bounds, Shape shape)
    : Instrument(parent, id, bounds), m_shape(shape)
{
    ShowState();
}

void Lamp::SetOn(bool on)
{
    m_on = on;
    ShowState();
}

void Lamp::SetColor(COLORREF lit)
{
    m_lit = lit;
    // While the lamp is off this leaves the text as it was, and nothing needs repainting.
    ShowState();
}

void Lamp::SetOffColor(COLORREF unlit)
{
    m_unlit = unlit;
    ShowState();
}

// A new text repaints the window.
void Lamp::ShowState()
{
    const COLORREF color = ShownColor();
    // The longest text, "off #" and six digits, takes 11 characters and the terminator.
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"%ls #%02X%02X%02X", m_on ? L"on" : L"off", GetRValue(color),
                  GetGValue(color), GetBValue(color));
    SetText(text);
}

void Lamp::Draw(Painter& painter, const RectF& area)
{
    const COLORREF color = ShownColor();
    const COLORREF rim = Blend(color, kText, 0.4);
    const Ink lens{Blend(color, kFace, 0.4), Blend(color, kText, 0.12)};
    if (m_shape == Shape::Rectangular) {
        painter.FramedRoundRect(area, 3, lens, rim);
        return;
    }
    const double radius = std::min(area.width, area.height) / 2;
    painter.FillCircle(area.Centre(), radius, rim);
    // The smaller lens leaves one unit of the rim in sight.
    painter.FillCircle(area.Centre(), radius - 1, lens);
}

win::Answer Lamp::OnMessage(const win::Message& message)
{
    if (message.id != WM_LBUTTONUP)
        return Instrument::OnMessage(message);
    Raise(onClick);
    return 0;
}

} // namespace instruments
