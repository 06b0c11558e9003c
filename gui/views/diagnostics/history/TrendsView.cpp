/*
 * Shows one variable's trend in four charts, filled by an upload from the positioner or from a
 * file. An upload is a chain: each answer is decoded, stored in m_trend, drawn, and only then
 * followed by the request for the next period. Enter sets the state and derives from it which
 * controls are usable, so a change of the selection has to come before it. m_trend outlives the
 * drawing, and a file that is loaded fills only the points it has.
 */
#include "gui/views/diagnostics/history/TrendsView.h"

#include "common/ToNumber.h"
#include "gui/views/diagnostics/ChartFiles.h"
#include "gui/views/diagnostics/history/HistoryLayout.h"
#include "gui/views/diagnostics/history/TrendFile.h"
#include "platform/system/Encoding.h"
#include "platform/system/File.h"

#include <algorithm>

using namespace layout;

namespace {

enum : int {
    kProgressId = 326,
    kVariablesId = 475,
    kAbortId = 479,
    kUploadId = 480,
    kSaveId = 481,
    kLoadId = 482,
    kStatusId = 582,
    kTitleId = 773,
};
// In the order of kTrendPeriods, whose index picks the id.
constexpr int kChartIds[kTrendPeriods.size()] = {952, 301, 953, 954};

constexpr std::wstring_view kPlainTitle = L"TREND";
constexpr COLORREF kCurveColor = RGB(0, 0, 255);
// Four periods bring the bar to 100.
constexpr int kProgressPerPeriod = 25;
constexpr FileKind kTrendFile{L"Text Files (*.tnd)|*.tnd|All Files(*.*)|*.*|", L"tnd", L"Save Trend as",
                              L"Open Trend result"};

constexpr win::Rect kActionsBox = Band(kContentTop, GroupHeight(kButtonSize.height + kGap + kTextHeight));
constexpr win::Rect kActions = Inside(kActionsBox);
constexpr win::Rect kVariables{kActions.x, kActions.y + (kButtonSize.height - kFieldHeight) / 2, kListWidth,
                               kFieldHeight};
constexpr win::Rect kProgressRow{kActions.x, kActions.Bottom() - kTextHeight, kListWidth, kTextHeight};
constexpr win::Rect kProgress{kProgressRow.x, kProgressRow.y + (kTextHeight - kProgressHeight) / 2, kListWidth,
                              kProgressHeight};
constexpr win::Rect kStatus = RightOf(kProgressRow, kActions.width - kProgressRow.width - kGap);
constexpr win::Rect kTitle = Below(kActionsBox, kFieldHeight);
constexpr win::Rect kCharts = Below(kTitle, kContent.Bottom() - kTitle.Bottom() - kGap);

constexpr win::Rect ButtonPlace(int index)
{
    return ButtonAt(kActions, index, 4);
}

} // namespace

CTrendsView::CTrendsView(const ViewContext& context)
    : CDevicePage(context, history::HeaderOf(L"TRENDS")), m_variables(Add<win::ComboBox>(kVariablesId, kVariables)),
      m_upload(AddButton(
          kUploadId, L"Upload", ButtonPlace(0), L"{HISTOGRAM_UPLOAD_HELP}", [this] { StartUpload(); },
          kStartsDisabled)),
      m_abort(AddButton(
          kAbortId, L"Abort", ButtonPlace(1), L"{TREND_ABORT_HELP}", [this] { Enter(State::Aborting); },
          kStartsDisabled)),
      m_save(AddButton(
          kSaveId, L"Save", ButtonPlace(2), L"{TREND_SAVE_HELP}", [this] { Save(); }, kStartsDisabled)),
      m_load(AddButton(kLoadId, L"Load", ButtonPlace(3), {}, [this] { Load(); })),
      m_progress(Add<win::ProgressBar>(kProgressId, kProgress)), m_status(Add<CStatusLine>(kStatusId, kStatus)),
      m_title(AddLabel(kPlainTitle, kTitle, SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, kTitleId))
{
    AddGroup(L"Actions", kActionsBox);
    m_title.SetFont(win::FontStyle::Bold);

    // Entry 0 is no variable: Variable() returns null for it, which keeps Upload disabled.
    m_variables.AddItem(L"Select Variable:");
    for (const TrendVariable& variable : kTrendVariables) {
        // The cycles are the last of kTrendVariables, so leaving them out doesn't shift the
        // entries that Variable() maps back by position.
        if (variable.firstArray != BulkArray::CyclesHours || Device().optimizedDataExchange)
            m_variables.AddItem(variable.name);
    }
    m_variables.onCloseUp = [this] { OnVariableSelected(); };
    m_variables.onSelect = [this] { // the keyboard chooses without opening the list
        if (!m_variables.IsDroppedDown())
            OnVariableSelected();
    };
    SetTip(m_variables, L"{TREND_VARIABLE_HELP}");

    for (int index = 0; const TrendPeriod& period : kTrendPeriods) {
        const std::wstring units(period.units);
        auto& chart = Add<instruments::Plot>(kChartIds[index], std::to_wstring(period.shown) + L" " + units,
                                             Column(kCharts, index, kTrendPeriods.size()));
        // The axis starts at 1, so 24 hours need a span of 23.
        chart.XAxis() = {L"Time in " + units, 1, period.shown - 1.0};
        chart.AddChannel({units + L" trend", units + L" trend", kCurveColor});
        chart.ShowLegend(false);
        AskForChartFilesThrough(*this, chart);
        m_charts.push_back(&chart);
        ++index;
    }
    SetAxis(m_axis);
}

