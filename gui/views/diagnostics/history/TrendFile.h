#pragma once

#include "gui/views/diagnostics/history/Trend.h"

#include <string>

// A trend file (.tnd) is a title line, which may be missing, a header line, and 31 rows of tab-separated cells with an
// X and a Y column for each period.
std::string WriteTrendFile(std::string_view title, const Trend& trend);

struct LoadedTrend {
    std::string title;
    Trend trend;
    TrendAxis axis; // around all points of the trend, those kept from before too
    bool complete;  // no value was missing or damaged
};

// The lines that ReadTrendFile reads fit into so many bytes at the start of a file: the rest is never read.
inline constexpr std::size_t kTrendFileStart = 64 * 1024;

// None unless the text has the header line. A damaged cell ends its row; what isn't read keeps its earlier value.
std::optional<LoadedTrend> ReadTrendFile(std::string_view text, const Trend& earlier);
