/*
 * Draws a two-position switch and reports clicks through onClick without changing its own
 * position. SetOn alone changes m_on, while m_pressed remembers a press, by mouse or space bar,
 * that has not ended yet. A click is raised on release, and only if that press is still valid.
 */
#include "platform/instruments/Switch.h"

#include <utility>

namespace instruments {

using namespace palette;

Switch::Switch(win::Window& parent, int id, const win::Rect& bounds, DWORD style)
    : Instrument(parent, id, bounds, WS_TABSTOP | style)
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
    // Half the height, so that the ends of the track are semicircles.
    const double radius = track.height / 2;
    const COLORREF color = Blend(m_on ? kGood : kUnlit, Background(), IsEnabled() ? 0 : 0.5);
    painter.FramedRoundRect(track, radius, color, HasFocus() ? kText : Blend(color, kText, 0.3));
    painter.FillCircle({m_on ? track.Right() - radius : track.x + radius, track.Centre().y}, radius - 3, kFace);
    // The word stands in the half that the knob leaves free.
    painter.Text(m_on ? L"ON" : L"OFF", {track.Centre().x + (m_on ? -radius : radius) * 0.75, track.Centre().y},
                 Anchor::Centre, m_on ? kFace : kScale, win::DialogFont(win::FontStyle::Bold));
}

win::Answer Switch::OnMessage(const win::Message& message)
{
    // As with a button, a press that began elsewhere, or ends elsewhere, is no click.
    switch (message.id) {
    case WM_LBUTTONDOWN:
        // With the capture, the release arrives here even if the pointer has left the window.
        SetCapture(Handle());
        m_pressed = true;
        return 0;
    case WM_LBUTTONUP: {
        RECT area{};
        GetClientRect(Handle(), &area);
        const POINTS point = MAKEPOINTS(message.lParam);
        // Must be settled before ReleaseCapture, which sends WM_CAPTURECHANGED at once and so
        // clears m_pressed. The coordinates are signed, as a captured pointer can be left of or
        // above the window.
        const bool clicked = std::exchange(m_pressed, false) && PtInRect(&area, {point.x, point.y});
        ReleaseCapture();
        if (clicked)
            Raise(onClick);
        return 0;
    }
    case WM_KEYDOWN:
        // Another key pressed while the space bar is down cancels the click; repeats of the space
        // bar keep it pending.
        m_pressed = message.wParam == VK_SPACE;
        break;
    case WM_KEYUP:
        if (message.wParam != VK_SPACE || !std::exchange(m_pressed, false))
            break;
        Raise(onClick);
        return 0;
    case WM_CAPTURECHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // A press that loses the capture or the focus is dropped. The repaint also updates the
        // frame, which shows the focus.
        m_pressed = false;
        Invalidate();
        break;
    }
    return Instrument::OnMessage(message);
}

} // namespace instruments
