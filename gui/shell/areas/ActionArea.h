/*
 * A bar of fixed height that reports every click through one callback, whichever button it came
 * from, and keeps what it needs to lay itself out again at any time.
 */
#pragma once

#include "gui/base/Areas.h"
#include "platform/window/Controls.h"
#include "platform/window/Panel.h"

#include <functional>
#include <memory>
#include <vector>

// The bar of buttons that end the work, beside a logo or a caption.
class CActionArea final : public win::Panel, public IActionArea {
public:
    static constexpr int kHeight = 46;

    explicit CActionArea(win::Window& parent);

    bool AddButton(ActionId action, std::wstring_view text, ButtonAlignment alignment) override;
    bool RemoveButton(ActionId action) override;
    void EnableButton(ActionId action, bool enabled) override;
    void EnableAllButtons(bool enabled) override;
    bool SetLogo(const std::filesystem::path& file) override;
    void SetCaption(std::wstring_view text, const LOGFONTW& font, COLORREF color) override;

    // Called with an event that carries the clicked button's action.
    std::function<void(CActionEvent&)> onAction;

private:
    struct Entry {
        ActionId action;
        ButtonAlignment alignment;
        std::unique_ptr<win::Button> button;
    };

    win::Answer OnMessage(const win::Message& message) override;
    void OnResize() override;
    void Decorate(win::Window& decoration, win::Size size);

    win::Bitmap m_loadedLogo; // as loaded, with its transparent colour
    win::Picture m_logo;
    // Declared before the caption, so that it is destroyed after the label that uses it.
    win::Font m_captionFont;
    win::Label m_caption;
    // 0 while there is no decoration, and the left buttons then start at the margin.
    int m_decorationWidth = 0;
    std::vector<Entry> m_buttons;
};
