#include "platform/instruments/BarDisplay.h"

#include <algorithm>

namespace instruments {
namespace {

constexpr double kMargin = 8;
constexpr double kLineHeight = 16;
constexpr double kTickLength = 4;
constexpr double kLabelOffset = kTickLength + 2;
constexpr double kLeftRoom = 60;
constexpr double kRightRoom = 24;
constexpr double kTopRoom = 2 * kMargin + 2 * kLineHeight; // the title, and the value above a full bar
constexpr double kBottomRoom = kLabelOffset + 2 * kLineHeight + kMargin;
constexpr double kBarShare = 0.8; // of its band
constexpr int kValueSteps = 4;

constexpr COLORREF kFieldColor = RGB(250, 251, 252);
constexpr COLORREF kBarColor = RGB(65, 105, 225);

} // namespace

BarDisplay::BarDisplay(win::Window& parent, int id, const win::Rect& bounds, BarOptions options)
    : Instrument(parent, id, bounds), m_options(std::move(options))
{
    SetBackground(palette::kFace);
    Clear();
}

// A new text repaints the window.
void BarDisplay::SetValues(std::span<const double> values)
{
    const Range scale = m_options.values;
    std::wstring text;
    m_values.clear();
    for (std::size_t bar = 0; bar < m_options.count; ++bar) {
        m_values.push_back(bar < values.size() ? scale.At(scale.ClampedFraction(values[bar])) : scale.minimum);
        text += (bar == 0 ? L"" : L" ") + FormatGeneral(m_values.back());
    }
    SetText(text);
}

void BarDisplay::Draw(Painter& painter, const RectF& area)
{
    const RectF field{kLeftRoom, kTopRoom, area.width - kLeftRoom - kRightRoom, area.height - kTopRoom - kBottomRoom};
    painter.FrameRect(area, palette::kFrame);
    painter.Text(m_options.title, {field.Centre().x, kMargin}, Anchor::Top, palette::kText,
                 win::DialogFont(win::FontStyle::Bold));
    painter.FillRect(field, kFieldColor);
    DrawValueScale(painter, field);
    DrawBandScale(painter, field);
    DrawBars(painter, field);
    painter.FrameRect({field.x, field.y, field.width + 1, field.height + 1}, palette::kFrame);
}

void BarDisplay::DrawValueScale(Painter& painter, const RectF& field) const
{
    for (int step = 0; step <= kValueSteps; ++step) {
        const double fraction = static_cast<double>(step) / kValueSteps;
        const double y = field.Bottom() - fraction * field.height;
        painter.HorizontalLine(field.x, field.Right(), y, palette::kGrid);
        painter.HorizontalLine(field.x - kTickLength, field.x, y, palette::kFrame);
        painter.Text(FormatGeneral(m_options.values.At(fraction)), {field.x - kLabelOffset, y}, Anchor::Right,
                     palette::kScale);
    }
    painter.VerticalText(m_options.valueTitle, {kMargin + kLineHeight / 2, field.Centre().y}, palette::kText);
}

void BarDisplay::DrawBandScale(Painter& painter, const RectF& field) const
{
    const double labelTop = field.Bottom() + kLabelOffset;
    for (std::size_t limit = 0; limit <= m_values.size(); ++limit) {
        const double fraction = static_cast<double>(limit) / m_values.size();
        const double x = field.x + fraction * field.width;
        painter.VerticalLine(x, field.Bottom(), field.Bottom() + kTickLength, palette::kFrame);
        painter.Text(FormatGeneral(m_options.bands.At(fraction)), {x, labelTop}, Anchor::Top, palette::kScale);
    }
    painter.Text(m_options.bandTitle, {field.Centre().x, labelTop + kLineHeight + 2}, Anchor::Top, palette::kText);
}

void BarDisplay::DrawBars(Painter& painter, const RectF& field) const
{
    const double band = field.width / m_values.size();
    for (std::size_t index = 0; index < m_values.size(); ++index) {
        const double height = m_options.values.Fraction(m_values[index]) * field.height;
        if (height <= 0)
            continue;
        const RectF bar{field.x + (index + (1 - kBarShare) / 2) * band, field.Bottom() - height, kBarShare * band,
                        height};
        painter.FillRect(bar, {palette::Blend(kBarColor, palette::kFace, 0.2), kBarColor});
        painter.Text(FormatNumber(m_values[index], 1), {bar.Centre().x, bar.y - 2}, Anchor::Bottom, palette::kScale);
    }
}

} // namespace instruments
