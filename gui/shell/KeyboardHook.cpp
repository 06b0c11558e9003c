#include "gui/shell/KeyboardHook.h"

#include "platform/window/Panel.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

HWND ParentOf(HWND window)
{
    return GetWindowLongW(window, GWL_STYLE) & WS_CHILD ? GetParent(window) : nullptr;
}

bool IsWithin(HWND window, HWND area)
{
    return area && (window == area || IsChild(area, window));
}

bool TakesInput(HWND window)
{
    return IsWindowVisible(window) && IsWindowEnabled(window);
}

bool IsDown(int key)
{
    return GetKeyState(key) < 0;
}

// The focused window counts as a stop whatever it is, so that Tab goes on from its place.
void CollectTabStops(HWND window, HWND focus, std::vector<HWND>& stops)
{
    const bool isContainer = GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT;
    const bool isStop = !isContainer && TakesInput(window) && (GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP);
    if (isStop || (isContainer ? window == focus : IsWithin(focus, window)))
        stops.push_back(window);
    if (isContainer && TakesInput(window)) {
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            CollectTabStops(child, focus, stops);
    }
}

void MoveFocus(std::span<const HWND> areas, HWND focus, bool backwards)
{
    std::vector<HWND> stops;
    for (const HWND area : areas) {
        const std::size_t before = stops.size();
        if (area)
            CollectTabStops(area, focus, stops);
        if (stops.size() == before && TakesInput(area))
            stops.push_back(area);
    }
    if (stops.empty())
        return;

    if (backwards)
        std::ranges::reverse(stops);
    auto next = std::ranges::find(stops, focus);
    if (next == stops.end()) // the focus is on an inner window of a control
        next = std::ranges::find_if(stops, [&](HWND stop) { return IsChild(stop, focus); });
    const HWND target = next == stops.end() || ++next == stops.end() ? stops.front() : *next;

    SendMessageW(target, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(target, EM_SETSEL, 0, -1);
    for (HWND parent = ParentOf(target); parent; parent = ParentOf(parent)) {
        if (auto* panel = dynamic_cast<win::Panel*>(win::Window::From(parent)))
            panel->ScrollIntoView(target);
    }
    SetFocus(target);
}

bool HandleKey(MSG& message)
{
    const IKeyboardAreas* owner = nullptr;
    for (HWND window = message.hwnd; window && !owner; window = ParentOf(window))
        owner = dynamic_cast<const IKeyboardAreas*>(win::Window::From(window));
    if (!owner)
        return false;

    const auto areas = owner->GetKeyboardAreas();
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && !IsDown(VK_CONTROL)) {
        MoveFocus(areas, message.hwnd, IsDown(VK_SHIFT));
        return true;
    }
    const auto area = std::ranges::find_if(areas, [&](HWND candidate) { return IsWithin(message.hwnd, candidate); });
    return area != areas.end() && IsDialogMessageW(*area, &message);
}

LRESULT CALLBACK OnGetMessage(int code, WPARAM flags, LPARAM data) noexcept
{
    auto* message = reinterpret_cast<MSG*>(data);
    if (code == HC_ACTION && (flags & PM_REMOVE) && message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST) {
        try {
            if (HandleKey(*message))
                *message = {.message = WM_NULL, .time = message->time, .pt = message->pt};
        } catch (const std::bad_alloc&) { // the frame gets the key
        }
    }
    return CallNextHookEx(nullptr, code, flags, data);
}

} // namespace

CKeyboardHook::CKeyboardHook() : m_hook(SetWindowsHookExW(WH_GETMESSAGE, OnGetMessage, nullptr, GetCurrentThreadId()))
{}

CKeyboardHook::~CKeyboardHook()
{
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
}
