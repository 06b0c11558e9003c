/*
 * Holds a value, or a notice in its place, and composes the window text from it, the unit, the
 * scale and the staleness. The setters compare first and rebuild the text only after a change.
 * Tick counts do not appear in the text, so SetScale repaints for them through Change.
 */
#include "platform/instruments/Meter.h"

#include <cmath>

namespace instruments {

Meter::Meter(win::Window& parent, int id, const win::Rect& bounds, std::optional<Range> range)
    : Instrument(parent, id, bounds, WS_CLIPCHILDREN), m_range(range)
{
    // Virtual calls do not reach a derived class during construction; the qualified name makes
    // that plain.
    Meter::ShowState();
}

void Meter::SetValue(double value)
{
    // A number that cannot be shown becomes a notice, which leaves Value() empty for the drawing
    // code.
    if (!CanShow(value))
        SetNotice(FormatNumber(value, 0));
    else if (std::exchange(m_value, value) != value)
        ShowState();
}

void Meter::SetNotice(std::wstring_view notice)
{
    if (!m_value && m_notice == notice)
        return;
    m_value.reset();
    m_notice = notice;
    ShowState();
}

void Meter::SetUnit(std::wstring_view unit, int decimals)
{
    if (m_unit == unit && m_decimals == decimals)
        return;
    m_unit = unit;
    m_decimals = decimals;
    ShowState();
}

void Meter::SetScale(Range range, int majorTicks, int minorTicks)
{
    Change(m_majorTicks, majorTicks);
    Change(m_minorTicks, minorTicks);
    if (m_range == range)
        return;
    Change(m_range, range);
    ShowState();
}

void Meter::SetStale(bool stale)
{
    if (std::exchange(m_stale, stale) != stale)
        ShowState();
}

std::wstring Meter::Reading() const
{
    return m_value ? FormatNumber(*m_value, m_decimals) : m_notice;
}

Ticks Meter::GetTicks(int maxSteps) const
{
    const Range range = GetRange();
    const int steps = m_majorTicks - 1;
    if (steps < 1 || steps > maxSteps)
        return RoundTicks(range, maxSteps);

    // For 0 to 100 with 5 major ticks and 1 minor, there are 4 steps of 2 parts: i runs from 0 to
    // 8, even ones are major (0, 25, 50...) and odd ones minor (12.5, 37.5...).
    const int parts = m_minorTicks + 1;
    Ticks ticks{.decimals = std::fmod(range.maximum - range.minimum, steps) == 0 ? 0 : 1};
    for (int i = 0; i <= steps * parts; ++i)
        (i % parts == 0 ? ticks.major : ticks.minor).push_back(range.At(static_cast<double>(i) / (steps * parts)));
    return ticks;
}

void Meter::ShowState()
{
    std::wstring text = Reading();
    if (m_value && !m_unit.empty())
        text += L" " + m_unit;
    if (m_range)
        text += L" (" + FormatNumber(m_range->minimum, 0) + L" to " + FormatNumber(m_range->maximum, 0) + L")";
    SetText(m_stale ? text + L" stale" : text);
}

} // namespace instruments
