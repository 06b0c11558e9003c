/*
 * Declares a toolbar window that owns the images its buttons refer to by index, and passes clicks
 * on to a single handler.
 */
#pragma once

#include "gui/base/Areas.h"
#include "platform/window/ImageList.h"
#include "platform/window/Window.h"

#include <functional>

// The row of small picture buttons below the header.
class CToolbarArea final : public win::Window, public IToolbarArea {
public:
    static constexpr int kHeight = 26;

    explicit CToolbarArea(win::Window& parent);
    ~CToolbarArea() override { Destroy(); } // before its images go

    void AddIconButton(ActionId action, HICON icon, ButtonState kind, std::wstring_view toolTip) override;
    void AddResourceBitmapButton(ActionId action, int bitmapId, ButtonState kind, std::wstring_view toolTip) override;
    void AddFileBitmapButton(ActionId action, const std::filesystem::path& file, ButtonState kind,
                             std::wstring_view toolTip) override;
    void AddSeparator() override;
    void SetChecked(ActionId action, bool checked);

    // Runs for clicks, not for SetChecked. OnCommand sets the state of the event only for check
    // buttons.
    std::function<void(CActionEvent&)> onAction;

private:
    void OnCommand(int code, int id) override;
    int AddImage(const win::Bitmap& bitmap);
    void AddButton(ActionId action, int image, ButtonState kind, std::wstring_view toolTip);

    // Buttons keep indexes into this list, so images are only ever added.
    win::ImageList m_images = win::MakeSmallImageList();
};
