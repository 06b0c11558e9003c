#include "platform/instruments/Switch.h"

namespace instruments {

using namespace palette;

Switch::Switch(win::Window& parent, int id, const win::Rect& bounds) : Instrument(parent, id, bounds, WS_TABSTOP)
{
    SetOn(false);
}

// A new text repaints the window.
void Switch::SetOn(bool on)
{
    m_on = on;
    SetText(on ? L"on" : L"off");
}

void Switch::Draw(Painter& painter, const RectF& area)
{
    const RectF track = area.Inset(1);
    const double radius = track.height / 2;
    const COLORREF color = Blend(m_on ? kGood : kUnlit, Background(), IsEnabled() ? 0 : 0.5);
    painter.FramedRoundRect(track, radius, color, HasFocus() ? kText : Blend(color, kText, 0.3));
    painter.FillCircle({m_on ? track.Right() - radius : track.x + radius, track.Centre().y}, radius - 3, kFace);
    painter.Text(m_on ? L"ON" : L"OFF", {track.Centre().x + (m_on ? -radius : radius) * 0.75, track.Centre().y},
                 Anchor::Centre, m_on ? kFace : kScale, win::DialogFont(win::FontStyle::Bold));
}

win::Answer Switch::OnMessage(const win::Message& message)
{
    if (message.id == WM_LBUTTONUP || (message.id == WM_KEYUP && message.wParam == VK_SPACE)) {
        Raise(onClick);
        return 0;
    }
    if (message.id == WM_SETFOCUS || message.id == WM_KILLFOCUS)
        Invalidate();
    return Instrument::OnMessage(message);
}

} // namespace instruments
