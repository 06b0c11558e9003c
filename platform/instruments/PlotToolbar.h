#pragma once

#include "platform/window/Controls.h"

#include <functional>
#include <memory>
#include <vector>

namespace instruments {

// Also the window ids of the buttons
enum class PlotCommand { ZoomIn = 9101, ZoomOut, ShowAllPoints, Restore, SavePicture, SavePoints };

// The row of small buttons in the top right corner of a plot.
class PlotToolbar {
public:
    static constexpr int kHeight = 26;

    PlotToolbar(win::Window& plot, std::function<void(PlotCommand)> onCommand);

    void ShowFileButtons(bool shown);
    void Arrange();

private:
    int Width() const;

    win::Window& m_plot;
    std::shared_ptr<win::ToolTip> m_toolTip; // that of every plot beside this one
    std::vector<std::unique_ptr<win::Window>> m_buttons;
};

} // namespace instruments
