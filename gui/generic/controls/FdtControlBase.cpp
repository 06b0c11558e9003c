/*
 * Keeps the windows of a control as one group that is moved and shown together, and links it with
 * its controller and view. m_windows lists own and attached windows alike, while m_ownedWindows
 * holds those the control made, which are the ones that Destroy() removes.
 */
#include "gui/generic/controls/FdtControlBase.h"

#include "common/Conversions.h"

#include <algorithm>

void CFdtControlBase::Create()
{
    if (m_windows.empty())
        CreateWindows();
}

void CFdtControlBase::Destroy()
{
    for (const auto& window : m_ownedWindows) {
        // The object itself stays in m_ownedWindows, so pointers to it held elsewhere in the
        // control still point to a live object.
        std::erase(m_windows, window.get());
        window->Destroy();
    }
}

void CFdtControlBase::SetLabel(std::wstring_view text)
{
    if (m_label)
        m_label->SetText(text);
}

void CFdtControlBase::Show(bool shown)
{
    for (win::Window* window : m_windows)
        window->Show(shown);
}

win::Rect CFdtControlBase::GetBoundingRect() const
{
    if (m_windows.empty())
        return {};
    win::Rect all = m_windows.front()->Bounds();
    for (const win::Window* window : m_windows) {
        const win::Rect bounds = window->Bounds();
        const int x = std::min(all.x, bounds.x);
        const int y = std::min(all.y, bounds.y);
        all = {x, y, std::max(all.Right(), bounds.Right()) - x, std::max(all.Bottom(), bounds.Bottom()) - y};
    }
    return all;
}

void CFdtControlBase::MoveTo(win::Point position)
{
    // Taken once before the first move, as moving a window changes it. Windows at x 0 and 60 moved
    // to 100 end at 100 and 160.
    const win::Rect all = GetBoundingRect();
    for (win::Window* window : m_windows) {
        const win::Rect bounds = window->Bounds();
        window->MoveTo({bounds.x + position.x - all.x, bounds.y + position.y - all.y});
    }
}

void CFdtControlBase::AddWindow(win::Window* window)
{
    if (window && std::ranges::find(m_windows, window) == m_windows.end())
        m_windows.push_back(window);
}

win::Event CFdtControlBase::WhileAlive(win::Event handler) const
{
    // Holds a weak pointer, for a strong one would keep m_alive from expiring with the control.
    return [alive = std::weak_ptr(m_alive), handler = std::move(handler)] {
        if (!alive.expired())
            handler();
    };
}

bool CFdtControlBase::Raise(CUIEventBase& event)
{
    const bool handled = m_site.controller.HandleEvent(event);
    // An answer without an error leaves the earlier one in place.
    if (event.error)
        m_semanticError = event.error;
    return handled;
}

void CFdtControlBase::SetStatusLevel(StatusLevel level)
{
    // The new level is stored before the view is told, and an unchanged level tells it nothing.
    if (std::exchange(m_statusLevel, level) != level)
        m_site.view.UpdateStatusLevel();
}

void CFdtControlBase::SetToolTip(const win::Window& window, std::wstring_view text) const
{
    if (text.empty())
        m_site.view.RemoveToolTip(window.Handle());
    else
        m_site.view.SetToolTip(window.Handle(), text);
}

void CFdtControlBase::ReadToolTip(const xml::Node& controlData, const win::Window& window) const
{
    // A missing attribute keeps the present tool tip, while an empty one removes it.
    if (const std::optional<std::wstring> text = controlData.Attribute(L"tooltip"))
        SetToolTip(window, *text);
}

bool CFdtControlBase::ReadFlag(const xml::Node& controlData, std::wstring_view attribute)
{
    return CConversions::to_bool(controlData.AttributeOr(attribute, L"1"));
}
