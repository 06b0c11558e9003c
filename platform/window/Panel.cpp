#include "platform/window/Panel.h"

#include <algorithm>
#include <utility>

namespace win {
namespace {

constexpr int kScrollLine = 20;
constexpr int kLinesPerWheelNotch = 3;

RECT ClientArea(HWND window)
{
    RECT area{};
    GetClientRect(window, &area);
    return area;
}

void SetBar(HWND window, int bar, int content, int page)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMax = content > page ? content - 1 : 0;
    info.nPage = content > page ? static_cast<UINT>(std::max(page, 0)) : 0;
    SetScrollInfo(window, bar, &info, TRUE);
}

} // namespace

Panel::Panel(HWND parent, int id, const Rect& bounds, bool shown)
    : Window({.parent = parent,
              .style = WS_CHILD | WS_CLIPSIBLINGS | (shown ? DWORD{WS_VISIBLE} : 0),
              .exStyle = WS_EX_CONTROLPARENT,
              .id = id,
              .bounds = bounds})
{}

Panel::Panel(HWND parent, int id, const RECT& area)
    : Window({.parent = parent,
              .style = WS_CHILD | WS_CLIPSIBLINGS,
              .exStyle = WS_EX_CONTROLPARENT,
              .id = id,
              .area = area})
{}

void Panel::SetContentSize(Size size)
{
    m_content = size;
    ScrollTo({});
    UpdateScrollBars();
}

void Panel::FitContent(int margin)
{
    Size size;
    for (const Window* child : Children()) {
        const Rect bounds = child->Bounds();
        size = {std::max(size.width, bounds.Right() + margin), std::max(size.height, bounds.Bottom() + margin)};
    }
    SetContentSize(size);
}

void Panel::ScrollIntoView(HWND descendant)
{
    RECT target{};
    GetWindowRect(descendant, &target);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&target), 2);
    const RECT client = ClientArea(Handle());
    const auto shift = [](LONG from, LONG to, LONG page) { return std::min(from, std::max(to - page, LONG{0})); };
    ScrollTo({m_offset.x + shift(target.left, target.right, client.right),
              m_offset.y + shift(target.top, target.bottom, client.bottom)});
}

Answer Panel::OnMessage(const Message& message)
{
    switch (message.id) {
    case WM_ERASEBKGND:
        Fill(reinterpret_cast<HDC>(message.wParam), ClientArea(Handle()), Background());
        return TRUE;
    case WM_SIZE:
        UpdateScrollBars();
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (message.lParam != 0) // a slider's
            break;
        Scroll(message.id == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(message.wParam));
        return 0;
    case WM_MOUSEWHEEL:
        if (ToPixels(m_content.height) <= ClientArea(Handle()).bottom)
            break;
        ScrollTo({m_offset.x, m_offset.y - MulDiv(GET_WHEEL_DELTA_WPARAM(message.wParam),
                                                  ToPixels(kScrollLine * kLinesPerWheelNotch), WHEEL_DELTA)});
        return 0;
    }
    return {};
}

void Panel::UpdateScrollBars()
{
    // Showing a bar resizes the client area, which leads back here.
    if (std::exchange(m_updatingBars, true))
        return;

    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
    const RECT client = ClientArea(Handle());
    const SIZE room{client.right + (style & WS_VSCROLL ? barWidth : 0),
                    client.bottom + (style & WS_HSCROLL ? barHeight : 0)};
    const SIZE content{ToPixels(m_content.width), ToPixels(m_content.height)};

    const bool vertical = content.cy > 0 && content.cy > room.cy - (content.cx > room.cx ? barHeight : 0);
    const bool horizontal = content.cx > 0 && content.cx > room.cx - (vertical ? barWidth : 0);
    if (horizontal || (style & WS_HSCROLL))
        SetBar(Handle(), SB_HORZ, content.cx, room.cx - (vertical ? barWidth : 0));
    if (vertical || (style & WS_VSCROLL))
        SetBar(Handle(), SB_VERT, content.cy, room.cy - (horizontal ? barHeight : 0));
    ScrollTo(m_offset);
    m_updatingBars = false;
}

void Panel::Scroll(int bar, int request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), bar, &info);

    POINT offset = m_offset;
    LONG& position = bar == SB_HORZ ? offset.x : offset.y;
    switch (request) {
    case SB_LINEUP:
        position -= ToPixels(kScrollLine);
        break;
    case SB_LINEDOWN:
        position += ToPixels(kScrollLine);
        break;
    case SB_PAGEUP:
        position -= static_cast<LONG>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<LONG>(info.nPage);
        break;
    case SB_THUMBTRACK:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    }
    ScrollTo(offset);
}

void Panel::ScrollTo(POINT offset)
{
    const RECT client = ClientArea(Handle());
    offset.x = std::clamp(offset.x, LONG{0}, std::max(ToPixels(m_content.width) - client.right, LONG{0}));
    offset.y = std::clamp(offset.y, LONG{0}, std::max(ToPixels(m_content.height) - client.bottom, LONG{0}));
    const POINT previous = std::exchange(m_offset, offset);
    if (previous.x == offset.x && previous.y == offset.y)
        return;

    SetScrollPos(Handle(), SB_HORZ, offset.x, TRUE);
    SetScrollPos(Handle(), SB_VERT, offset.y, TRUE);
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT area{};
        GetWindowRect(child, &area);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
        SetWindowPos(child, nullptr, area.left + previous.x - offset.x, area.top + previous.y - offset.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

} // namespace win
