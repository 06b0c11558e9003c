#include "gui/views/diagnostics/valvetests/ValveTestView.h"

#include "gui/views/diagnostics/valvetests/TestLayout.h"

using namespace std::chrono_literals;

namespace {

constexpr int kActionCount = 4;

constexpr std::wstring_view kHelp = L"Apply your settings before starting the test.\n\n"
                                    L"A test can only be started when the device status is 'Out of Service'.";
constexpr std::wstring_view kTooLong =
    L"The selected input values results in a test with a total running time greater than 270 seconds (excluding the "
    L"pre step time). Please reduce the total running time by selecting new values.";

} // namespace

CValveTestView::CValveTestView(const ViewContext& context, const ValveTestKind& kind)
    : CDevicePage(context, {.title = kind.title, .back = ViewId::Diagnostics, .backTip = L"{REDIRECT_MAINDIAG}"}),
      m_settings(*this, kind.settings, [this] { OnSettingsChanged(); }),
      m_status(*this, kind.ids.status, kind.ids.progress, L"Test Aborted"), m_kind(kind),
      m_actions(*this, kActionCount),
      m_default(m_actions.Add(kind.ids.defaults, L"Default", L"{DEFAULT}", [this] { ShowDefaults(); })),
      m_apply(m_actions.Add(kind.ids.apply, L"Apply", L"{TEST_APPLY_HELP}", [this] { Apply(); })),
      m_start(m_actions.Add(kind.ids.start, L"Start", L"{TEST_LAUNCH_HELP}", [this] { Start(); })),
      m_abort(m_actions.Add(kind.ids.abort, L"Abort", L"{TEST_ABORT_HELP}", [this] { Abort(); })),
      m_chart(*this, kind.chart)
{
    AddLabel(kHelp, AddGroup(L"Help", test_layout::kHelp));
    m_chart.onLoaded = [this] { OnLoaded(); };
    m_chart.onCleared = [this] {
        m_status.Clear();
        OnChartCleared();
    };
}

void CValveTestView::OnActivate()
{
    Enter(State::Unread);
    m_settings.ShowValues();
    m_readSettings.StartOnce(1s);
}

void CValveTestView::OnDeactivate()
{
    AbortIfUnderWay();
    m_status.Clear();
    if (std::exchange(m_beginsAgainAfterAbort, false)) // the page hears no more of that abort, and the line is new
        m_lineEnded = false;
}

// A new line or another address may lead to another positioner: the settings that the page has applied, the plan
// that it has made of them and the test that it has uploaded were the last one's, and so is whatever the requests
// under way bring. The page begins again as when it is shown. A test that it has started was aborted as the line ended,
// or, after a move, at the old address before the connection to it closed; only when the page did not hear of the move
// in time is it aborted here. An abort that the end of the line sent is followed to its answer first, and what the page
// tells of it stays: the test may still run, at the old address or on the positioner of the new line. A page that was
// left meanwhile hears that answer no more, and learns of the change only as it is shown again.
void CValveTestView::OnDeviceMayHaveChanged()
{
    if (m_state == State::Aborting && m_lineEnded && IsBusy())
        m_beginsAgainAfterAbort = true;
    else
        BeginAgain();
}

void CValveTestView::BeginAgain()
{
    m_lineEnded = false;
    m_beginsAgainAfterAbort = false;
    AbortIfUnderWay();
    LeaveRequests();
    m_readStatus.Stop();
    ForbidClosing(false);
    m_status.ClearForNewLine();
    m_chart.ForgetTheLastPositioner();
    m_positions.clear();
    OnResultsGone();
    OnActivate();
}

// No status read tells the page of the end of a test once the line has ended: it follows its abort to the answer.
void CValveTestView::OnCommunicationEnding()
{
    m_lineEnded = true;
    const bool moves = m_state == State::Starting || m_state == State::Running;
    if (moves && !std::exchange(m_abortPosted, true))
        return Abort();
    AbortIfUnderWay();
}

