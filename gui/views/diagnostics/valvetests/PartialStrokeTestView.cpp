#include "gui/views/diagnostics/valvetests/PartialStrokeTestView.h"

#include "common/Conversions.h"
#include "gui/views/diagnostics/valvetests/TestLayout.h"

#include <array>
#include <cmath>
#include <cwchar>
#include <limits>

using namespace std::chrono_literals;

namespace {

using enum SettingKind;

enum : int {
    kListId = 243,
    kSwitchId = 274,
    kUploadLastId = 470,
    kDefaultId = 565,
    kApplyId = 566,
    kStartId = 567,
    kUploadId = 568,
    kStartStopId = 569,
    kAbortId = 574,
    kStatusId = 575,
    kProgressId = 888,
    kWarningId = 960,
};

enum class Mode { Manual = 0, Automatic = 1 };

constexpr TestType kType = TestType::PartialStroke;
constexpr Group kGroup = Group::PartialStrokeTest;
constexpr std::chrono::seconds kStatusPeriod{3};

constexpr std::wstring_view kTypes[] = {L"Step", L"Ramp"};
constexpr std::wstring_view kModes[] = {L"Manual", L"Automatic"};

constexpr TestSetting kSettings[] = {
    ListSetting(Param::PstType, 466, L"PST Type:", L"Ramp", kTypes, L"{PST_TYPE_HELP}"),
    ListSetting(Param::PstMode, 467, L"PST Mode:", L"Manual", kModes, L"{PST_MODE_HELP}", ToNumber(Mode::Manual)),
    {Param::PstInterval, 571, L"Time Interval:", Hours, L"100"},
    {Param::PstSetpointChange, 572, L"Setpoint Change:", Percent, L"-30.0", 6, L"10"},
    {Param::PstMaxWaitingTime, 573, L"Max Waiting Time:", Seconds, L"5.0"},
    {Param::PstPauseTime, 576, L"Pause Time:", Seconds, L"0.0"},
};

constexpr ChartOptions kChart{
    .id = 950,
    .title = L"Partial Stroke Test",
    .bounds = test_layout::kChart,
    .file = {L"Text Files (*.pst)|*.pst|All Files (*.*)|*.*|", L"pst", L"Save Partial Stroke Test as",
             L"Open Partial Stroke Test"},
    .clearId = 469,
    .saveId = 692,
    .loadId = 468,
};

constexpr int kActionCount = 5;
constexpr int kButtonHeight = layout::kButtonSize.height;
constexpr win::Rect kAutomaticBox = layout::Inside(test_layout::kHelp);
constexpr win::Rect kWarning{kAutomaticBox.x, kAutomaticBox.y, kAutomaticBox.width, 4 * layout::kTextHeight};
constexpr win::Rect kSwitchRow{kAutomaticBox.x, kAutomaticBox.Bottom() - kButtonHeight, kAutomaticBox.width,
                               kButtonHeight};
constexpr win::Rect kResultBox = layout::Inside(test_layout::kResults);
constexpr win::Rect kList{kResultBox.x, kResultBox.y, kResultBox.width,
                          kResultBox.height - kButtonHeight - layout::kGap};

// "Tue Mar  3 14:05:09", as the C library's ctime writes it without the year. The text is made here because ctime
// takes a time_t, which in this runtime has 32 bits and ends in January 2038.
std::wstring Now()
{
    constexpr std::wstring_view kDays[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
    constexpr std::wstring_view kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                             L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::array<wchar_t, 32> text{};
    std::swprintf(text.data(), text.size(), L"%ls %ls %2d %02d:%02d:%02d", kDays[now.wDayOfWeek].data(),
                  kMonths[now.wMonth - 1].data(), now.wDay, now.wHour, now.wMinute, now.wSecond);
    return text.data();
}

} // namespace

CPartialStrokeTestView::CPartialStrokeTestView(const ViewContext& context)
    : CDevicePage(context,
                  {.title = L"PARTIAL STROKE TEST", .back = ViewId::Diagnostics, .backTip = L"{REDIRECT_MAINDIAG}"}),
      m_settings(*this, kSettings, [this] { OnSettingsChanged(); }),
      m_status(*this, kStatusId, kProgressId, L"Test NOT OK"), m_actions(*this, kActionCount),
      m_default(m_actions.Add(kDefaultId, L"Default", L"{DEFAULT}", [this] { ShowDefaults(); })),
      m_apply(m_actions.Add(kApplyId, L"Apply", L"{TEST_PST_APPLY_HELP}", [this] { Apply(); })),
      m_start(m_actions.Add(kStartId, L"Start", L"{TEST_LAUNCH_HELP}", [this] { Start(); })),
      m_abort(m_actions.Add(kAbortId, L"Abort", L"{TEST_ABORT_HELP}", [this] { Abort(); })),
      m_upload(m_actions.Add(kUploadId, L"Upload", L"{TEST_UPLOAD_HELP}", [this] { Upload(); })),
      // Both are offered once the settings are read.
      m_warning(
          AddLabel(L"This action will move the valve at regular intervals:", kWarning, kStartsHidden, kWarningId)),
      m_switch(Add<instruments::Switch>(kSwitchId, layout::Column(kSwitchRow, 0, 2), kStartsDisabled | kStartsHidden)),
      m_startStop(AddButton(
          kStartStopId, L"Start", layout::Column(kSwitchRow, 1, 2), L"{PST_AUTO_ON_OFF_HELP}",
          [this] { StartStopAutomaticTest(Controller().IsPrivateDialogEnabled()); }, kStartsDisabled)),
      m_chart(*this, kChart), m_t63(m_chart.AddChannel(L"t63", CTestChart::kResultColor, 3)),
      m_list(Add<win::ListBox>(kListId, kList)),
      m_uploadLast(AddButton(
          kUploadLastId, L"Upload last", layout::Below(kList, kButtonHeight), L"{TEST_UPLOAD_LAST_HELP}",
          [this] { UploadLast(); }, kStartsDisabled))
{
    AddGroup(L"Automatic Test", test_layout::kHelp);
    AddGroup(L"Automatic Test Result:", test_layout::kResults);
    m_warning.SetFont(win::FontStyle::Bold);
    m_warning.SetTextColor(layout::kErrorColor);
    m_switch.onClick = [this] { StartStopAutomaticTest(true); };
    m_chart.onCleared = [this] { m_status.Clear(); };
    m_chart.onLoaded = [this] { m_chart.SetAxes({0, 100}, {0, 130}); };
}

void CPartialStrokeTestView::OnActivate()
{
    // A switch on of which the page heard no answer before it was left still holds the positioner: the settings that
    // the page reads now tell whether the positioner took it.
    const bool switchStillHolds = m_leftRunEnds.IsRunning() && m_unconfirmedSwitch == true;
    m_leftRunEnds.Stop();
    if (m_state == State::AutomaticRun) { // the run that the switch has begun may still go on: the page follows it on
        ShowState();
        return m_readStatus.StartOnce(kStatusPeriod);
    }
    m_automatic = false;
    if (!switchStillHolds)
        m_unconfirmedSwitch.reset();
    m_list.Clear();
    Enter(State::Unread);
    m_settings.ShowValues();
    m_readSettings.StartOnce(2s);
}

// The run that the switch has begun goes on, and holds the positioner until it should be over, when no status read can
// tell of its end. So does the run that a switch on may have begun, when the page has not heard whether the positioner
// took it: a write of it that is still under way goes out without the page.
void CPartialStrokeTestView::OnDeactivate()
{
    if (m_state == State::Switching && !m_automatic) {
        m_unconfirmedSwitch = true;
        Enter(State::Unread);
    }
    if (m_state == State::AutomaticRun) {
        const bool awaited = m_readStatus.IsRunning();
        m_leftRunEnds.StartOnce(awaited ? m_readStatus.Period() - m_readStatus.SinceStart() : kStatusPeriod);
    } else if (MayRunAfterSwitch()) {
        const std::chrono::milliseconds duration{PlanPartialStrokeTest(StrokeOfTheSettings()).durationMs};
        m_leftRunEnds.StartOnce(duration + kStatusPeriod);
    }
    AbortIfUnderWay();
    m_status.Clear();
    if (std::exchange(m_beginsAgainAfterAbort, false)) // the page hears no more of that abort, and the line is new
        m_lineEnded = false;
}

// A new line or another address may lead to another positioner: the settings, the automatic test and its schedule that
// the page shows, and the test that it has uploaded, were the last one's, and so is whatever the requests under way
// bring. The page begins again as when it is shown. A manual test that it has started was aborted as the line ended,
// or, after a move, at the old address before the connection to it closed; only when the page did not hear of the move
// in time is it aborted here. An abort that the end of the line sent is followed to its answer first, and what the page
// tells of it stays: the test may still run, at the old address or on the positioner of the new line. A page that was
// left meanwhile hears that answer no more, and learns of the change only as it is shown again.
void CPartialStrokeTestView::OnDeviceMayHaveChanged()
{
    if (m_state == State::Aborting && m_lineEnded && IsBusy())
        m_beginsAgainAfterAbort = true;
    else
        BeginAgain();
}

void CPartialStrokeTestView::BeginAgain()
{
    m_lineEnded = false;
    m_beginsAgainAfterAbort = false;
    AbortIfUnderWay();
    LeaveRequests();
    for (win::Timer* timer : {&m_readStatus, &m_listSchedule, &m_allowUpload, &m_leftRunEnds})
        timer->Stop();
    ForbidClosing(false);
    m_status.ClearForNewLine();
    m_chart.ForgetTheLastPositioner();
    m_state = State::Unread; // what the page followed was the last positioner's
    OnActivate();
}

// No status read tells the page of the end of a test once the line has ended: it follows the abort of a manual one to
// the answer, and no longer asks when an automatic run has ended.
void CPartialStrokeTestView::OnCommunicationEnding()
{
    m_lineEnded = true;
    const bool moves = m_state == State::Starting || m_state == State::Running;
    if (moves && !std::exchange(m_abortPosted, true))
        return Abort();
    AbortIfUnderWay();
    m_readStatus.Stop();
    m_leftRunEnds.Stop();
    if (m_state == State::AutomaticRun)
        Enter(State::AutomaticBusy);
    // No read tells any more whether the positioner took a switch of which no answer came.
    if (m_state == State::Unread && std::exchange(m_unconfirmedSwitch, std::nullopt))
        Enter(State::Unread);
}

// A start or an abort whose answer is still awaited may have reached the positioner, so it is aborted too. Once for
// each test: a page that was left, or whose line ended, has posted the abort already when it hears of a new line.
void CPartialStrokeTestView::AbortIfUnderWay()
{
    const bool underWay = m_state == State::Starting || m_state == State::Running || m_state == State::Aborting;
    if (underWay && !std::exchange(m_abortPosted, true))
        PostAbort(*this, kType);
}

// A run that the page follows holds the positioner, whether Start or the automatic test's switch has begun it, and so
// does the write of the switch, which may begin a run or abort one, until the page has heard whether the positioner
// took it.
bool CPartialStrokeTestView::HoldsPositioner() const
{
    using enum State;
    return m_state == Starting || m_state == Running || m_state == Aborting || m_state == Switching ||
           m_state == AutomaticRun || (m_state == Unread && m_unconfirmedSwitch);
}

void CPartialStrokeTestView::OnLeftRunEnded()
{
    m_unconfirmedSwitch.reset();
    Enter(m_state == State::AutomaticRun ? State::AutomaticBusy : State::Unread);
}

void CPartialStrokeTestView::Enter(State state)
{
    m_state = state;
    HoldPositioner(HoldsPositioner());
    ShowState();
}

void CPartialStrokeTestView::ShowState()
{
    const auto in = [&](auto... states) { return CanEdit() && ((m_state == states) || ...); };
    const bool editable = in(State::Editing, State::Ready, State::Ended);
    const bool automaticChosen = Mode{m_settings.Chosen(Param::PstMode)} == Mode::Automatic;
    const bool valid = m_settings.AreValid();

    m_settings.Enable(editable);
    m_settings.Enable(Param::PstInterval, editable && automaticChosen);
    m_default.Enable(editable);
    m_apply.Enable(editable && valid && !automaticChosen);
    m_start.Enable(in(State::Ready) && valid && !automaticChosen);
    m_abort.Enable(m_state == State::Starting || m_state == State::Running);
    m_upload.Enable(in(State::Ended));
    m_chart.EnableActions(editable);

    const bool offered = m_automatic || (m_state != State::Unread && automaticChosen && valid);
    const bool switchable = offered && (editable || in(State::Automatic, State::AutomaticRun, State::AutomaticBusy));
    m_warning.Show(offered);
    m_switch.Show(offered);
    m_switch.SetOn(m_automatic);
    m_switch.Enable(switchable);
    m_startStop.SetText(m_automatic ? L"Abort" : L"Start");
    m_startStop.Enable(switchable);
    m_uploadLast.Enable(in(State::Automatic));
}

void CPartialStrokeTestView::ShowDefaults()
{
    m_status.SetText({});
    m_settings.ShowDefaults();
    OnSettingsChanged();
}

// Start runs the test with what the positioner has: a page that shows other settings applies them first.
void CPartialStrokeTestView::OnSettingsChanged()
{
    Enter(m_state == State::Ready ? State::Editing : m_state);
}

// Another control on the DTM may have applied other settings since this page did: the page shows them, but its plan is
// of those that it applied.
void CPartialStrokeTestView::OnParameter(Param parameter)
{
    if (m_state == State::Ready && m_settings.HasChangedSinceShown(parameter))
        OnSettingsChanged();
    m_settings.TakeAsShown(parameter);
}

void CPartialStrokeTestView::ReadSettings()
{
    const bool readsServiceMode = !Device().inServiceKnown;
    SendRepeating(*this, SettingsReads(kGroup, readsServiceMode),
                  [this, readsServiceMode](const RequestResult& result) {
                      if (!m_status.CheckPoll(result))
                          return ReadSettingsAgain(m_readSettings, Device());
                      if (readsServiceMode)
                          TakeServiceMode(*this);
                      TakeSettings();
                      // The positioner has taken a switch of which no answer came: the run that it may have begun is
                      // followed as one whose answer came.
                      if (const std::optional<bool> switched = std::exchange(m_unconfirmedSwitch, std::nullopt);
                          switched && *switched == m_automatic) {
                          m_status.SetText({});
                          OnSwitched();
                      }
                  });
}

// The mode is among the settings. After a failure only the positioner knows whether its automatic test is on, so the
// page asks it before it offers anything again. A read that fails after the write repeats only the read: a write of the
// automatic mode may start a run, so a second one may stroke the valve again.
void CPartialStrokeTestView::WriteSettings(State writing, win::Event onWritten)
{
    Enter(writing);
    const auto onResult = [this, writing, onWritten](const RequestResult& result) {
        if (!result) {
            if (writing == State::Switching)
                m_unconfirmedSwitch = !m_automatic;
            m_status.SetError(result.message);
            Enter(State::Unread);
            return ReadSettings();
        }
        TakeSettings();
        onWritten();
    };
    SendRepeating(*this, {Request::WriteGroup(kGroup)}, [this, onResult](const RequestResult& result) {
        if (!result)
            return onResult(result);
        SendRepeating(*this, {Request::ReadGroup(kGroup)}, onResult);
    });
}

// The run that a switch with the settings of the data set begins
StrokeSettings CPartialStrokeTestView::StrokeOfTheSettings() const
{
    return {.type = StrokeType{m_settings.Chosen(Param::PstType)},
            .start = ReferencePosition(),
            .change = NumberOf(Param::PstSetpointChange) / 10,
            .maxWaitingMs = IntegerOf(Param::PstMaxWaitingTime),
            .pauseMs = IntegerOf(Param::PstPauseTime)};
}

void CPartialStrokeTestView::TakeSettings()
{
    m_settings.ShowValues();
    m_stroke = StrokeOfTheSettings();
    m_intervalHours = IntegerOf(Param::PstInterval);
    m_automatic = Mode{IntegerOf(Param::PstMode)} == Mode::Automatic;

    m_list.Clear();
    if (m_automatic)
        m_listSchedule.StartOnce(2s);
    else
        m_list.AddItem(L"No Auto PST In Progress.");
    Enter(m_automatic ? State::Automatic : State::Editing);
}

// A position sensor that has failed reports no number. The test doesn't need it, only the drawing of its course, which
// then starts where the first uploaded sample stands.
double CPartialStrokeTestView::ReferencePosition() const
{
    return CConversions::try_double(TextOf(Param::PstPosition)).value_or(std::numeric_limits<double>::quiet_NaN());
}

void CPartialStrokeTestView::Apply()
{
    m_status.Clear();
    m_chart.Clear();
    Enter(State::Editing);
    if (const std::optional<std::wstring> refusal = m_settings.Store())
        return m_status.SetError(*refusal);
    WriteSettings(State::Writing, [this] {
        if (std::isfinite(m_stroke.start))
            m_chart.ShowPlan(PlanPartialStrokeTest(m_stroke));
        if (!m_automatic)
            Enter(State::Ready);
    });
}

void CPartialStrokeTestView::Start()
{
    if (!HoldPositioner(true))
        return m_status.SetError(WhyPositionerIsHeld().value_or(L""));
    ForbidClosing(true);
    m_status.SetText({});
    m_status.Light(TestLamp::InProgress);
    m_abortPosted = false;
    Enter(State::Starting);
    SendRepeating(*this, CommandRequests(TestCommand::Start, kType), [this](const RequestResult& result) {
        if (result) {
            m_restartsBeforeTest = Device().restarts; // an answer that told of one has come before this one
            AwaitEnd();
            return Enter(State::Running);
        }
        WithdrawStart(*this, kType, m_status, result.message, [this](bool) { EndTest(TestLamp::None, State::Ready); });
    });
}

void CPartialStrokeTestView::Abort()
{
    m_readStatus.Stop();
    Enter(State::Aborting);
    // After a move or a new line, a repeat would reach a positioner that may run no test of this page.
    const auto mayRepeat = [this] { return !m_beginsAgainAfterAbort; };
    AbortTest(
        *this, kType, m_status,
        [this](const RequestResult& result) {
            if (!result && !m_lineEnded) {
                m_readStatus.StartOnce(kStatusPeriod);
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

void CPartialStrokeTestView::EndTest(TestLamp lamp, State next)
{
    m_status.Light(lamp);
    ForbidClosing(false);
    Enter(next);
}

// The positioner is left in peace until the test should be over.
void CPartialStrokeTestView::AwaitEnd()
{
    const std::chrono::milliseconds duration{PlanPartialStrokeTest(m_stroke).durationMs};
    m_readStatus.StartOnce((duration > 2s ? duration - 2s : duration) + kStatusPeriod);
}

void CPartialStrokeTestView::ReadStatus()
{
    SendRepeating(*this, {Request::ReadGroup(Group::TestControl)}, [this](const RequestResult& result) {
        // A positioner that has started again has lost the test: it has no result to upload.
        if (m_state == State::Running && Device().restarts != m_restartsBeforeTest) {
            EndTest(TestLamp::Aborted, State::Editing);
            return m_status.SetError(Translate(L"{cold_start}"));
        }
        if (!m_status.CheckPoll(result) || TestCommand{IntegerOf(Param::TestCommand)} == TestCommand::Start)
            return m_readStatus.StartOnce(kStatusPeriod);
        if (m_automatic)
            return Enter(State::Automatic);

        const TestStatus status{IntegerOf(Param::TestStatus)};
        m_status.SetText({}); // what an abort that failed meanwhile has told is over with the test
        const bool failed = status == TestStatus::Aborted || status == TestStatus::Failed;
        EndTest(status == TestStatus::Finished ? TestLamp::Ok
                : failed                       ? TestLamp::Aborted
                                               : TestLamp::None,
                State::Ended);
    });
}

// The positioner keeps the positions and the results of its last test, whichever kind it was: those of a test of
// another kind that ran after the automatic one are not drawn as its result.
void CPartialStrokeTestView::UploadLast()
{
    Enter(State::Uploading);
    m_status.SetText(L"Upload In Progress ...");
    SendRepeating(*this, {Request::ReadGroup(Group::TestControl)}, [this](const RequestResult& result) {
        if (!result)
            return EndUpload(result.message);
        if (TestType{IntegerOf(Param::TestType)} != kType)
            return EndUpload(L"The last test of the positioner was of another kind: it holds no result of the "
                             L"automatic test.");
        Upload();
    });
}

// Of the manual test that has just ended, or of the last automatic one
void CPartialStrokeTestView::Upload()
{
    Enter(State::Uploading);
    const std::size_t bytes = PlanPartialStrokeTest(m_stroke).PositionBytes();
    const auto onResults = [this](const RequestResult& result) {
        if (!result)
            return EndUpload(result.message);
        ShowT63(result.data);
        EndUpload({});
    };
    const auto onPositions = [this, bytes, onResults](const RequestResult& result) {
        if (!result && result.data.size() < bytes)
            return EndUpload(L"Upload Position Failed");
        ShowPositions(result.data);
        SendRepeating(*this, {Request::ReadArray(BulkArray::TestResults)}, onResults);
    };
    SendRepeating(*this, {Request::ReadArray(BulkArray::TestPositions)}, onPositions,
                  m_status.BeginUpload(L"Upload In Progress ...", bytes));
}

void CPartialStrokeTestView::ShowPositions(ByteSpan upload)
{
    const std::vector<instruments::PlotPoint> positions = PlanPartialStrokeTest(m_stroke).Positions(upload);
    if ((m_automatic || !std::isfinite(m_stroke.start)) && !positions.empty())
        m_stroke.start = positions.front().y; // wherever the valve stood at the time
    if (std::isfinite(m_stroke.start))
        m_chart.ShowPlan(PlanPartialStrokeTest(m_stroke));
    m_chart.ShowPositions(positions);
}

void CPartialStrokeTestView::ShowT63(ByteSpan upload)
{
    const std::vector<double> results = DecodeSamples(upload);
    if (results.empty())
        return;
    const double t63 = results.back();
    m_chart.ShowMarker(m_t63, L"t63 = " + CConversions::to_string(t63, 2) + L" s.", t63,
                       {m_stroke.start, m_stroke.start + m_stroke.change});
}

void CPartialStrokeTestView::EndUpload(std::wstring_view error)
{
    constexpr std::wstring_view kFinished = L"Upload Finished";
    if (!error.empty()) {
        m_status.SetError(error);
        Enter(m_automatic ? State::Automatic : State::Ended);
    } else if (m_automatic) {
        m_status.SetText({});
        m_list.AddItem(kFinished);
        m_allowUpload.StartOnce(10s);
        Enter(State::AutomaticBusy);
    } else {
        m_status.SetText(kFinished);
        Enter(State::Editing);
    }
}

void CPartialStrokeTestView::StartStopAutomaticTest(bool mayTell)
{
    if (!Device().inServiceKnown) // of the positioner that answers now
        return ShowState();
    if (!Device().inService) {
        if (mayTell)
            SetItem(L"OutOfService", L"Device Out of Service, no auto PST possible");
        return;
    }

    // Either way the write may move the valve under a test that another control runs, or abort that test.
    if (!HoldPositioner(true))
        return m_status.SetError(WhyPositionerIsHeld().value_or(L""));
    CancelRequests();
    for (win::Timer* timer : {&m_readStatus, &m_listSchedule, &m_allowUpload})
        timer->Stop();
    m_status.Clear();
    const std::optional<std::wstring> refusal =
        m_automatic ? SetValue(Param::PstMode, std::to_wstring(ToNumber(Mode::Manual))) : m_settings.Store();
    if (refusal) {
        HoldPositioner(HoldsPositioner());
        return m_status.SetError(*refusal);
    }
    if (!m_automatic)
        m_chart.Clear();

    WriteSettings(State::Switching, [this] { OnSwitched(); });
}

void CPartialStrokeTestView::OnSwitched()
{
    if (!m_automatic)
        return;
    ListSchedule(2);
    if (m_lineEnded) // no status read tells of the end of the run any more
        return Enter(State::AutomaticBusy);
    AwaitEnd();
    Enter(State::AutomaticRun);
}

// Just after the start the numbers have decimals. The positioner doesn't tell when its test was switched on: the time
// is that of the listing.
void CPartialStrokeTestView::ListSchedule(int decimals)
{
    const auto number = [&](double value) {
        return CConversions::to_string(decimals == 0 ? std::round(value) + 0.0 : value, decimals);
    };
    const std::wstring lines[] = {
        L"Time Interval [h] = " + number(m_intervalHours),
        L"Set Point Change = " + number(m_stroke.change),
        L"Max waiting time [ms] = " + number(m_stroke.maxWaitingMs),
        (decimals == 0 ? L"Pause time [ms] = " : L"Pause time[ms] = ") + number(m_stroke.pauseMs),
        m_stroke.type == StrokeType::Ramp ? L"PST Type = ramp" : L"PST Type = step",
        L"",
        L"Auto Test Started : ",
        Now() + L" ",
        L"",
        L"Auto Test Status : In progress ...",
    };
    m_list.Clear();
    for (const std::wstring& line : lines)
        m_list.AddItem(line);
}
