#pragma once

#include <windows.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace instruments {

struct PlotPoint {
    double x = 0;
    double y = 0;

    bool operator==(const PlotPoint&) const = default;
};

struct PlotAxis {
    std::wstring title = {};
    double minimum = 0;
    double span = 100;
    bool visible = true;
};

// One curve.
struct PlotChannel {
    std::wstring name = {};  // heads its columns in a file
    std::wstring title = {}; // in the legend; without one it isn't listed
    COLORREF color = RGB(0, 0, 0);
    int width = 3; // 1 is a hairline
    std::size_t yAxis = 0;
    bool visible = true;
    std::vector<PlotPoint> points = {};
};

// A text centred on a point of a channel's axes, but never above or below the edge. It is shown while that channel is.
struct PlotLabel {
    PlotPoint at;
    std::wstring text;
    std::size_t channel = 0;
};

// The file of a plot is a table in UTF-8 with tabs between its cells, the same in every locale. Each channel has two
// columns, headed "name(X)" and "name(Y)", which are empty below its last point.
std::string FormatPlotFile(std::span<const PlotChannel> channels);

inline constexpr std::size_t kAnyRowCount = std::numeric_limits<std::size_t>::max();

// The most bytes that a file of so many rows of points can hold as FormatPlotFile writes it, with the mark of UTF-8
// that an editor may have put before it; std::string::npos for kAnyRowCount.
std::size_t LongestPlotFile(std::span<const PlotChannel> channels, std::size_t rows);

// The points for each of the channels. None if the table is damaged, names another channel or has more rows than
// `mostRows`.
std::optional<std::vector<std::vector<PlotPoint>>>
ParsePlotFile(std::string_view text, std::span<const PlotChannel> channels, std::size_t mostRows = kAnyRowCount);

} // namespace instruments