void CTrendsView::OnActivate()
{
    for (instruments::Plot* chart : m_charts)
        chart->ShowFileButtons(Controller().IsPrivateDialogEnabled());
    // Before Enter, which asks for the chosen variable to set the Upload button.
    m_variables.Select(0);
    m_status.SetText({});
    Enter(State::Idle);
}

// A new line or another address may lead to another positioner: the trend uploaded, and the periods of an upload under
// way or of one that failed or was aborted, are the last one's. A trend loaded from a file, with nothing uploaded
// before, stays.
void CTrendsView::OnDeviceMayHaveChanged()
{
    if (m_state == State::Idle && !m_holdsUpload)
        return;
    // Before the reset: an answer heard after it would put the last positioner's values into the
    // new trend.
    LeaveRequests();
    ClearCharts();
    m_trend = ZeroTrend();
    m_holdsUpload = false;
    m_status.SetText({});
    Enter(State::Idle);
}

// Also called with the present state, to apply changed access rights or a changed selection. Abort
// depends only on an upload being under way, not on the right to edit.
void CTrendsView::Enter(State state)
{
    m_state = state;
    const bool busy = state == State::Uploading || state == State::Aborting;
    const bool ready = !busy && CanEdit();
    m_variables.Enable(ready);
    m_upload.Enable(ready && Variable());
    m_abort.Enable(busy);
    // Only a completed upload opens Save; choosing a variable goes back to Idle, so that old
    // values aren't saved under the new variable's title.
    m_save.Enable(ready && state == State::Uploaded);
    m_load.Enable(ready);
    if (!busy)
        m_progress.SetPosition(0);
}

const TrendVariable* CTrendsView::Variable() const
{
    const int entry = m_variables.Selection();
    // Entry 3 is kTrendVariables[2], the friction. The test also covers a negative selection.
    return entry > 0 ? &kTrendVariables[entry - 1] : nullptr;
}

// Clears the drawing but not m_trend, whose values can still fill the gaps of a file loaded later.
// Choosing entry 0 leaves title and axis as they were.
void CTrendsView::OnVariableSelected()
{
    ClearCharts();
    if (const TrendVariable* variable = Variable()) {
        m_title.SetText(variable->title);
        SetAxis(variable->axis);
    }
    m_status.SetText({});
    Enter(State::Idle);
}

void CTrendsView::StartUpload()
{
    // The axis isn't reset here: a repeated upload starts with the range that the last one
    // widened.
    ClearCharts();
    m_status.SetText(L"Upload in progress ...");
    Enter(State::Uploading);
    UploadPeriod(0);
}

void CTrendsView::UploadPeriod(std::size_t period)
{
    Send(
        Request::ReadArray(static_cast<BulkArray>(ToNumber(Variable()->firstArray) + period)),
        [this, period](const RequestResult& result) { OnPeriodUploaded(period, result); },
        [this](std::size_t, std::size_t) { m_status.SetText(L"Upload in progress ..."); });
}

