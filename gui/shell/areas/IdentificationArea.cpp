/*
 * Arranges the header from left to right: the device's picture, three lines of text, and the logo
 * at the right edge. The widths of the pictures decide how much room the text gets, so replacing a
 * picture lays out everything again.
 */
#include "gui/shell/areas/IdentificationArea.h"

#include "gui/shell/areas/PictureSize.h"
#include "gui/shell/ShellIds.h"

#include <algorithm>

namespace {

constexpr int kMargin = 10;
// The heading and two lines, 20 + 15 + 15, are as high as the pictures may be: 70 - 2 * 10 = 50.
constexpr int kHeadingHeight = 20;
constexpr int kLineHeight = 15;
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kTextColor = RGB(0x20, 0x2A, 0x35);

} // namespace

CIdentificationArea::CIdentificationArea(win::Window& parent)
    : Panel(parent, shell_id::kIdentificationArea), m_device(*this, win::kNoId), m_logo(*this, win::kNoId),
      m_deviceType(*this, shell_id::kDeviceType, {}, {}, SS_ENDELLIPSIS),
      m_category(*this, shell_id::kCategory, {}, {}, SS_ENDELLIPSIS),
      m_manufacturer(*this, shell_id::kManufacturer, {}, {}, SS_ENDELLIPSIS)
{
    SetBackground(kBackground);
    m_deviceType.SetFont(win::FontStyle::Heading);
    for (win::Label* label : {&m_deviceType, &m_category, &m_manufacturer})
        label->SetTextColor(kTextColor);
}

void CIdentificationArea::SetPicture(win::Picture& picture, win::Bitmap bitmap)
{
    picture.SetBitmap(std::move(bitmap));
    OnResize();
}

void CIdentificationArea::OnResize()
{
    const win::Size device = PictureSize(m_device.GetBitmap(), kHeight - 2 * kMargin);
    const win::Size logo = PictureSize(m_logo.GetBitmap(), kHeight - 2 * kMargin);
    const int textLeft = device.width + 2 * kMargin;
    // With a client width of 400, a device 60 wide and a logo 80 wide, the text starts at 80, the
    // logo at 310, and the text is 220 wide. In a narrow window the logo stops at the text's left
    // edge, and the text width is held at 0 instead of going negative.
    const int logoLeft = std::max(ClientSize().width - logo.width - kMargin, textLeft);
    const int textWidth = std::max(logoLeft - kMargin - textLeft, 0);

    m_device.SetBounds({kMargin, kMargin, device.width, device.height});
    m_logo.SetBounds({logoLeft, kMargin, logo.width, logo.height});
    m_deviceType.SetBounds({textLeft, kMargin, textWidth, kHeadingHeight});
    m_category.SetBounds({textLeft, kMargin + kHeadingHeight, textWidth, kLineHeight});
    m_manufacturer.SetBounds({textLeft, kMargin + kHeadingHeight + kLineHeight, textWidth, kLineHeight});
    Invalidate();
}
