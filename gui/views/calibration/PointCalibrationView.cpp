/*
 * Runs the two-point calibration procedure that the derived pages fill in with their own
 * parameters, texts and requests. A page's constructor lays out the controls, and activation then
 * brings it to Ready. Calibrate moves it to Calibrating, the answer or Cancel to Ended, and OK
 * back to Ready. Enter makes each of these moves, and ShowState derives what is enabled from the
 * phase, the selection and the editing mark. AddPoints and AddProcedure must both have run before
 * any state is shown, since the control pointers are null until then.
 */
#include "gui/views/calibration/PointCalibrationView.h"

#include "gui/views/calibration/CalibrationTexts.h"
#include "gui/views/common/FormInput.h"

#include <limits>

using namespace layout;
using namespace std::chrono_literals;

namespace {

constexpr int kOptionWidth = 168;
constexpr int kReasonId = 900;

// The positioner tells no progress, so the bar only sweeps.
constexpr auto kSweepPeriod = 100ms;
constexpr int kSweepStep = 10;
constexpr int kFullBar = 100;

} // namespace

// The modulo comes before the step, so the bar runs 10, 20 and so on to 100, then starts again at
// 10. The timer must not run before AddProcedure has created the bar; Enter starts it only for a
// calibration.
CPointCalibrationView::CPointCalibrationView(const ViewContext& context, std::wstring_view title)
    : CDevicePage(context, CalibrationHeader(title)),
      m_sweep(AddTimer([this] { m_progress->SetPosition(m_progress->Position() % kFullBar + kSweepStep); }))
{}

win::RadioButton& CPointCalibrationView::AddOption(int id, std::wstring_view label, const win::Rect& bounds, bool first)
{
    // WS_GROUP on the first option makes the radio buttons added after it exclude one another.
    auto& option = Add<win::RadioButton>(id, label, win::Rect{bounds.x, bounds.y, kOptionWidth, kFieldHeight},
                                         first ? WS_GROUP : 0);
    option.SetChecked(first);
    // StopEditing comes last, so the state is shown with whatever OnPointSelected has changed. A
    // page may replace this handler, as the pressure sensor page does for its sensor options.
    option.onClick = [this] {
        OnPointSelected();
        StopEditing();
    };
    return option;
}

void CPointCalibrationView::AddPoints(const win::Rect& area, const PointRow& lower, const PointRow& upper,
                                      int maxLength, bool first)
{
    // Both options are created before either value field, which keeps the radio buttons next to
    // each other in one group. When first is false, they continue the group of the options added
    // before them.
    win::RadioButton& lowerOption = AddOption(lower.optionId, lower.label, Row(area, 0), first);
    win::RadioButton& upperOption = AddOption(upper.optionId, upper.label, Row(area, 1), false);

    const auto addPoint = [&](const PointRow& row, win::RadioButton& option, int index) {
        const RowPlaces places = SplitRow(Row(area, index), kOptionWidth, kNumberWidth);
        const CalibrationPoint point{row.parameter, &option, &Add<win::Picture>(row.iconId, places.icon),
                                     &Add<win::Edit>(row.valueId, L"", places.input, ES_RIGHT | kStartsDisabled),
                                     &AddLabel(L"mA", places.rest, SS_CENTERIMAGE, row.unitId)};
        point.value->SetMaxLength(maxLength);
        // Merely entering the field counts as editing, which enables Default and may change the
        // instructions before a character is typed.
        point.value->onFocus = point.value->onChange = [this] {
            m_editing = true;
            ShowState();
        };
        return point;
    };
    m_lower = addPoint(lower, lowerOption, 0);
    m_upper = addPoint(upper, upperOption, 1);
}

