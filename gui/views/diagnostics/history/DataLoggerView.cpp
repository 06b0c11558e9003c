#include "gui/views/diagnostics/history/DataLoggerView.h"

#include "gui/views/diagnostics/ChartFiles.h"
#include "gui/views/diagnostics/history/HistoryLayout.h"
#include "platform/com/Error.h"

#include <algorithm>
#include <array>

using namespace layout;
using namespace std::chrono_literals;

namespace {

enum : int {
    kUnselectAllId = 387,
    kStopId = 465,
    kStartId = 466,
    kLoadId = 467,
    kIntervalId = 527,
    kDurationUnitId = 528,
    kResetId = 591,
    kSaveId = 592,
    kStatusId = 593,
    kDurationId = 594,
    kChartId = 955,
};

enum Axis : std::size_t { kPositionAxis, kTemperatureAxis, kPressureAxis, kAxisCount };

enum class Needs { Nothing, PressureBoard, SecondChamber };

struct Curve {
    int boxId;
    std::wstring_view label;
    std::wstring_view name;
    std::wstring_view title;
    COLORREF color;
    Axis axis;
    Param source;
    std::wstring_view tip;
    Needs needs = Needs::Nothing;
};

constexpr Curve kCurves[] = {
    {320, L"Position", L"Position", L"Position", RGB(0, 0, 0), kPositionAxis, Param::PositionValue,
     L"{DATALOGGER_CHECK_POSITION_HELP}"},
    {324, L"Setpoint", L"Setpoint", L"Setpoint", RGB(0, 0, 255), kPositionAxis, Param::SetpointInPositionUnit,
     L"{DATALOGGER_CHECK_COMMAND_HELP}"},
    {325, L"Deviation", L"Deviation", L"Deviation", RGB(0, 255, 255), kPositionAxis, Param::DeviationValue,
     L"{DATALOGGER_CHECK_DEVIATION_HELP}"},
    {328, L"Supply Pressure", L"Supply Pressure", L"Supply Pressure", RGB(0, 100, 0), kPressureAxis,
     Param::SupplyPressure, L"{DATALOGGER_CHECK_SUPPLY_HELP}", Needs::PressureBoard},
    {326, L"C+ Pressure", L"C +", L"C + Pressure", RGB(0, 192, 0), kPressureAxis, Param::CPlusPressure,
     L"{DATALOGGER_CHECK_CPLUS_HELP}", Needs::PressureBoard},
    {323, L"C- Pressure", L"C -", L"C - Pressure", RGB(0, 255, 0), kPressureAxis, Param::CMinusPressure,
     L"{DATALOGGER_CHECK_CMINUS_HELP}", Needs::SecondChamber},
    {321, L"Temperature", L"Temperature", L"Temperature", RGB(255, 10, 10), kTemperatureAxis, Param::Temperature,
     L"{DATALOGGER_CHECK_TEMP_HELP}"},
    {322, L"Friction", L"Friction", L"Friction", RGB(133, 133, 133), kPressureAxis, Param::Friction,
     L"{DATALOGGER_CHECK_FRICTION_HELP}"},
};

constexpr std::chrono::seconds kIntervals[] = {2s, 5s, 10s, 15s, 20s, 30s, 60s};
constexpr std::wstring_view kDurationUnitNames[] = {L"minutes", L"hours"};
constexpr std::chrono::seconds kDurationUnits[] = {1min, 1h};
constexpr int kLongestDuration = 60; // of either unit
// A sample at the start, and one after each interval. A file of more rows is no log of this page: it would hold the
// frame up while it is read and at each drawing.
constexpr auto kMostSamples =
    static_cast<std::size_t>(kLongestDuration * std::ranges::max(kDurationUnits) / std::ranges::min(kIntervals) + 1);
constexpr double kFirstTimeSpan = 60;
constexpr double kValueSpan = 130;
constexpr FileKind kLogFile{L"Text Files (*.lgr)|*.lgr|All Files (*.*)|*.*|", L"lgr", L"Save Data Log as",
                            L"Open Data Log"};

constexpr int kRows = 3;
constexpr win::Rect kTopBand = Band(kContentTop, GroupHeight(RowsHeight(kRows)));
constexpr win::Rect kCurvesBox = Column(kTopBand, 0, 3, 2);
constexpr win::Rect kSettingsBox = Column(kTopBand, 2, 3);
constexpr win::Rect kActionsBox = Below(kTopBand, GroupHeight(kButtonSize.height));
constexpr win::Rect kChart = Below(kActionsBox, kContent.Bottom() - kActionsBox.Bottom() - kGap);
constexpr int kSettingLabelWidth = 110;

std::wstring WithUnit(std::wstring title, std::wstring_view unit)
{
    return unit.empty() ? title : title + L" [" + std::wstring(unit) + L"]";
}

} // namespace