// A start or an abort whose answer is still awaited may have reached the positioner, so it is aborted too. Once for
// each test: a page that was left, or whose line ended, has posted the abort already when it hears of a new line.
void CValveTestView::AbortIfUnderWay()
{
    const bool underWay = m_state == State::Starting || m_state == State::Running || m_state == State::Aborting;
    if (underWay && !std::exchange(m_abortPosted, true))
        PostAbort(*this, m_kind.type);
}

void CValveTestView::Enter(State state)
{
    m_state = state;
    HoldPositioner(m_state == State::Starting || m_state == State::Running || m_state == State::Aborting);
    ShowState();
}

bool CValveTestView::IsEditable() const
{
    return CanEdit() && (m_state == State::Editing || m_state == State::Ready);
}

void CValveTestView::ShowState()
{
    const bool editable = IsEditable();
    m_settings.Enable(editable);
    m_default.Enable(editable);
    m_apply.Enable(editable && m_settings.AreValid());
    // A service mode that the positioner on the line has not told is the last one's.
    m_start.Enable(editable && m_state == State::Ready && Device().inServiceKnown && !Device().inService);
    m_abort.Enable(m_state == State::Starting || m_state == State::Running);
    m_chart.EnableActions(editable);
    OnShowState();
}

void CValveTestView::ReadSettings()
{
    const bool readsServiceMode = !Device().inServiceKnown;
    Send(SettingsReads(m_kind.settingsGroup, readsServiceMode), [this, readsServiceMode](const RequestResult& result) {
        if (!m_status.CheckPoll(result))
            return ReadSettingsAgain(m_readSettings, Device());
        if (readsServiceMode)
            TakeServiceMode(*this);
        m_settings.ShowValues();
        Enter(State::Editing);
    });
}

void CValveTestView::ShowDefaults()
{
    m_settings.ShowDefaults();
    if (m_status.Lit() != TestLamp::Ok)
        m_status.Light(TestLamp::None);
    OnSettingsChanged();
}

// Start runs the test with what the positioner has: a page that shows other settings applies them first.
void CValveTestView::OnSettingsChanged()
{
    Enter(m_state == State::Ready ? State::Editing : m_state);
}

// Another control on the DTM may have applied other settings since this page did: the page shows them, but its plan is
// of those that it applied.
void CValveTestView::OnParameter(Param parameter)
{
    if (m_state == State::Ready && m_settings.HasChangedSinceShown(parameter))
        OnSettingsChanged();
    m_settings.TakeAsShown(parameter);
}

void CValveTestView::Apply()
{
    m_status.Clear();
    Enter(State::Editing);
    if (const std::optional<std::wstring> refusal = m_settings.Store())
        return m_status.SetError(*refusal);
    TakePlan();
    if (m_plan.IsTooLong()) {
        SetItem(L"TestTooLong", kTooLong);
        return;
    }

    Enter(State::Applying);
    const Group group = m_kind.settingsGroup;
    Send({Request::WriteGroup(group), Request::ReadGroup(group)}, [this](const RequestResult& result) {
        Enter(State::Editing);
        if (!result)
            return m_status.SetError(result.message);
        // The test will run with what the positioner has made of the settings, which may be longer than it records.
        m_settings.ShowValues();
        TakePlan();
        if (m_plan.IsTooLong()) {
            SetItem(L"TestTooLong", kTooLong);
            return;
        }
        Enter(State::Ready);
    });
}

void CValveTestView::TakePlan()
{
    m_plan = MakePlan();
    m_positions.clear();
    m_chart.ShowPlan(m_plan);
    OnResultsGone();
}