win::Rect CPointCalibrationView::AddProcedure(const win::Rect& above, const ProcedureIds& ids,
                                              std::wstring_view defaultTip)
{
    const win::Rect instructions = Below(above, GroupHeight(2 * kTextHeight));
    win::Rect inside = AddGroup(L"Instructions", instructions);
    const win::Rect line{inside.x, inside.y, LeftOfButtons(inside, 2).width, kTextHeight};
    m_lines = {&AddLabel({}, line, 0, ids.firstLine),
               &AddLabel({}, {line.x, line.Bottom(), line.width, line.height}, 0, ids.secondLine)};
    for (win::Label* label : m_lines)
        label->SetFont(win::FontStyle::Bold);
    m_default = &AddButton(
        ids.defaults, L"Default", ButtonAt(inside, 0, 2), defaultTip,
        [this] {
            ShowDefaultValue();
            StopEditing();
        },
        kStartsDisabled);
    m_calibrate = &AddButton(
        ids.calibrate, L"Calibrate", ButtonAt(inside, 1, 2), L"{CALIBRATE_HELP}", [this] { Calibrate(); },
        kStartsDisabled);

    const win::Rect result = Below(instructions, GroupHeight(kButtonSize.height + kGap + 2 * kTextHeight));
    inside = AddGroup(L"Result", result);
    const win::Rect bar = LeftOfButtons(inside, 2);
    m_progress = &Add<win::ProgressBar>(
        ids.progress, win::Rect{bar.x, bar.y + (bar.height - kProgressHeight) / 2, bar.width, kProgressHeight});
    // What has been sent can't be called back, so its verdict is still shown when it comes.
    m_cancel = &AddButton(
        ids.cancel, L"Cancel", ButtonAt(inside, 0, 2), L"{CALIB_CANCEL_HELP}",
        [this] { Enter(Phase::Ended, 0, L"Calibration aborted"); }, kStartsDisabled);
    m_ok = &AddButton(
        ids.ok, L"OK", ButtonAt(inside, 1, 2), L"{CALIB_OK_HELP}",
        [this] {
            // The phase is Ready before OnAcknowledged runs, so a Report made from there is no
            // longer held back. StopEditing then shows the state with the hook's changes.
            Enter(Phase::Ready, 0, {});
            OnAcknowledged();
            StopEditing();
        },
        kStartsDisabled);
    const win::Rect verdict{inside.x, inside.y + kButtonSize.height + kGap, inside.width, kTextHeight};
    m_result = &Add<CStatusLine>(ids.result, verdict);
    m_result->SetFont(win::FontStyle::Bold);
    m_reason = &Add<CStatusLine>(kReasonId, win::Rect{verdict.x, verdict.Bottom(), verdict.width, verdict.height});

    return {above.x, instructions.y, above.width, result.Bottom() - instructions.y};
}

void CPointCalibrationView::AddHint(const win::Rect& above, int id)
{
    AddLabel(kCalibrationHint, Below(above, kTextHeight), 0, id);
}

void CPointCalibrationView::OnActivate()
{
    // Cleared before Enter, which shows the state and would otherwise still offer Default.
    m_editing = false;
    Enter(Phase::Ready, 0, {});
}

std::optional<std::wstring> CPointCalibrationView::FindError(const CalibrationPoint& point) const
{
    using Limits = std::numeric_limits<float>;
    // A limit that doesn't parse as a number is replaced by the float extreme, which leaves that
    // side practically open.
    const auto& description = Describe<CNumericParameterDescriptor>(point.parameter);
    return CValidatorNumericRange_double(ParseNumber(description.GetMinimum()).value_or(Limits::lowest()),
                                         ParseNumber(description.GetMaximum()).value_or(Limits::max()), Context().texts)
        .FindError(point.value->Text());
}

void CPointCalibrationView::Report(const RequestResult& result)
{
    // Outside Ready the line belongs to the progress text or the verdict, so results of background
    // reads are dropped. In Ready, a success clears the previous error.
    if (m_phase == Phase::Ready)
        m_result->SetError(result ? L"" : result.message);
}