CDataLoggerView::CDataLoggerView(const ViewContext& context) : CDevicePage(context, history::HeaderOf(L"DATA LOGGER"))
{
    AddCurveControls();
    AddSettings();
    AddActions();
    AddChart();
}

void CDataLoggerView::AddCurveControls()
{
    const win::Rect area = AddGroup(L"Graph Configuration", kCurvesBox);
    for (int place = 0; const Curve& curve : kCurves) {
        auto& box = Add<win::CheckBox>(curve.boxId, curve.label, Row(Column(area, place / kRows, 4), place % kRows));
        box.SetChecked(curve.needs == Needs::Nothing);
        box.onClick = [this] { ShowCurves(); };
        SetTip(box, curve.tip);
        m_boxes.push_back(&box);
        ++place;
    }
    m_unselectAll =
        &AddButton(kUnselectAllId, L"Unselect All", ButtonAt(area, 0, 1), L"{DATALOGGER_UNCHECK_HELP}", [this] {
            for (win::CheckBox* box : m_boxes)
                box->SetChecked(false);
            ShowCurves();
        });
}

void CDataLoggerView::AddSettings()
{
    const win::Rect area = AddGroup(L"Graph Settings", kSettingsBox);
    m_interval = &AddListRow(kIntervalId, L"Sampling Interval:", Row(area, 0), {},
                             {L"s", L"{DATALOGGER_INTERVALL_HELP}", kSettingLabelWidth, kNumberWidth})
                      .input;
    for (const std::chrono::seconds interval : kIntervals)
        m_interval->AddItem(std::to_wstring(interval.count()));
    m_interval->Select(0);

    const RowPlaces duration = SplitRow(Row(area, 1), kSettingLabelWidth, kNumberWidth);
    AddLabel(L"Duration:", duration.label, SS_CENTERIMAGE);
    m_duration = &Add<instruments::SpinEdit>(
        kDurationId, duration.input,
        instruments::SpinEdit::Limits{.minimum = 1, .maximum = kLongestDuration, .page = 10});
    SetTip(*m_duration, L"{DATALOGGER_DURATION_HELP}");

    m_durationUnit = &AddListRow(kDurationUnitId, L"Duration Unit:", Row(area, 2), kDurationUnitNames,
                                 {{}, L"{DATALOGGER_UNIT_HELP}", kSettingLabelWidth, kNumberWidth})
                          .input;
    m_durationUnit->Select(0);
}

void CDataLoggerView::AddActions()
{
    const win::Rect area = AddGroup(L"Graph Actions", kActionsBox);
    const auto place = [&](int index) { return ButtonAt(area, index, 5); };
    m_status = &Add<CStatusLine>(kStatusId, LeftOfButtons(area, 5));
    m_start = &AddButton(kStartId, L"Start", place(0), L"{DATALOGGER_START_HELP}", [this] { Start(); });
    m_stop = &AddButton(
        kStopId, L"Stop", place(1), L"{DATALOGGER_STOP_HELP}", [this] { Stop(); }, kStartsDisabled);
    m_reset = &AddButton(
        kResetId, L"Reset", place(2), L"{DATALOGGER_RESET_HELP}", [this] { Reset(); }, kStartsDisabled);
    m_save = &AddButton(kSaveId, L"Save", place(3), L"{DATALOGGER_SAVE_HELP}",
                        [this] { SaveChart(*this, *m_chart, kLogFile); });
    m_load = &AddButton(kLoadId, L"Load", place(4), L"{DATALOGGER_LOAD_HELP}", [this] {
        if (!LoadChart(*this, *m_chart, kLogFile, kMostSamples))
            return;
        m_recordedUnits.reset(); // the file doesn't tell its units
        ShowAxisTitles(Units());
    });
}

