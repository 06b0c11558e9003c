/*
 * Creates and paints the controls that show a text or a picture or raise an event on a click. The
 * window is kept in m_label or m_picture, which the update methods then use, so it has to exist
 * before they run; the image control alone allows for having none. Clicks on a button or an image
 * go to the controller as events.
 */
#include "gui/generic/controls/SimpleControls.h"

namespace {

win::Rect AtOrigin(win::Size size)
{
    return {0, 0, size.width, size.height};
}

// The text, and the separator over what it leaves of the width.
class CaptionWindow : public win::Canvas {
public:
    CaptionWindow(Window& parent, int id, const win::Rect& bounds) : Canvas(parent, id, bounds)
    {
        SetFont(win::FontStyle::Bold);
    }

private:
    void OnPaint(HDC dc, const RECT& area) override
    {
        constexpr int kInset = 2;
        const std::wstring text = Text();
        RECT textArea = area;
        SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, GetSysColor(IsEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        // DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
        DrawTextW(dc, text.c_str(), -1, &textArea, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);

        // The added space keeps the line off the text; without text the line starts at the inset.
        const int textWidth = text.empty() ? 0 : win::ToPixels(win::MeasureText(text + L' ', GetFont()).width);
        const LONG left = area.left + textWidth + kInset;
        const LONG right = area.right - kInset;
        // Centres the two rows: in a height of 20 they are rows 9 and 10.
        const LONG y = area.top + (area.bottom - area.top - 1) / 2;
        // A text that fills the width leaves no room for the line.
        if (left < right) {
            win::Fill(dc, {left, y, right, y + 1}, GetSysColor(COLOR_BTNSHADOW));
            win::Fill(dc, {left, y + 1, right, y + 2}, GetSysColor(COLOR_BTNHIGHLIGHT));
        }
    }
};

TRIVERTEX Vertex(LONG x, LONG y, COLORREF color)
{
    // GDI wants 16 bits per channel, so the byte goes into the upper half: 151 becomes 38656.
    const auto wide = [](BYTE channel) { return static_cast<COLOR16>(channel << 8); };
    return {x, y, wide(GetRValue(color)), wide(GetGValue(color)), wide(GetBValue(color)), 0};
}

} // namespace

void CFdtStaticTextControl::CreateWindows()
{
    m_label = &MakeWindow<win::Label>(L"", AtOrigin(m_size));
}

void CFdtStaticTextControl::UpdateFromControlData(const xml::Node& controlData)
{
    if (const std::optional<std::wstring> label = controlData.Attribute(L"label"))
        SetLabel(*label);
}

void CFdtCaptionControl::CreateWindows()
{
    m_label = &MakeWindow<CaptionWindow>(AtOrigin(m_size));
}

void CFdtCaptionControl::UpdateAccess()
{
    m_label->Enable(CanEdit());
}

void CGradientStatic::SetColors(COLORREF start, COLORREF end)
{
    m_start = start;
    m_end = end;
    // The colours are used only in OnPaint, so a visible window needs a repaint to show them.
    Invalidate();
}

void CGradientStatic::OnPaint(HDC dc, const RECT& area)
{
    constexpr int kTextMargin = 10;
    // In horizontal mode the two opposite corners give the rectangle, and the colour runs from the
    // left one to the right one.
    TRIVERTEX corners[] = {Vertex(area.left, area.top, m_start), Vertex(area.right, area.bottom, m_end)};
    GRADIENT_RECT mesh{0, 1};
    GdiGradientFill(dc, corners, 2, &mesh, 1, GRADIENT_FILL_RECT_H);

    RECT textArea = area;
    textArea.left += win::ToPixels(kTextMargin);
    const win::Selection font(dc, win::DialogFont(win::FontStyle::Bold));
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    DrawTextW(dc, Text().c_str(), -1, &textArea, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void CFdtStaticControl::CreateWindows()
{
    AttachWindow(MakeWindow<CGradientStatic>(AtOrigin(m_size)));
}

// A created window passes through here too, so both kinds get the same colours.
void CFdtStaticControl::AttachWindow(CGradientStatic& window)
{
    window.SetColors(RGB(32, 151, 64), RGB(140, 200, 90));
    m_label = &window;
    AddWindow(&window);
}

void CFdtButtonControl::CreateWindows()
{
    auto& button = MakeWindow<win::Button>(L"", AtOrigin(m_size));
    button.onClick = [this] {
        CCommandEvent event(Source());
        m_site.controller.HandleEvent(event);
    };
    m_label = &button;
}

void CFdtButtonControl::UpdateFromControlData(const xml::Node& controlData)
{
    ReadToolTip(controlData, *m_label);
    m_enabled = ReadFlag(controlData, L"enabled");
    UpdateAccess();
}

void CFdtButtonControl::UpdateAccess()
{
    m_label->Enable(CanEdit());
}

void CFdtImageControl::CreateWindows()
{
    // A size such as {100, 0} counts as none, and the bitmap's own is taken.
    const bool sized = m_image.size.width != 0 && m_image.size.height != 0;
    const SIZE wanted = sized ? SIZE{win::ToPixels(m_image.size.width), win::ToPixels(m_image.size.height)} : SIZE{};
    win::Bitmap bitmap = m_image.file.empty() ? win::LoadBitmapResource(LOWORD(m_image.resourceId), wanted)
                                              : win::LoadBitmapFile(m_image.file, wanted);
    // m_picture stays null, which HasImage reports and UpdateAccess allows for.
    if (!bitmap)
        return;

    // Measured before the bitmap is moved into the picture.
    const SIZE natural = win::SizeOf(bitmap.get());
    m_picture = &MakeWindow<win::Picture>(AtOrigin(sized ? m_image.size : win::Size{natural.cx, natural.cy}));
    m_picture->SetBitmap(std::move(bitmap));
    // Without an action the picture gets no handler here, so releasing the mouse on it raises no
    // event.
    if (m_image.action != ActionId::None) {
        m_picture->onRelease = [this] {
            CActionEvent event(m_image.action);
            m_site.controller.HandleEvent(event);
        };
    }
}

void CFdtImageControl::UpdateAccess()
{
    if (m_picture)
        m_picture->Enable(CanEdit());
}