void CPointCalibrationView::Calibrate()
{
    if (!IsOpen() || !MayCalibrate())
        return;
    if (const std::optional<std::wstring> held = WhyPositionerIsHeld())
        return m_result->SetError(*held);
    Enter(Phase::Calibrating, 0, L"Calibration in progress...");
    // The number tells runs apart: if run 1 is cancelled and run 2 started, the answer to 1 finds
    // the counter at 2 and is ignored. The selected point is captured as well, because after
    // Cancel and OK the user may pick the other one before the answer comes.
    Send(CalibrationRequests(),
         [this, number = ++m_calibrations, upper = m_upper.IsSelected()](const RequestResult& result) {
             if (number != m_calibrations) // it was cancelled, and another has begun
                 return;
             const bool lost = result && HasLostPreparation();
             // A request can succeed and still carry a response code, such as 3 for a value that
             // is too large, and that counts as a failure. Lost preparation hands Verdict a 0, so
             // the value isn't blamed.
             const bool accepted = result && result.responseCode == 0 && !lost;
             const std::wstring_view verdict = Verdict(upper, accepted, lost ? 0 : result.responseCode);
             // Enter has to precede the errors, since it rewrites the result line and empties the
             // reason.
             Enter(Phase::Ended, kFullBar, verdict);
             if (!accepted) {
                 m_result->SetError(verdict);
                 m_reason->SetError(lost ? Translate(L"{cold_start}") : result.message);
             }
         });
}

void CPointCalibrationView::Enter(Phase phase, int progress, std::wstring_view text)
{
    m_phase = phase;
    // The sweep and the ban on closing hold exactly while the phase is Calibrating, so the phase
    // must not be changed elsewhere.
    phase == Phase::Calibrating ? m_sweep.Start(kSweepPeriod) : m_sweep.Stop();
    ForbidClosing(phase == Phase::Calibrating);
    m_progress->SetPosition(progress);
    m_result->SetText(text);
    m_reason->SetText({});
    ShowState();
}

void CPointCalibrationView::StopEditing()
{
    m_editing = false;
    ShowState();
}

// Answers whether the point can be calibrated as it stands.
bool CPointCalibrationView::ShowPoint(const CalibrationPoint& point)
{
    // Only the selected point of an open page is checked, so an invalid value in the other one
    // shows no icon and doesn't block Calibrate.
    const bool current = IsOpen() && point.IsSelected();
    const std::optional<std::wstring> error = current ? FindError(point) : std::nullopt;
    point.option->Enable(MayChoose());
    point.value->Enable(current && !point.value->IsReadOnly());
    point.icon->SetIcon(error ? Controller().GetIcon(IconId::ValueInvalid) : nullptr);
    point.icon->SetText(error.value_or(L""));
    SetToolTip(point.icon->Handle(), error.value_or(L""));
    return current && !error;
}

void CPointCalibrationView::ShowState()
{
    const Instructions instructions = GetInstructions();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        m_lines[i]->SetText(instructions[i]);
        m_lines[i]->Enable(m_phase == Phase::Ready);
    }

    // Both calls stand apart from the test below because each also refreshes its row; joined by ||
    // directly, a ready lower point would skip the upper one.
    const bool lowerIsReady = ShowPoint(m_lower);
    const bool upperIsReady = ShowPoint(m_upper);
    m_calibrate->Enable((lowerIsReady || upperIsReady) && MayCalibrate());
    m_default->Enable(IsOpen() && m_editing);
    m_cancel->Enable(m_phase == Phase::Calibrating);
    m_ok->Enable(m_phase == Phase::Ended);
    // Runs after the shared controls are set, so a page can still adjust them.
    ShowOwnState();
    HoldPositioner(HoldsPositioner());
}

bool CPointCalibrationView::HoldsPositioner() const
{
    // An override that holds the positioner for longer must still include this case.
    return m_phase == Phase::Calibrating;
}