void CDataLoggerView::AddChart()
{
    m_chart = &Add<instruments::Plot>(kChartId, L"Data Logger", kChart);
    AskForChartFilesThrough(*this, *m_chart);
    m_chart->XAxis() = {L"Time [s]", 0, kFirstTimeSpan};
    m_chart->YAxis(kPositionAxis).span = kValueSpan;
    for (std::size_t axis = kPositionAxis + 1; axis < kAxisCount; ++axis)
        m_chart->AddYAxis({.span = kValueSpan});
    for (const Curve& curve : kCurves) {
        m_chart->AddChannel({.name = std::wstring(curve.name),
                             .title = std::wstring(curve.title),
                             .color = curve.color,
                             .yAxis = curve.axis});
    }
}

void CDataLoggerView::OnActivate()
{
    m_chart->ShowFileButtons(Controller().IsPrivateDialogEnabled());
    m_status->SetText({});
    m_stoppedByTheLineEnd = false;
    Enter(m_state == State::Recording || m_state == State::Interrupted ? State::Interrupted : State::Opened);
    ShowAxisTitles(m_recordedUnits.value_or(Units()));
    ShowCurves();
    Send(Request::ReadGroup(Group::ActuatorSetup), [this](const RequestResult& result) {
        if (!result)
            m_status->SetError(result.message);
    });
}

void CDataLoggerView::OnAccessChanged()
{
    Enter(m_state);
    ShowCurves();
}

void CDataLoggerView::OnParameter(Param parameter)
{
    if (parameter != Param::ActuatorFunction)
        return;
    m_doubleActing = IntegerOf(parameter) == 0;
    for (std::size_t curve = 0; curve < m_boxes.size(); ++curve) {
        if (kCurves[curve].needs != Needs::Nothing && CanEdit())
            m_boxes[curve]->SetChecked(true);
    }
    ShowCurves();
}

void CDataLoggerView::OnUpdate(UpdateCode code, std::wstring_view)
{
    if (code != UpdateCode::ConnectionLost || !m_sampler.IsRunning())
        return;
    m_sampler.Stop();
    CancelRequests();
    m_status->SetError(Translate(L"{DATALOGGER_INTERRUPTED}"));
}

// Every sample after the end of the line would fail.
void CDataLoggerView::OnCommunicationEnding()
{
    m_stoppedByTheLineEnd = StopRecording(L"{DATALOGGER_LINE_ENDED}");
}

// A new line or another address may lead to another positioner, whose samples don't belong to this recording. A move
// ends the line to the old address, which the page has just heard of; but the connection goes on at the new one, and
// so does a new line after the end of the last: the positioner that may have changed is why the recording stopped.
void CDataLoggerView::OnDeviceMayHaveChanged()
{
    if (StopRecording(L"{DATALOGGER_DEVICE_CHANGED}") || std::exchange(m_stoppedByTheLineEnd, false))
        m_status->SetError(Translate(L"{DATALOGGER_DEVICE_CHANGED}"));
}

bool CDataLoggerView::StopRecording(std::wstring_view reason)
{
    if (m_state != State::Recording)
        return false;
    Stop();
    m_status->SetError(Translate(reason));
    return true;
}

void CDataLoggerView::Enter(State state)
{
    m_state = state;
    const bool ready = state != State::Recording && CanEdit();
    for (win::Window* control :
         std::initializer_list<win::Window*>{m_interval, m_duration, m_durationUnit, m_start, m_save})
        control->Enable(ready);
    m_stop->Enable(state == State::Recording);
    m_reset->Enable(ready && state == State::Stopped);
    m_load->Enable(ready && state != State::Interrupted);
    m_unselectAll->Enable(CanEdit());
}

