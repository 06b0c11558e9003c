#include "gui/views/calibration/TransmitterCalibrationView.h"

using namespace layout;

namespace {

enum ControlId { kOnlineId = 783, kDownId = 786, kUpId = 787 };
enum EndPoint { kOnline, kLowerEnd, kUpperEnd };

// A hand clicks faster than the line answers, and a held arrow key walks through the end points faster still: the
// core's queue must keep room for going online again.
constexpr int kMostUnanswered = 8;

constexpr std::wstring_view kProcedure[] = {
    L"Calibration Procedure:",
    L"1. Select to calibrate at the lower transmitter value.",
    L"2. Press 'UP' or 'DOWN' to tune the physical current so that it is equal to the lower transmitter value.",
    L"3. Press 'Calibrate' to confirm the tuning.",
    L"4. Confirm the calibration result by clicking on 'OK'.",
    L"5. Repeat the procedure for the higher transmitter value.",
};

constexpr win::Rect kTop = Band(kContentTop, GroupHeight(RowsHeight(3)));
constexpr int kTuningWidth = 2 * kButtonSize.width + kGap + 2 * kMargin;
constexpr win::Rect kSelection{kTop.x, kTop.y, kTop.width - kTuningWidth - kGap, kTop.height};
constexpr win::Rect kTuning = RightOf(kSelection, kTuningWidth);

} // namespace

CTransmitterCalibrationView::CTransmitterCalibrationView(const ViewContext& context)
    : CCurrentCalibrationView(context, L"TRANSMITTER CALIBRATION")
{
    constexpr PointRow kLower{L"Lower Transmitter Value", Param::TransmitterLowerCurrent, 784, 792, 804, 805};
    constexpr PointRow kUpper{L"Upper Transmitter Value", Param::TransmitterUpperCurrent, 785, 793, 806, 807};
    constexpr ProcedureIds kIds{.firstLine = 803,
                                .secondLine = 802,
                                .defaults = 797,
                                .calibrate = 790,
                                .progress = 799,
                                .cancel = 800,
                                .ok = 801,
                                .result = 798};

    const win::Rect selection = AddGroup(L"Calibration Selection", kSelection);
    m_online = &AddOption(kOnlineId, L"Transmitter online", Row(selection, 0), true);
    AddPoints(Row(selection, 1), kLower, kUpper, kValueLength, false);

    AddGroup(L"Tuning", kTuning);
    m_up = &AddButton(
        kUpId, L"UP", StackedButton(kTuning, 0), L"{CALIB_UP_HELP}", [this] { SendState(Action::Up); },
        kStartsDisabled);
    m_down = &AddButton(
        kDownId, L"DOWN", StackedButton(kTuning, 1), L"{CALIB_DOWN_HELP}", [this] { SendState(Action::Down); },
        kStartsDisabled);

    const win::Rect procedure = AddProcedure(kTop, kIds, L"{CALIB_RESET_HELP}");
    const win::Rect help =
        AddGroup(L"Help", Below(procedure, GroupHeight(LinesHeight(static_cast<int>(std::size(kProcedure))))));
    for (int index = 0; const std::wstring_view text : kProcedure)
        AddLabel(text, Line(help, index++), SS_CENTERIMAGE);
}

void CTransmitterCalibrationView::OnActivate()
{
    m_unanswered = 0;
    m_hasWritten = false;
    ResetToOnline();
    CCurrentCalibrationView::OnActivate();
}

bool CTransmitterCalibrationView::MayChoose() const
{
    return IsOpen() && m_unanswered < kMostUnanswered;
}

// An answer shows only this part of the state anew, so it takes the end points along.
void CTransmitterCalibrationView::ShowOwnState()
{
    const bool canTrim = MayChoose() && m_isHeld && !IsEditing();
    for (win::RadioButton* option : {m_online, m_lower.option, m_upper.option})
        option->Enable(MayChoose());
    m_up->Enable(canTrim);
    m_down->Enable(canTrim);
    HoldPositioner(HoldsPositioner());
}

// From the choice of an end point until the positioner gives out its online current again.
bool CTransmitterCalibrationView::HoldsPositioner() const
{
    return CCurrentCalibrationView::HoldsPositioner() || m_isHeld || (m_unanswered > 0 && !m_online->IsChecked());
}

// Every request carries both values, so an invalid one mustn't be left behind in the field that is disabled.
void CTransmitterCalibrationView::OnPointSelected()
{
    m_upper.value->SetText(kUpperDefault);
    if (FindError(m_lower))
        m_lower.value->SetText(kLowerDefault);
    SendSelection();
}

std::wstring_view CTransmitterCalibrationView::Verdict(bool, bool accepted, int) const
{
    return accepted ? L"Calibration was successful" : L"Calibration failed";
}

// The page may outlive the line, and the frame may move the DTM to another address: an output that it holds at an end
// is let go before the connection to the positioner that holds it closes.
void CTransmitterCalibrationView::OnCommunicationEnding()
{
    if (!m_online->IsChecked())
        ResetToOnline();
}

// After a move another positioner may answer, which holds no output at the end that the page shows: a trim would act on
// whatever it gives out. The page starts from the online output again; it has done so already when it heard of the
// move, or of the end of the last line, in time.
void CTransmitterCalibrationView::OnDeviceMayHaveChanged()
{
    if (!m_online->IsChecked())
        ResetToOnline();
}

// Who may only look changes nothing; but an output that this page has held is always let go.
void CTransmitterCalibrationView::ResetToOnline()
{
    m_online->SetChecked(true);
    m_lower.option->SetChecked(false);
    m_upper.option->SetChecked(false);
    ShowDefaultValues();
    m_isHeld = false;
    if (CanEdit() || m_hasWritten)
        SendSelection();
}

// A trim or a calibration acts on whatever output the positioner holds: until it has taken the selected end point,
// that may be another one, trimmed. So they wait for its answer, and an end point that it has not taken is no longer
// shown as selected.
void CTransmitterCalibrationView::SendSelection()
{
    m_isHeld = false;
    const unsigned selection = ++m_selections;
    const bool isEndPoint = !m_online->IsChecked();
    SendState(Action::None, [this, selection, isEndPoint](const RequestResult& result) {
        if (selection != m_selections) // another has been chosen since
            return;
        m_isHeld = result && isEndPoint;
        if (!result) {
            for (win::RadioButton* option : {m_online, m_lower.option, m_upper.option})
                option->SetChecked(false);
        }
        ShowState();
    });
}

void CTransmitterCalibrationView::SendState(Action action, ResultHandler then)
{
    m_hasWritten = true;
    ++m_unanswered;
    Send(StateRequests(action), [this, then = std::move(then)](const RequestResult& result) {
        --m_unanswered;
        if (result) // an answer that told of a restart has come before this one
            m_restartsBeforeTuning = Device().restarts;
        Report(result);
        if (then)
            then(result);
        ShowOwnState();
    });
    ShowOwnState();
}

Requests CTransmitterCalibrationView::StateRequests(Action action) const
{
    const EndPoint endPoint = m_lower.IsSelected() ? kLowerEnd : m_upper.IsSelected() ? kUpperEnd : kOnline;
    return {Request::Set(Param::TransmitterEndPoint, endPoint),
            Request::Set(Param::TransmitterAction, ToNumber(action)),
            Request::Set(m_lower.parameter, m_lower.value->Text()),
            Request::Set(m_upper.parameter, m_upper.value->Text()), Request::WriteGroup(Group::TransmitterCalibration)};
}
