#pragma once

#include "platform/instruments/Instrument.h"
#include "platform/instruments/Scale.h"

#include <span>
#include <string>
#include <vector>

namespace instruments {

struct BarOptions {
    std::wstring title;
    std::wstring valueTitle;
    std::wstring bandTitle;
    std::size_t count = 1;
    Range values = {};
    Range bands = {}; // shared equally among the bars
};

// A histogram. It draws its titles and scales itself, so that a picture of it explains itself. The window text is the
// values, separated by blanks.
class BarDisplay : public Instrument {
public:
    BarDisplay(win::Window& parent, int id, const win::Rect& bounds, BarOptions options);

    // The values are limited to the scale; a bar without one stands at the minimum.
    void SetValues(std::span<const double> values);
    void Clear() { SetValues({}); }
    std::span<const double> Values() const { return m_values; } // as limited, one for each bar

protected:
    void Draw(Painter& painter, const RectF& area) override;

private:
    void DrawValueScale(Painter& painter, const RectF& field) const;
    void DrawBandScale(Painter& painter, const RectF& field) const;
    void DrawBars(Painter& painter, const RectF& field) const;

    BarOptions m_options;
    std::vector<double> m_values;
};

} // namespace instruments
