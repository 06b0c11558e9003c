#pragma once

#include "platform/instruments/Instrument.h"
#include "platform/instruments/PlotData.h"
#include "platform/instruments/PlotToolbar.h"
#include "platform/instruments/Scale.h"

#include <filesystem>
#include <functional>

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
class Plot : public Instrument {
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
    // Replaces the points of all channels. A file that can't be read, is damaged, is another plot's or has more rows
    // than `mostRows` changes nothing.
    [[nodiscard]] bool LoadData(const std::filesystem::path& file, std::size_t mostRows = kAnyRowCount);

    void ShowLegend(bool shown); // shown at first
    // The toolbar's two buttons that open a file dialog, to save the picture and the points. Hidden at first.
    void ShowFileButtons(bool shown) { m_toolbar.ShowFileButtons(shown); }
    // Asked when one of them is pressed: false leaves its dialog shut, as when the owner may show none any more.
    std::function<bool()> mayAskForFile;

protected:
    void Draw(Painter& painter, const RectF& area) override;
    win::Answer OnMessage(const win::Message& message) override;
    void OnResize() override { m_toolbar.Arrange(); }

private:
    // What is in sight, in fractions of the axes
    struct Viewport {
        Range x{0, 1};
        Range y{0, 1};
    };

    void Run(PlotCommand command);
    void Zoom(double factor);
    void ShowAllPoints();
    void PanTo(PointF mouse);
    void SaveAs(PlotCommand command);
    std::wstring Describe() const;

    Range ShownX() const;
    Range ShownY(std::size_t axis) const;
    PointF Place(PlotPoint point, std::size_t yAxis) const;
    double DrawLegend(Painter& painter, const RectF& area) const;
    void DrawAxes(Painter& painter, const RectF& room);
    void DrawXAxis(Painter& painter) const;
    void DrawCurve(Painter& painter, const PlotChannel& channel) const;

    std::wstring m_title;
    PlotAxis m_xAxis;
    std::vector<PlotAxis> m_yAxes{1};
    std::vector<PlotChannel> m_channels;
    std::vector<PlotLabel> m_labels;
    bool m_legendShown = true;

    PlotToolbar m_toolbar;
    Viewport m_viewport;
    RectF m_field; // between the axes, as last drawn
    std::optional<PointF> m_dragged;
};

} // namespace instruments
