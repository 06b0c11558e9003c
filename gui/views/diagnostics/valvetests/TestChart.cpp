/*
 * Puts the course of a valve test, its recorded positions and its markers on one plot, and ties
 * the buttons for clearing, saving and loading to it. Whatever is drawn passes through
 * ShowChannel, which replaces the points of a channel and makes it visible. ShowPlan begins a new
 * picture; positions, step numbers and markers are then added to it. The flag m_showsFile records
 * whether the picture came from a file, and so whether ForgetTheLastPositioner may clear it.
 */
#include "gui/views/diagnostics/valvetests/TestChart.h"

#include "gui/views/diagnostics/valvetests/TestLayout.h"

using instruments::PlotPoint;
using instruments::Range;

namespace {

// These indexes hold because the constructor adds the setpoint first and the position second.
constexpr std::size_t kSetpoint = 0;
constexpr std::size_t kPosition = 1;
constexpr int kCurveWidth = 3;

} // namespace

// Members are initialised in the order of their declaration, so m_box must stay declared before
// the buttons, whose columns are cut from it.
CTestChart::CTestChart(CPage& page, const ChartOptions& options)
    : m_page(page), m_file(options.file), m_box(page.AddGroup(L"Graph Actions", test_layout::kGraphActions)),
      m_clear(page.AddButton(
          options.clearId, L"Clear All", layout::Column(m_box, 0, 3), L"{TEST_CLEAR_HELP}",
          [this] {
              // The chart is already empty when the handler of onCleared runs. ShowPlan calls
              // Clear without raising that event.
              Clear();
              onCleared();
          },
          CPage::kStartsDisabled)),
      m_save(page.AddButton(
          options.saveId, L"Save", layout::Column(m_box, 1, 3), L"{TEST_SAVE_HELP}",
          [this] { SaveChart(m_page, m_plot, m_file); }, CPage::kStartsDisabled)),
      m_load(page.AddButton(
          options.loadId, L"Load", layout::Column(m_box, 2, 3), L"{TEST_LOAD_HELP}", [this] { Load(); },
          CPage::kStartsDisabled)),
      m_plot(page.Add<instruments::Plot>(options.id, options.title, options.bounds))
{
    m_plot.XAxis() = {L"Time [s]", 0, 60};
    m_plot.YAxis() = {L"Position [%]", 0, 100};
    AskForChartFilesThrough(page, m_plot);
    AddChannel(L"Input Setpoint", RGB(0, 0, 0), kCurveWidth);
    AddChannel(L"Output Position", RGB(255, 10, 10), kCurveWidth);
}

std::size_t CTestChart::AddChannel(std::wstring_view name, COLORREF color, int width)
{
    m_plot.AddChannel(
        {.name = std::wstring(name), .title = std::wstring(name), .color = color, .width = width, .visible = false});
    // The count before the increment is the index of the new channel: 2 for the first one added
    // after the constructor.
    return m_channelCount++;
}

void CTestChart::Clear()
{
    m_plot.ClearData();
    m_plot.RemoveLabels();
    for (std::size_t channel = 0; channel < m_channelCount; ++channel)
        HideChannel(channel);
    m_showsFile = false;
}

void CTestChart::ForgetTheLastPositioner()
{
    if (!m_showsFile)
        Clear();
}

void CTestChart::ShowPlan(const TestPlan& plan)
{
    Clear();
    SetAxes(plan.timeAxis, plan.positionAxis);
    ShowChannel(kSetpoint, plan.course);
}

void CTestChart::ShowPositions(std::vector<PlotPoint> positions)
{
    ShowChannel(kPosition, std::move(positions));
}

void CTestChart::ShowStepNumbers(const TestPlan& plan)
{
    // Without this, a second call would put its numbers on top of the earlier ones.
    m_plot.RemoveLabels();
    for (int number = 0; const TestPlan::Step& step : plan.steps)
        m_plot.AddLabel({step.label, std::to_wstring(++number), kSetpoint});
}

void CTestChart::ShowMarker(std::size_t channel, std::wstring_view title, double time, Range positions)
{
    // Two points at one time make the line: time 12 with positions 0 to 100 gives (12, 0) and (12,
    // 100).
    ShowChannel(channel, {{time, positions.minimum}, {time, positions.maximum}});
    m_plot.Channel(channel).title = title;
}

void CTestChart::HideChannel(std::size_t channel)
{
    m_plot.Channel(channel).visible = false;
}

void CTestChart::SetAxes(Range time, Range position)
{
    for (const auto& [axis, range] : {std::pair{&m_plot.XAxis(), time}, std::pair{&m_plot.YAxis(), position}}) {
        axis->minimum = range.minimum;
        // An axis takes its length, not its end: -5 to 65 becomes minimum -5 and span 70.
        axis->span = range.maximum - range.minimum;
    }
}

void CTestChart::EnableActions(bool enabled)
{
    for (win::Button* button : {&m_clear, &m_save, &m_load})
        button->Enable(enabled);
    // The plot's own file buttons follow the state of the private dialog, not the argument.
    m_plot.ShowFileButtons(m_page.Controller().IsPrivateDialogEnabled());
}

void CTestChart::ShowChannel(std::size_t channel, std::vector<PlotPoint> points)
{
    m_plot.Channel(channel).points = std::move(points);
    m_plot.Channel(channel).visible = true;
    m_showsFile = false;
}

// The step numbers and the titles of the markers belong to the test that was shown before.
void CTestChart::Load()
{
    // If the load fails, the labels, titles and flag stay as they are.
    if (!LoadChart(m_page, m_plot, m_file))
        return;
    m_plot.RemoveLabels();
    for (std::size_t index = 0; index < m_channelCount; ++index) {
        instruments::PlotChannel& channel = m_plot.Channel(index);
        // ShowMarker overwrites the title but not the name, so the name can restore it.
        channel.title = channel.name;
        channel.visible = true;
    }
    // Set before the event, so that a handler which draws something resets it through ShowChannel.
    m_showsFile = true;
    onLoaded();
}
