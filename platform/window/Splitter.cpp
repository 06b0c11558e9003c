#include "platform/window/Splitter.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace win {
namespace {

constexpr int kMinimumRightWidth = 40;

// A pane that is already in place is left alone: moving a window costs calls to the window system even when nothing
// changes.
void Place(HWND pane, RECT wanted)
{
    if (!pane)
        return;
    wanted.right = std::max(wanted.right, wanted.left);
    RECT now{};
    GetWindowRect(pane, &now);
    MapWindowPoints(nullptr, GetParent(pane), reinterpret_cast<POINT*>(&now), 2);
    if (!EqualRect(&now, &wanted))
        SetWindowPos(pane, nullptr, wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

Splitter::Splitter(Window& parent, int id)
    : Window({.parent = parent.Handle(),
              .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
              .exStyle = WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT,
              .id = id})
{}

void Splitter::SetLeftPane(HWND pane)
{
    m_left = pane;
    HideLeftPane(m_leftHidden);
}

void Splitter::SetRightPane(HWND pane)
{
    m_right = pane;
    OnResize();
}

void Splitter::HideLeftPane(bool hide)
{
    m_leftHidden = hide;
    ShowWindow(m_left, hide ? SW_HIDE : SW_SHOWNA);
    OnResize();
}

bool Splitter::SetPosition(int position)
{
    const bool changed = std::exchange(m_position, position) != position;
    OnResize();
    return changed;
}

int Splitter::BarPosition() const
{
    const int room = ClientSize().width - kBarWidth;
    return std::clamp(m_position == kMiddle ? room / 2 : m_position, 0, std::max(room - kMinimumRightWidth, 0));
}

RECT Splitter::RightPaneArea() const
{
    RECT client{};
    GetClientRect(Handle(), &client);
    return {m_leftHidden ? 0 : ToPixels(BarPosition() + kBarWidth), 0, client.right, client.bottom};
}

void Splitter::OnResize()
{
    RECT client{};
    GetClientRect(Handle(), &client);
    Place(m_left, {0, 0, ToPixels(BarPosition()), client.bottom});
    Place(m_right, RightPaneArea());
}

Answer Splitter::OnMessage(const Message& message)
{
    const auto isOnBar = [&](int x) { return !m_leftHidden && x >= BarPosition() && x <= BarPosition() + kBarWidth; };
    switch (message.id) {
    case WM_LBUTTONDOWN:
        if (isOnBar(ToUnits(GET_X_LPARAM(message.lParam))))
            SetCapture(Handle());
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == Handle())
            SetPosition(std::max(ToUnits(GET_X_LPARAM(message.lParam)) - kBarWidth / 2, 0));
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == Handle())
            ReleaseCapture();
        return 0;
    case WM_SETCURSOR:
        if (POINT cursor{}; reinterpret_cast<HWND>(message.wParam) == Handle() && GetCursorPos(&cursor) &&
                            ScreenToClient(Handle(), &cursor) && isOnBar(ToUnits(cursor.x))) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        break;
    }
    return {};
}

} // namespace win
