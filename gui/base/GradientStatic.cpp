/*
 * Paints a caption on a horizontal colour gradient. The setters only store a colour and invalidate
 * the window; OnPaint then draws the bands first and the text over them.
 */
#include "gui/base/GradientStatic.h"

namespace {

constexpr int kBands = 255;
constexpr int kTextMargin = 10;

} // namespace

CGradientStaticT::CGradientStaticT(win::Window& parent, int id, std::wstring_view text, const win::Rect& bounds)
    : Canvas(parent, id, bounds)
{
    SetFont(win::FontStyle::Bold);
    Window::SetText(text);
}

void CGradientStaticT::SetStartColor(COLORREF color)
{
    m_start = color;
    Invalidate();
}

void CGradientStaticT::SetEndColor(COLORREF color)
{
    m_end = color;
    Invalidate();
}

void CGradientStaticT::OnPaint(HDC dc, const RECT& area)
{
    for (int band = 0; band < kBands; ++band) {
        // Band 0 has the start colour, and the last band stops just short of the end: from 0 to
        // 255, band 254 gives 254.
        const auto mix = [band](int start, int end) { return start + (end - start) * band / kBands; };
        // Each band ends where the next begins, so rounding leaves no gaps: at a width of 300,
        // band 5 covers 5 to 7 and band 6 starts at 7.
        win::Fill(dc, {area.right * band / kBands, 0, area.right * (band + 1) / kBands, area.bottom},
                  RGB(mix(GetRValue(m_start), GetRValue(m_end)), mix(GetGValue(m_start), GetGValue(m_end)),
                      mix(GetBValue(m_start), GetBValue(m_end))));
    }
    RECT line{win::ToPixels(kTextMargin), 0, area.right, area.bottom};
    ::SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    // Without DT_NOPREFIX an ampersand in the caption would vanish and underline the next
    // character.
    DrawTextW(dc, Text().c_str(), -1, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
