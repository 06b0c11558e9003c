#pragma once

#include "platform/instruments/PlotData.h"
#include "platform/window/Controls.h"

#include <deque>
#include <filesystem>
#include <memory>

namespace instruments {

// Curves over one X axis and one or more Y axes, with a title, a legend and a toolbar. The user zooms with the toolbar
// and pans by dragging; neither changes the axes that the owner sets and reads.
//
// The accessors that return a changeable part schedule a repaint, so use their result at once:
//
//     plot.XAxis() = {L"Time [s]", 0, 60};
//     plot.Channel(position).points.push_back({time, value});
//
// The window text has one line for the title, each visible axis ("Time [s]: 0 to 60") and each visible channel
// ("Position: 31 points").
class Plot : public win::Canvas {
public:
    // It starts with one Y axis and no channel.
    Plot(win::Window& parent, int id, std::wstring_view title, const win::Rect& bounds = {});

    PlotAxis& XAxis();
    PlotAxis& YAxis(std::size_t index = 0);
    PlotChannel& Channel(std::size_t index);

    // These two return the new index.
    std::size_t AddYAxis(PlotAxis axis);
    std::size_t AddChannel(PlotChannel channel);
    void AddLabel(PlotLabel label);
    void RemoveLabels();
    // Removes the points of all channels, and undoes zooming and panning.
    void ClearData();

    // Every channel, hidden or not. After a failure an existing file is as it was.
    [[nodiscard]] bool SaveData(const std::filesystem::path& file) const;
    // Replaces the points of all channels. A file that can't be read, is damaged or is another plot's changes nothing.
    [[nodiscard]] bool LoadData(const std::filesystem::path& file);

    void ShowLegend(bool shown); // shown at first
    // The toolbar's two buttons that open a file dialog, to save the picture and the points. Hidden at first.
    void ShowFileButtons(bool shown);
};

} // namespace instruments
