#pragma once

#include "platform/instruments/Instrument.h"
#include "platform/instruments/Scale.h"

#include <optional>
#include <string>
#include <string_view>

namespace instruments {

// An instrument that shows one value. Its text is "49.8 %", then "(-10 to 110)" if it has a scale, then "stale" if it
// is. It is repainted only when that changes.
class Meter : public Instrument {
public:
    void SetValue(double value);
    // Shows a word in place of a value: "-" at first.
    void SetNotice(std::wstring_view notice);
    std::optional<double> Value() const { return m_value; }

    void SetUnit(std::wstring_view unit, int decimals);
    // So many major ticks, the ends included, and so many minor ones between two of them. Without a count, or when they
    // would crowd, the ticks lie at round values.
    void SetScale(Range range, int majorTicks = 0, int minorTicks = 0);
    // A stale value is grey.
    void SetStale(bool stale);

protected:
    Meter(win::Window& parent, int id, const win::Rect& bounds, std::optional<Range> range);

    std::wstring Reading() const; // the number, or the notice
    const std::wstring& Unit() const { return m_unit; }
    Range GetRange() const { return m_range.value_or(Range{}); }
    Ticks GetTicks(int maxSteps) const;
    COLORREF UnlessStale(COLORREF color) const { return m_stale ? palette::kStale : color; }
    virtual void ShowState();

private:
    std::optional<double> m_value;
    std::wstring m_notice = L"-";
    std::wstring m_unit;
    int m_decimals = 1;
    std::optional<Range> m_range;
    int m_majorTicks = 0;
    int m_minorTicks = 0;
    bool m_stale = false;
};

} // namespace instruments
