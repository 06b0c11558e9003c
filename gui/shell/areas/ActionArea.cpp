/*
 * Lays out buttons at both ends of a bar, with a logo or a caption at the far left, and turns
 * clicks into action events. Adding or removing a button and setting a decoration all end in
 * OnResize, which works out every position anew from the list of buttons and the stored width of
 * the decoration. A change that affects the layout must therefore update those two first.
 */
#include "gui/shell/areas/ActionArea.h"

#include "common/ToNumber.h"
#include "gui/shell/areas/PictureSize.h"
#include "gui/shell/ShellIds.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kMargin = 10;
constexpr int kTextSlack = 3;
// 46 less a margin of 10 above and below leaves 26.
constexpr int kDecorationHeight = CActionArea::kHeight - 2 * kMargin;
constexpr win::Size kButton{100, 28};
constexpr int kButtonPitch = kButton.width + kMargin;

// The colour of the top left pixel is the transparent one. It is replaced before the logo is shrunk, which blends it.
win::Bitmap OnBackground(HBITMAP logo, COLORREF background)
{
    const SIZE size = win::SizeOf(logo);
    win::Bitmap result = win::MakeBitmap(size);
    const win::MemoryDc source;
    const win::MemoryDc target;
    const win::Selection sourceBitmap(source, logo);
    const win::Selection targetBitmap(target, result.get());
    win::Fill(target, {0, 0, size.cx, size.cy}, background);
    TransparentBlt(target, 0, 0, size.cx, size.cy, source, 0, 0, size.cx, size.cy, GetPixel(source, 0, 0));
    return result;
}

} // namespace

CActionArea::CActionArea(win::Window& parent)
    : Panel(parent, shell_id::kActionArea), m_logo(*this, win::kNoId),
      m_caption(*this, win::kNoId, {}, {}, SS_LEFTNOWORDWRAP)
{}

bool CActionArea::AddButton(ActionId action, std::wstring_view text, ButtonAlignment alignment)
{
    // The action is the button's key as well as its window id, so a second button for the same
    // action is refused.
    if (std::ranges::count(m_buttons, action, &Entry::action) != 0)
        return false;
    auto button = std::make_unique<win::Button>(*this, ToNumber(action), text);
    // The action is captured by value, since the entry that holds it may move when the vector
    // grows. The area itself owns the button, so the captured pointer stays valid as long as the
    // button does.
    button->onClick = [this, action] {
        CActionEvent event(action);
        Raise(onAction, event);
    };
    m_buttons.push_back({action, alignment, std::move(button)});
    OnResize();
    return true;
}

bool CActionArea::RemoveButton(ActionId action)
{
    const bool removed = std::erase_if(m_buttons, [&](const Entry& entry) { return entry.action == action; }) != 0;
    OnResize();
    return removed;
}

void CActionArea::EnableButton(ActionId action, bool enabled)
{
    if (const auto entry = std::ranges::find(m_buttons, action, &Entry::action); entry != m_buttons.end())
        entry->button->Enable(enabled);
}

void CActionArea::EnableAllButtons(bool enabled)
{
    for (const Entry& entry : m_buttons)
        entry.button->Enable(enabled);
}

bool CActionArea::SetLogo(const std::filesystem::path& file)
{
    // If the file can't be loaded, the present logo or caption stays as it is.
    win::Bitmap logo = win::LoadBitmapFile(file);
    if (!logo)
        return false;
    m_loadedLogo = std::move(logo);
    m_logo.SetBitmap(OnBackground(m_loadedLogo.get(), Background()));
    Decorate(m_logo, PictureSize(m_loadedLogo.get(), kDecorationHeight));
    return true;
}

void CActionArea::SetCaption(std::wstring_view text, const LOGFONTW& font, COLORREF color)
{
    LOGFONTW fitted = font;
    // The height in the caller's font is overridden, so that the caption fills the decoration's
    // height whatever was asked for.
    fitted.lfHeight = win::ToPixels(kDecorationHeight);
    m_captionFont.reset(CreateFontIndirectW(&fitted));
    m_caption.SetFont(m_captionFont.get());
    m_caption.SetTextColor(color);
    m_caption.SetText(text);
    // An empty text gets no slack either: a width of 0 tells OnResize that there is no decoration.
    const int width = text.empty() ? 0 : win::MeasureText(text, m_captionFont.get()).width + kTextSlack;
    Decorate(m_caption, {width, kDecorationHeight});
}

// The decoration set last wins: comparing addresses shows that one and hides the other.
void CActionArea::Decorate(win::Window& decoration, win::Size size)
{
    m_logo.Show(&decoration == &m_logo);
    m_caption.Show(&decoration == &m_caption);
    decoration.SetBounds({kMargin, kMargin, size.width, size.height});
    m_decorationWidth = size.width;
    OnResize();
}

// The logo stands on the colour of the scheme, which the user may change while the control is open.
win::Answer CActionArea::OnMessage(const win::Message& message)
{
    // Composed again from the bitmap as loaded, for the composed one no longer has its transparent
    // colour.
    if (message.id == WM_SYSCOLORCHANGE && m_loadedLogo)
        m_logo.SetBitmap(OnBackground(m_loadedLogo.get(), Background()));
    return Panel::OnMessage(message);
}

void CActionArea::OnResize()
{
    const win::Size client = ClientSize();
    const auto rightButtons =
        static_cast<int>(std::ranges::count(m_buttons, ButtonAlignment::Right, &Entry::alignment));
    // A decoration 80 wide puts the first left button at 10 + 80 + 3 + 10 = 103; without one it
    // stands at 10.
    int left = kMargin + (m_decorationWidth > 0 ? m_decorationWidth + kTextSlack + kMargin : 0);
    // Two right buttons in a width of 500 start at 500 - 220 = 280 and 390. The last ends at 490,
    // which leaves the margin. They keep the order in which they were added, from left to right.
    int right = client.width - rightButtons * kButtonPitch;
    for (const Entry& entry : m_buttons) {
        int& x = entry.alignment == ButtonAlignment::Left ? left : right;
        entry.button->SetBounds({x, (client.height - kButton.height) / 2, kButton.width, kButton.height});
        x += kButtonPitch;
    }
    Invalidate();
}
