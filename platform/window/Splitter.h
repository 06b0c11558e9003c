#pragma once

#include "platform/window/Window.h"

namespace win {

// Two panes side by side, with a bar between them that the user drags. The panes are children of the splitter.
class Splitter : public Window {
public:
    static constexpr int kMiddle = -1;
    static constexpr int kBarWidth = 4;

    explicit Splitter(Window& parent, int id = kNoId);

    void SetLeftPane(HWND pane);
    void SetRightPane(HWND pane);
    // Where the right pane goes, in pixels: a pane made there needs no move.
    RECT RightPaneArea() const;
    void HideLeftPane(bool hide);
    bool IsLeftPaneHidden() const { return m_leftHidden; }

    // The width of the left pane, as far as there is room for it. True when that is a change.
    bool SetPosition(int position);

protected:
    Answer OnMessage(const Message& message) override;
    void OnResize() override;

private:
    int BarPosition() const;

    HWND m_left = nullptr;
    HWND m_right = nullptr;
    int m_position = kMiddle;
    bool m_leftHidden = false;
};

} // namespace win
