/*
 * Turns a value and its limits into a lit share and a caption, painted as a column of thin lines
 * above a text. Control data goes through ApplyControlData and ReadValue into the members, from
 * which UpdateBar derives what the Bar window gets. A caption may be set before that window
 * exists, since AttachWindow applies the stored state.
 */
#include "gui/generic/controls/FdtBarControl.h"

#include "common/Conversions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kLit = RGB(0, 255, 0);
constexpr COLORREF kUnlit = RGB(0, 125, 0);
constexpr int kLinePitch = 3;
constexpr int kTopMargin = 6;
constexpr int kTextMargin = 10;

// Two decimals at most.
std::wstring CaptionOf(double value)
{
    std::wstring text = CConversions::to_string(value, 2);
    // Zeros go only behind a decimal point: 2.50 becomes 2.5, 2.00 becomes 2, and 100 stays.
    if (text.find(L'.') != text.npos) {
        text.erase(text.find_last_not_of(L'0') + 1);
        if (text.ends_with(L'.'))
            text.pop_back();
    }
    return text;
}

// Halves go away from zero.
double RoundToHundredths(double value)
{
    // 2.125 gives 2125, then 2130 and 213, and so 2.13; -2.125 gives -2.13.
    return std::trunc((value * 1000 + std::copysign(5.0, value)) / 10) / 100;
}

} // namespace

void CFdtBarControl::Bar::SetLevel(double level)
{
    m_level = level;
    Invalidate();
}

void CFdtBarControl::Bar::OnPaint(HDC dc, const RECT& area)
{
    win::Fill(dc, area, RGB(0, 0, 0));

    const std::wstring text = Text();
    const LONG width = area.right - area.left;
    // At a width of 150, nine characters get letters min(18, 150 / 10) = 15 wide and a font
    // min(37, 30) = 30 high.
    const LONG textHeight = width / 4;
    // Narrower letters where the text wouldn't fit otherwise.
    const LONG letterWidth = std::min<LONG>(textHeight / 2, width / (static_cast<LONG>(text.size()) + 1));
    const win::Font font(CreateFontW(std::min(textHeight, 2 * letterWidth), letterWidth, 0, 0, FW_THIN, FALSE, FALSE,
                                     FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                     VARIABLE_PITCH, L"courier"));
    const win::Selection selection(dc, font.get());
    RECT textArea{area.left, area.bottom - kTextMargin - textHeight, area.right, area.bottom - kTextMargin};
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kLit);
    DrawTextW(dc, text.c_str(), -1, &textArea, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);

    const LONG top = area.top + kTopMargin;
    const LONG bottom = textArea.top - kTextMargin;
    // With top 6, bottom 106 and level 0.25, lines from 81 down are lit. Level 0 gives bottom,
    // which the loop never reaches.
    const double litFrom = bottom - m_level * (bottom - top);
    for (LONG y = top; y < bottom; y += kLinePitch)
        win::Fill(dc, {area.left + width / 4, y, area.right - width / 4, y + 1}, y >= litFrom ? kLit : kUnlit);
}

void CFdtBarControl::CreateWindows()
{
    AttachWindow(MakeWindow<Bar>(win::Rect{0, 0, m_size.width, m_size.height}, WS_BORDER));
}

void CFdtBarControl::AttachWindow(Bar& bar)
{
    m_bar = &bar;
    AddWindow(&bar);
    UpdateBar();
}

void CFdtBarControl::SetLabel(std::wstring_view text)
{
    m_caption = text;
    UpdateBar();
}

void CFdtBarControl::UpdateFromControlData(const xml::Node& controlData)
{
    try {
        ApplyControlData(controlData);
    } catch (const std::exception&) {
        // A malformed limit must not keep the view's other controls from their update.
    }
    UpdateBar();
}

// The limits come first because ReadValue checks the new value against them. A missing limit or
// value keeps the former one.
void CFdtBarControl::ApplyControlData(const xml::Node& controlData)
{
    if (const std::optional<std::wstring> maximum = controlData.Attribute(L"max"))
        m_maximum = CConversions::to_double(*maximum);
    if (const std::optional<std::wstring> minimum = controlData.Attribute(L"min"))
        m_minimum = CConversions::to_long(*minimum);
    m_semanticError.reset();
    if (const std::optional<std::wstring> value = controlData.Attribute(L"value"))
        ReadValue(*value);
    m_unit = controlData.AttributeOr(L"unit");
    m_bar->Enable(controlData.Attribute(L"enabled") != L"0");
}

void CFdtBarControl::ReadValue(const std::wstring& text)
{
    try {
        m_value = RoundToHundredths(CConversions::to_double(text));
        m_caption = CaptionOf(m_value);
    } catch (const std::exception&) {
        m_value = m_minimum;
        m_caption = text;
    }
    // Negated so that a NaN, which fails both comparisons, also counts as out of range.
    if (!(m_value >= m_minimum && m_value <= m_maximum))
        m_semanticError = L"Process value is out of range.";
}

void CFdtBarControl::UpdateBar()
{
    if (!m_bar)
        return;
    // Fractions are dropped from all three numbers: limits 0 and 50.9 with the value 25.5 give 25
    // / 50, a level of 0.5.
    const double span = std::trunc(m_maximum) - std::trunc(m_minimum);
    const double above = std::trunc(m_value) - std::trunc(m_minimum);
    // Also for limits that are equal, and so have no span to divide by.
    m_bar->SetLevel(!(above > 0) ? 0.0 : above >= span ? 1.0 : above / span);
    m_bar->SetText(m_caption + L' ' + m_unit);
}
