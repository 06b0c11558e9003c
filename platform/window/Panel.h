#pragma once

#include "platform/window/Window.h"

#include <memory>
#include <utility>
#include <vector>

namespace win {

// A dialog without a template. Its controls are members of the derived class or are made with Add; Tab visits them in
// the order of their creation. With a content size, it scrolls when it is smaller than that.
class Panel : public Window {
public:
    explicit Panel(HWND parent, int id = kNoId, const Rect& bounds = {}, bool shown = true);
    // Made hidden, in this area of its parent in pixels.
    Panel(HWND parent, int id, const RECT& area);
    Panel(Window& parent, int id, const Rect& bounds = {}) : Panel(parent.Handle(), id, bounds) {}

    // Creates a child that lives as long as the panel: Add<Label>(kNoId, L"Stroke", Rect{12, 12, 120, 16}).
    template <typename Child, typename... Arguments>
    Child& Add(Arguments&&... arguments)
    {
        auto child = std::make_unique<Child>(*this, std::forward<Arguments>(arguments)...);
        Child& added = *child;
        m_children.push_back(std::move(child));
        return added;
    }

    // Scrolls back to the top left corner.
    void SetContentSize(Size size);
    Size ContentSize() const { return m_content; }
    // Sets the content size to hold every child, shown or not, with a margin to the right and below.
    void FitContent(int margin);
    void ScrollIntoView(HWND descendant);

protected:
    Answer OnMessage(const Message& message) override;
    POINT ScrollOffset() const override { return m_offset; }

private:
    void UpdateScrollBars();
    void Scroll(int bar, int request);
    void ScrollTo(POINT offset);

    std::vector<std::unique_ptr<Window>> m_children;
    Size m_content;
    POINT m_offset{};
    bool m_updatingBars = false;
};

} // namespace win