void CValveTestView::Start()
{
    if (!HoldPositioner(true))
        return m_status.SetError(WhyPositionerIsHeld().value_or(L""));
    ForbidClosing(true);
    m_status.SetText({});
    m_status.Light(TestLamp::InProgress);
    m_abortPosted = false;
    Enter(State::Starting);
    Send(CommandRequests(TestCommand::Start, m_kind.type), [this](const RequestResult& result) {
        if (result) {
            m_restartsBeforeTest = Device().restarts; // an answer that told of one has come before this one
            m_readStatus.StartOnce(m_kind.statusPeriod);
            return Enter(State::Running);
        }
        WithdrawStart(*this, m_kind.type, m_status, result.message,
                      [this](bool aborted) { EndTest(aborted ? TestLamp::Aborted : TestLamp::None, State::Ready); });
    });
}

void CValveTestView::Abort()
{
    m_readStatus.Stop();
    Enter(State::Aborting);
    // After a move or a new line, a repeat would reach a positioner that may run no test of this page.
    const auto mayRepeat = [this] { return !m_beginsAgainAfterAbort; };
    AbortTest(
        *this, m_kind.type, m_status,
        [this](const RequestResult& result) {
            if (!result && !m_lineEnded) {
                m_readStatus.StartOnce(m_kind.statusPeriod);
                return Enter(State::Running);
            }
            if (result) {
                EndTest(TestLamp::Aborted, State::Editing);
            } else {
                EndTest(TestLamp::None, State::Editing);
                TellAbortUnconfirmed(m_status, result.message);
            }
            if (m_beginsAgainAfterAbort)
                BeginAgain();
        },
        mayRepeat);
}

void CValveTestView::ReadStatus()
{
    Send(Request::ReadGroup(Group::TestControl), [this](const RequestResult& result) {
        // A positioner that has started again has lost the test, and tells nothing of it.
        if (m_state == State::Running && Device().restarts != m_restartsBeforeTest) {
            EndTest(TestLamp::Aborted, State::Editing);
            return m_status.SetError(Translate(L"{cold_start}"));
        }
        m_readStatus.StartOnce(m_kind.statusPeriod);
        if (m_status.CheckPoll(result))
            OnStatus(TestStatus{IntegerOf(Param::TestStatus)});
    });
}

void CValveTestView::OnStatus(TestStatus status)
{
    const bool ended = status == TestStatus::Finished || status == TestStatus::Aborted || status == TestStatus::Failed;
    if (ended)
        m_status.SetText({}); // what an abort that failed meanwhile has told is over with the test
    switch (status) {
    case TestStatus::Finished:
        EndTest(TestLamp::Ok, State::Uploading);
        return UploadPositions();
    case TestStatus::Aborted:
        return EndTest(TestLamp::Aborted, State::Ready);
    case TestStatus::Failed:
        return EndTest(TestLamp::Aborted, m_kind.restartsAfterFailure ? State::Ready : State::Editing);
    case TestStatus::NoChange:
        return;
    }
}

void CValveTestView::EndTest(TestLamp lamp, State next)
{
    m_readStatus.Stop();
    m_status.Light(lamp);
    ForbidClosing(false);
    Enter(next);
}

void CValveTestView::UploadPositions()
{
    const auto onResult = [this](const RequestResult& result) {
        // What becomes of frames beyond the planned ones doesn't matter.
        if (!result && result.data.size() < m_plan.PositionBytes())
            return EndUpload(m_kind.uploadFailedText);
        m_positions = m_plan.Positions(result.data);
        ShowCurves();
        OnPositionsUploaded();
    };
    Send(Request::ReadArray(BulkArray::TestPositions), onResult,
         m_status.BeginUpload(m_kind.uploadText, m_plan.PositionBytes()));
}

void CValveTestView::EndUpload(std::wstring_view error)
{
    error.empty() ? m_status.SetText(L"Upload Finished") : m_status.SetError(error);
    Enter(State::Editing);
}

void CValveTestView::ShowCurves()
{
    m_chart.ShowPlan(m_plan);
    m_chart.ShowPositions(m_positions);
}

void CValveTestView::OnLoaded()
{
    m_chart.SetAxes({0, 60}, {0, 100});
    m_status.Clear();
    OnResultsGone();
    OnChartLoaded();
    Enter(State::Editing);
}
