/*
 * A header whose pictures can come from a resource or a file. Either way they pass through
 * SetPicture, which also renews the layout, while the texts go straight to their labels.
 */
#pragma once

#include "gui/base/Areas.h"
#include "platform/window/Controls.h"
#include "platform/window/Panel.h"

// The header: the device's picture and names, and the company's logo.
class CIdentificationArea final : public win::Panel, public IIdentificationArea {
public:
    static constexpr int kHeight = 70;

    explicit CIdentificationArea(win::Window& parent);

    // No new layout is needed for a text: the bounds of the labels depend on the pictures and the
    // window, and a text that is too long ends in an ellipsis.
    void SetDeviceType(std::wstring_view text) override { m_deviceType.SetText(text); }
    void SetCategory(std::wstring_view text) override { m_category.SetText(text); }
    void SetManufacturer(std::wstring_view text) override { m_manufacturer.SetText(text); }
    void SetDeviceImageResource(int bitmapId) override { SetPicture(m_device, win::LoadBitmapResource(bitmapId)); }
    void SetDeviceImageFile(const std::filesystem::path& file) override
    {
        SetPicture(m_device, win::LoadBitmapFile(file));
    }
    void SetLogoImageResource(int bitmapId) override { SetPicture(m_logo, win::LoadBitmapResource(bitmapId)); }
    void SetLogoImageFile(const std::filesystem::path& file) override { SetPicture(m_logo, win::LoadBitmapFile(file)); }

private:
    void OnResize() override;
    // Takes over the bitmap and hands it to the given picture.
    void SetPicture(win::Picture& picture, win::Bitmap bitmap);

    win::Picture m_device;
    win::Picture m_logo;
    win::Label m_deviceType;
    win::Label m_category;
    win::Label m_manufacturer;
};
