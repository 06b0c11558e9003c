/*
 * Turns uploaded bytes into the values of a trend period and fits the shared chart axis around
 * them.
 */
#include "gui/views/diagnostics/history/Trend.h"

#include <algorithm>

void TrendAxis::Widen(std::span<const float> values, int margin)
{
    float low = 0;
    float high = 0;
    for (const float value : values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // With {-10, 120} the top is 110: a high of 115 and a margin of 5 make the span 130.
    if (high > minimum + span)
        span = static_cast<int>(high + margin) - minimum;
    if (low < minimum) {
        minimum = static_cast<int>(low - margin);
        span -= minimum;
    }
}

Trend ZeroTrend()
{
    Trend trend;
    std::ranges::transform(kTrendPeriods, trend.begin(),
                           [](const TrendPeriod& period) { return std::vector<float>(period.shown); });
    return trend;
}

std::optional<std::vector<float>> DecodeTrend(ByteSpan data, const TrendVariable& variable, const TrendPeriod& period)
{
    if (data.size() < 2 * period.kept)
        return {};
    std::vector<float> values;
    for (; values.size() < period.kept; data = data.subspan(2)) {
        // High byte first; in percent, FF 38 is -200 and becomes -2.0.
        const auto word = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
        values.push_back(variable.inPercent ? static_cast<std::int16_t>(word) / 100.0F : word);
    }
    return values;
}
