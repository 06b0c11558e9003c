#pragma once

#include "gui/views/common/Page.h"
#include "gui/views/diagnostics/ChartFiles.h"
#include "gui/views/diagnostics/valvetests/TestPlan.h"
#include "platform/instruments/Plot.h"

struct ChartOptions {
    int id;
    std::wstring_view title;
    win::Rect bounds;
    FileKind file;
    int clearId;
    int saveId;
    int loadId;
};

// The chart of a valve test, with the planned setpoint and the recorded position, and the box "Graph Actions".
class CTestChart {
public:
    static constexpr COLORREF kResultColor = RGB(0, 0, 192);

    CTestChart(CPage& page, const ChartOptions& options);

    // A further channel, hidden until it gets a marker.
    std::size_t AddChannel(std::wstring_view name, COLORREF color, int width);

    void Clear();
    // After a new line or a move, what the last positioner has brought is not that of the one that answers now: all
    // but a file that the user has loaded goes.
    void ForgetTheLastPositioner();
    // Nothing but the course, on the axes of the plan.
    void ShowPlan(const TestPlan& plan);
    void ShowPositions(std::vector<instruments::PlotPoint> positions);
    void ShowStepNumbers(const TestPlan& plan);
    // A vertical line.
    void ShowMarker(std::size_t channel, std::wstring_view title, double time, instruments::Range positions);
    void HideChannel(std::size_t channel); // it keeps its points
    void SetAxes(instruments::Range time, instruments::Range position);
    void EnableActions(bool enabled);

    win::Event onCleared; // by the user
    win::Event onLoaded;

private:
    void ShowChannel(std::size_t channel, std::vector<instruments::PlotPoint> points);
    void Load();

    CPage& m_page;
    FileKind m_file;
    win::Rect m_box;
    win::Button& m_clear;
    win::Button& m_save;
    win::Button& m_load;
    instruments::Plot& m_plot;
    std::size_t m_channelCount = 0;
    bool m_showsFile = false; // and nothing else
};