bool CDataLoggerView::IsMeasured(std::size_t curve) const
{
    const Needs needs = kCurves[curve].needs;
    return needs == Needs::Nothing ||
           (Device().pressureBoardPresent && (needs == Needs::PressureBoard || m_doubleActing));
}

// A curve is shown while its box is ticked, and an axis while one of its curves is.
void CDataLoggerView::ShowCurves()
{
    std::array<bool, kAxisCount> used{};
    for (std::size_t curve = 0; curve < m_boxes.size(); ++curve) {
        win::CheckBox& box = *m_boxes[curve];
        const bool shown = box.IsChecked() && IsMeasured(curve);
        box.Enable(CanEdit() && IsMeasured(curve));
        box.SetChecked(shown);
        m_chart->Channel(curve).visible = shown;
        used[kCurves[curve].axis] |= shown;
    }
    for (std::size_t axis = 0; axis < kAxisCount; ++axis)
        m_chart->YAxis(axis).visible = used[axis];
}

// Units changed elsewhere must not relabel what was recorded before.
void CDataLoggerView::ShowAxisTitles(const CUnits& units)
{
    m_chart->YAxis(kPositionAxis).title = WithUnit(L"Position / Setpoint / Deviation", UnitText(units.position));
    m_chart->YAxis(kTemperatureAxis).title = WithUnit(L"Temperature", UnitText(units.temperature));
    m_chart->YAxis(kPressureAxis).title = WithUnit(L"Pressure / Friction", UnitText(units.pressure));
}

void CDataLoggerView::Start()
{
    Reset();
    m_period = kIntervals[m_interval->Selection()];
    m_length = m_duration->Value() * kDurationUnits[m_durationUnit->Selection()];
    m_nextSample = 0s;
    m_chart->XAxis().span = static_cast<double>(m_length.count());
    m_recordedUnits = Units();
    ShowAxisTitles(*m_recordedUnits);
    Enter(State::Recording);
    m_sampler.Start(m_period);
    TakeSample();
}

void CDataLoggerView::Stop()
{
    m_sampler.Stop();
    CancelRequests();
    Enter(State::Stopped);
}

void CDataLoggerView::Reset()
{
    Stop();
    m_chart->ClearData();
    m_recordedUnits.reset();
    ShowAxisTitles(Units());
    m_status->SetText({});
    m_stoppedByTheLineEnd = false;
}

// A sample lies at the time of its tick. One that fails, or for which a slow line has no room, is left out, and the
// later ones keep their places. So are the ticks that the system's timer loses while the frame's thread is busy, and
// those by which it falls behind over a long recording: a sample lies no earlier than the time since the start puts
// it, on the grid of the interval. A tick that comes so late that its sample would lie after the duration ends the
// recording without one, once the sample under way has come.
void CDataLoggerView::TakeSample()
{
    const auto elapsed = std::chrono::floor<std::chrono::seconds>(m_sampler.SinceStart());
    m_nextSample = std::max(m_nextSample, elapsed / m_period * m_period);
    const std::chrono::seconds time = std::exchange(m_nextSample, m_nextSample + m_period);
    if (time > m_length) {
        m_sampler.Stop();
        if (!IsBusy())
            Stop();
        return;
    }
    if (m_nextSample > m_length)
        m_sampler.Stop();
    else if (IsBusy())
        return;

    Send({Request::ReadGroup(Group::LoggerValues), Request::ReadGroup(Group::PressuresAndTemperatures)},
         [this, time](const RequestResult& result) {
             // The last one may have gone out while this one was still under way: it ends the recording then.
             if (!m_sampler.IsRunning() && !IsBusy())
                 Stop();
             if (result)
                 AddSample(time);
             else
                 m_status->SetError(L"No sample at " + std::to_wstring(time.count()) + L" s. " + result.message);
         });
}

void CDataLoggerView::AddSample(std::chrono::seconds time)
{
    for (std::size_t curve = 0; curve < std::size(kCurves); ++curve) {
        if (!IsMeasured(curve))
            continue;
        com::Guard([&] { // a broken sensor reports no number, which must not cost the other curves their points
            const double value = NumberOf(kCurves[curve].source);
            m_chart->Channel(curve).points.push_back({static_cast<double>(time.count()), value});
        });
    }
}