void CTrendsView::OnPeriodUploaded(std::size_t period, const RequestResult& result)
{
    // An abort takes effect here, when the period under way is answered: its values are dropped,
    // even if they came whole, and no further request goes out. Periods already drawn stay.
    if (m_state == State::Aborting) {
        m_status.SetText(L"Upload aborted");
        return Enter(State::Idle);
    }

    // Relies on the list being disabled during an upload, since entry 0 would give null.
    const TrendVariable& variable = *Variable();
    const std::wstring subject = L"Upload " + std::wstring(kTrendPeriods[period].unit) + L" trend";
    const std::optional<std::vector<float>> values = DecodeTrend(result.data, variable, kTrendPeriods[period]);
    if (!result || !values) {
        m_status.SetError(subject + L" failed. " + (result ? Translate(L"{ARRAY_TOO_SHORT}") : result.message));
        return Enter(State::Idle);
    }

    // Copies as many as are shown: of the 25 years decoded, the first 5.
    std::copy_n(values->begin(), m_trend[period].size(), m_trend[period].begin());
    m_holdsUpload = true;
    // Takes in all the values decoded, so a year that isn't drawn can widen the axis too.
    m_axis.Widen(*values, variable.margin);
    SetAxis(m_axis);
    DrawPeriod(period);
    m_status.SetText(subject + L" finished");
    m_progress.SetPosition(m_progress.Position() + kProgressPerPeriod);
    if (period + 1 < kTrendPeriods.size())
        UploadPeriod(period + 1);
    else
        Enter(State::Uploaded);
}

// What is shown as Save is pressed: another positioner may come to answer while the file is chosen, and the page then
// forgets the trend.
void CTrendsView::Save()
{
    // Without a chosen variable, as after loading a file, the title is empty and its line is left
    // out.
    const std::string text = WriteTrendFile(Variable() ? Variable()->fileTitle : "", m_trend);
    SaveFile(*this, kTrendFile,
             [&text](const std::filesystem::path& file) { return sys::WriteWholeFile(file.wstring(), text); });
}

void CTrendsView::Load()
{
    LoadFile(*this, kTrendFile, [this](const std::filesystem::path& file) { return LoadFrom(file); });
}

// Returns false, with the page unchanged, for a text without the header; a file that can't be read
// counts as empty and ends the same way.
bool CTrendsView::LoadFrom(const std::filesystem::path& file)
{
    std::string text = sys::ReadFileStart(file.wstring(), kTrendFileStart).value_or("");
    // If there is no line end at all, npos + 1 is 0 and the whole text goes.
    if (text.size() == kTrendFileStart) // the last line may be cut short, and is left unread
        text.erase(text.rfind('\n') + 1);
    const std::optional<LoadedTrend> loaded = ReadTrendFile(text, m_trend);
    if (!loaded)
        return false;

    m_trend = loaded->trend;
    m_title.SetText(loaded->title.empty() ? std::wstring(kPlainTitle) : sys::FromAnsi(loaded->title));
    SetAxis(loaded->axis);
    // DrawPeriod appends, so the old points must go first.
    ClearCharts();
    for (std::size_t period = 0; period < m_trend.size(); ++period)
        DrawPeriod(period);
    m_status.SetError(loaded->complete ? L"" : Translate(L"{TREND_FILE_INCOMPLETE}"));
    // The file doesn't name its variable, so none stays chosen. Enter then disables Upload but
    // keeps the state, and Save stays available if an upload had completed.
    m_variables.Select(0);
    Enter(m_state);
    return true;
}

void CTrendsView::ClearCharts()
{
    for (instruments::Plot* chart : m_charts)
        chart->ClearData();
}

void CTrendsView::DrawPeriod(std::size_t period)
{
    std::vector<instruments::PlotPoint>& points = m_charts[period]->Channel(0).points;
    // Numbers the points from 1 by those already there; on a chart that isn't empty they would
    // continue after the old ones.
    for (const float value : m_trend[period])
        points.push_back({points.size() + 1.0, value});
}

// One range for the four charts keeps their heights comparable; m_axis remembers it as the start
// for the next widening.
void CTrendsView::SetAxis(TrendAxis axis)
{
    m_axis = axis;
    for (instruments::Plot* chart : m_charts)
        chart->YAxis() = {.minimum = static_cast<double>(axis.minimum), .span = static_cast<double>(axis.span)};
}
