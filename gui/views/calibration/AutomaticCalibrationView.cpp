#include "gui/views/calibration/AutomaticCalibrationView.h"

#include "common/ServiceMode.h"
#include "gui/views/calibration/CalibrationTexts.h"
#include "gui/views/common/DeviceFacts.h"

#include <algorithm>
#include <utility>

using namespace calibration;
using namespace layout;
using namespace std::chrono_literals;

namespace {

enum ControlId {
    kServiceId = 210,
    kPromptId = 219,
    kLogId = 243,
    kServiceQuestionId = 325,
    kProgressId = 326,
    kStartId = 337,
    kOkId = 342,
    kSelectionId = 466,
    kAbortId = 467,
    kYesId = 496,
    kNoId = 497,
    kSettingsId = 786,
    kReminderId = 787,
    kHintId = 853,
};

constexpr wchar_t kMayBeRunning[] = L"THE CALIBRATION MAY STILL BE RUNNING. ";
constexpr wchar_t kStopsUnheard[] =
    L"The stops were sent while this page was not shown, and no answer to them was heard.";
constexpr wchar_t kStopsLeft[] = L"The page was left before the answers to the stops were heard.";
constexpr wchar_t kNotPutInService[] = L"NOT PUT IN SERVICE: ANOTHER POSITIONER MAY ANSWER NOW.";

// The first of a step's start requests only sets the value that the next one sends.
constexpr std::size_t kStartWrite = 1;

constexpr auto kFirstReadDelay = 2s;
constexpr auto kPollPeriod = 3s;

// The positioner tells no progress: the bar shows the time, 200 s to a sweep.
constexpr auto kTickPeriod = 1s;
constexpr int kTickStep = 5;
constexpr int kFullBar = 1000;

// The whole sequence, then its steps in their order
constexpr std::wstring_view kRuns[] = {L"Auto Calibration", L"Travel Calibration", L"Offset Calibration",
                                       L"Friction Estimation"};
constexpr int kWholeSequence = 0;

constexpr int kBoxHeight = GroupHeight(kButtonSize.height);
constexpr win::Rect kServiceBox = Column(Band(kContentTop, kBoxHeight), 0, 3, 2);
constexpr win::Rect kSettingsBox = Below(kServiceBox, kBoxHeight);
constexpr win::Rect kSelectionBox = Below(kSettingsBox, kBoxHeight);
constexpr win::Rect kActuatorBox = Column(Band(kContentTop, kSelectionBox.Bottom() - kContentTop), 2, 3);
constexpr int kLogHeight = 208;
constexpr win::Rect kResultBox =
    Band(kSelectionBox.Bottom() + kGap, GroupHeight(kLogHeight + kProgressHeight + kButtonSize.height + 2 * kGap));

} // namespace

CAutomaticCalibrationView::CAutomaticCalibrationView(const ViewContext& context)
    : CDevicePage(context, CalibrationHeader(L"AUTOMATIC CALIBRATION")), m_poll(AddTimer([this] { PollStatus(); })),
      m_ticker(AddTimer([this] { m_progress->SetPosition(m_progress->Position() % kFullBar + kTickStep); })),
      m_firstRead(AddTimer([this] { ReadSettings(); })), m_actuator(*this, AddGroup(L"Settings :", kActuatorBox))
{
    AddServiceBox();
    AddSelectionBox();
    AddResultBox();
    AddLabel(kCalibrationHint, Below(kResultBox, kTextHeight), 0, kHintId);
}

void CAutomaticCalibrationView::AddServiceBox()
{
    const win::Rect inside = AddGroup(L"Service Status", kServiceBox);
    const win::Rect texts = LeftOfButtons(inside, 2);
    m_service = &AddLabel({}, Column(texts, 0, 5, 2), SS_CENTERIMAGE, kServiceId);
    m_service->SetFont(win::FontStyle::Bold);
    m_serviceQuestion = &AddLabel({}, Column(texts, 2, 5, 3), SS_CENTERIMAGE | SS_RIGHT, kServiceQuestionId);
    m_yes = &AddButton(kYesId, L"YES", ButtonAt(inside, 0, 2), L"{CALIB_YES_HELP}", [this] { SwitchService(false); });
    m_no = &AddButton(kNoId, L"NO", ButtonAt(inside, 1, 2), L"{CALIB_NO_HELP}", [this] { Enter(State::Idle); });
}

void CAutomaticCalibrationView::AddSelectionBox()
{
    win::Rect inside = AddGroup(L"Automatic Calibration Settings", kSettingsBox);
    m_reminder = &AddLabel(L"Make sure that the auto calibration settings are up to date.", LeftOfButtons(inside, 1),
                           SS_CENTERIMAGE | kStartsDisabled, kReminderId);
    m_settings = &AddButton(
        kSettingsId, L"Settings", ButtonAt(inside, 0, 1), L"{REDIRECT_AUTOCALIBSETTINGS}",
        [this] { GoTo(ViewId::AutomaticCalibrationSettings); }, kStartsDisabled);

    inside = AddGroup(L"Calibration Selection", kSelectionBox);
    m_selection = &Add<win::ComboBox>(
        kSelectionId, win::Rect{inside.x, inside.y + (inside.height - kFieldHeight) / 2, kListWidth, kFieldHeight},
        kStartsDisabled);
    for (const std::wstring_view run : kRuns)
        m_selection->AddItem(run);
    m_selection->Select(kWholeSequence);
    m_selection->onSelect = [this] { ShowState(); };
    SetTip(*m_selection, L"{CALIB_SELECTION_HELP}");
    m_start = &AddButton(
        kStartId, L"Start", ButtonAt(inside, 0, 1), L"{CALIB_LAUNCH_HELP}", [this] { OnStart(); }, kStartsDisabled);
}

void CAutomaticCalibrationView::AddResultBox()
{
    const win::Rect inside = AddGroup(L"Result", kResultBox);
    const win::Rect log{inside.x, inside.y, inside.width, kLogHeight};
    const win::Rect bar = Below(log, kProgressHeight);
    const win::Rect buttons = Below(bar, kButtonSize.height);
    m_log = &Add<win::ListBox>(kLogId, log, LBS_NOSEL);
    m_progress = &Add<win::ProgressBar>(kProgressId, bar);
    m_progress->SetRange(0, kFullBar);
    m_prompt = &Add<CStatusLine>(kPromptId, LeftOfButtons(buttons, 2));
    m_prompt->SetFont(win::FontStyle::Bold);
    m_ok = &AddButton(
        kOkId, {}, ButtonAt(buttons, 0, 2), L"{CALIB_OK_HELP}", [this] { OnOk(); }, kStartsDisabled);
    m_abort = &AddButton(
        kAbortId, {}, ButtonAt(buttons, 1, 2), L"{CALIB_ABORT_HELP}", [this] { OnAbort(); }, kStartsDisabled);
}

void CAutomaticCalibrationView::OnActivate()
{
    m_firstRead.StartOnce(kFirstReadDelay);
    m_poll.Start(kPollPeriod);
    m_unansweredStops = 0;

    // The outcome of the last run waits for its answer, unless the positioner has gone into service since.
    const bool showsOutcome = m_state == State::Ended || m_state == State::AskingIntoService;
    if (!IsFollowingRun() && (Device().inService || !showsOutcome)) {
        Reset();
        Enter(FirstState());
    }
    ShowState();
    EndWithoutLine(); // of stops posted while the page was not shown
}

// The page won't hear whether the step has started, and would take the status of a positioner at rest for its end.
// Stops that the end of the line has sent are all that it could still learn of the run, and it hears no more of them:
// the run is over for the page, which neither holds the positioner nor sends them again, perhaps to another one after
// a move.
void CAutomaticCalibrationView::OnDeactivate()
{
    if (m_state == State::Starting)
        return StopSteps();
    if (m_lineEnded && m_state == State::Stopping && m_unansweredStops != 0) {
        m_unansweredStops = 0;
        m_stopFailure = kStopsLeft;
        ShowState();
    }
}

// As the line ends, the writes that wait get their turn for a while only, which on a slow line is too short for all
// three stops: that of the step that runs goes first. Stops that have failed before are sent once more, and so are
// those whose answers a page that was left has not heard. Stops that the positioner has taken only wait for the status
// to tell the end, which no status will tell now. The user's stops that still wait behind the exchange under way as the
// DTM moves would wait for the close of the connection to the old address, and never reach the positioner that runs the
// step: they go again as the line's last, with those of them that have failed. The one under way ends at the old
// address, and at the end of the line those that wait go out as they are: sent again, they would go out twice.
void CAutomaticCalibrationView::OnCommunicationEnding()
{
    const bool lineEndedBefore = std::exchange(m_lineEnded, true);
    const bool stopsAnswered = m_state == State::Stopping && m_unansweredStops == 0;
    const bool stopFailed = stopsAnswered && m_stopFailure;
    const bool stopsTaken = stopsAnswered && !m_stopFailure;
    const bool unwatched = !IsActive() && IsFollowingRun() && !stopsTaken;
    const bool stopsWaiting = IsActive() && m_state == State::Stopping && m_unansweredStops != 0 && !lineEndedBefore;
    if (stopsWaiting)
        SendStopsAgain(Device().endsByAMove);
    if (m_state == State::Starting || m_state == State::Running || m_state == State::AskingAboutLeak || stopFailed ||
        unwatched)
        StopSteps(true);
    else
        EndWithoutLine();
}

// The service mode that the page knows is the last positioner's: the next read asks the one that answers now. After a
// move, the run that the page follows is at the old address still, and only the answers to its stops tell of it. The
// question whether to put the device in service is of the positioner that was calibrated: YES would put the one that
// answers now in service, which would follow its setpoint at once.
void CAutomaticCalibrationView::OnDeviceMayHaveChanged()
{
    m_firstRead.StartOnce(kFirstReadDelay);
    if (m_state != State::AskingIntoService)
        return ShowState();
    Enter(State::Ended);
    m_prompt->SetError(kNotPutInService);
}

// While the page switches, the data set holds the mode that it has asked for. A mode that is neither in nor out of
// service tells nothing, and must not make the page offer a calibration. One that another view or control has read
// while the page's own read had failed is the answer that the page waits for.
void CAutomaticCalibrationView::OnParameter(Param parameter)
{
    if (parameter != Param::ServiceMode || m_state == State::SwitchingService)
        return;
    if (!TellsWhetherInService(IntegerOf(parameter)))
        return;
    NoteServiceMode();
    const bool mayPrepare = m_state == State::Idle || m_state == State::AskingOutOfService;
    if (std::exchange(m_readFailed, false) && mayPrepare && Device().inServiceKnown)
        return Enter(FirstState());
    ShowState();
}

void CAutomaticCalibrationView::NoteServiceMode()
{
    NoteDeviceFact(*this, Param::ServiceMode);
    Header().SetInServiceText(L"SVR"); // this page's own spelling
}

// Until the page knows the service mode of the positioner that answers, it offers no calibration; the page has no Read
// button, so the poll asks again after a failure.
void CAutomaticCalibrationView::ReadSettings()
{
    const bool readsServiceMode = !Device().inServiceKnown;
    Requests reads{Request::ReadGroup(Group::ActuatorSetup)};
    if (readsServiceMode)
        reads.push_back(Request::Read(Param::ServiceMode));
    m_readFailed = false;
    Send(reads, [this, readsServiceMode](const RequestResult& result) {
        if (!result) {
            m_readFailed = readsServiceMode;
            if (m_prompt->Text().empty())
                m_prompt->SetError(result.message);
            return;
        }
        m_actuator.Show();
        if (readsServiceMode && (m_state == State::Idle || m_state == State::AskingOutOfService)) {
            OnParameter(Param::ServiceMode);
            Enter(FirstState());
        }
        // A mode that is neither in nor out of service is asked for again, as after a failure.
        m_readFailed = readsServiceMode && !Device().inServiceKnown;
    });
}

// A switch into service that fails after a new line or a move failed at the old address, or reached no positioner at
// all: asked again, YES would put the one that answers now in service.
void CAutomaticCalibrationView::SwitchService(bool inService)
{
    Enter(State::SwitchingService);
    Send({Request::Set(Param::ServiceMode, inService ? kInService : kOutOfService), Request::Write(Param::ServiceMode)},
         [this, inService, changes = Device().deviceChanges](const RequestResult& result) {
             const bool overtaken = Device().deviceChanges != changes;
             if (result) {
                 NoteServiceMode();
                 return Enter(State::Idle);
             }
             if (inService && overtaken) {
                 Enter(State::Ended);
                 m_prompt->SetError(result.message + L" " + kNotPutInService);
             } else {
                 Enter(inService ? State::AskingIntoService : State::AskingOutOfService);
                 m_prompt->SetError(inService ? result.message + L" PUT THE DEVICE IN SERVICE?" : result.message);
             }
             Send(Request::Read(Param::ServiceMode)); // it may have switched all the same
         });
}

void CAutomaticCalibrationView::OnStart()
{
    if (!HoldPositioner(true))
        return m_prompt->SetError(WhyPositionerIsHeld().value_or(L""));
    const int run = m_selection->Selection();
    m_wholeSequence = run <= kWholeSequence;
    m_progress->SetPosition(0);
    StartStep(m_wholeSequence ? kTravel : static_cast<StepIndex>(run - 1));
}

void CAutomaticCalibrationView::OnOk()
{
    if (m_state == State::AskingAboutLeak) {
        Log(L"LEAK TEST FINISHED, WITH LEAK DETECTED");
        return StartStep(kFriction);
    }
    const bool intoService = m_state == State::AskingIntoService;
    Reset();
    intoService ? SwitchService(true) : Enter(FirstState());
}

// Also the NO to both questions, at which no step runs.
void CAutomaticCalibrationView::OnAbort()
{
    Reset();
    if (m_state == State::AskingAboutLeak || m_state == State::AskingIntoService)
        Enter(State::Idle);
    else
        StopSteps();
}

void CAutomaticCalibrationView::StartStep(StepIndex step)
{
    if (Device().inService) // since the step before, while the page was left
        return Fail(L"IN SERVICE");
    m_step = step;
    m_lineEnded = false;
    Enter(State::Starting);
    Send(StartRequests(kSteps[step]), [this, step](const RequestResult& result) {
        if (m_state != State::Starting)
            return;
        if (result) {
            // An answer that told of a restart has come before this one: the positioner has taken the start since.
            m_restartsBeforeStep = Device().restarts;
            Log(kSteps[step].started);
            m_poll.Start(kPollPeriod);
            return Enter(State::Running);
        }
        // Once the start has gone out, even an answer that reads as a refusal may be a spoilt confirmation of a start
        // that the positioner took. OK waits for the stop's answer: it would clear the log that tells of its failure.
        if (result.step >= kStartWrite) {
            ++m_unansweredStops;
            Send(StopRequests(kSteps[step]), [this](const RequestResult& stop) {
                --m_unansweredStops;
                if (!stop && m_state == State::Ended)
                    Log(kMayBeRunning + stop.message);
                ShowState();
            });
        }
        Fail(result.message);
    });
}

// Each stop goes on its own, so that none depends on the success of another.
void CAutomaticCalibrationView::StopSteps(bool runningStepFirst)
{
    // A page that is not shown hears no answer: its stops go out unwatched, and it tells so when it is shown again.
    const bool watched = IsActive();
    m_unansweredStops = watched ? std::ssize(kSteps) : 0;
    m_stopFailure.reset();
    m_failedStops.clear();
    if (!watched)
        m_stopFailure = kStopsUnheard;
    Enter(State::Stopping);
    const std::size_t first = runningStepFirst ? m_step : kTravel;
    for (std::size_t place = 0; place < kSteps.size(); ++place) {
        const Step& step = kSteps[(first + place) % kSteps.size()];
        if (!watched) {
            for (const Request& request : StopRequests(step))
                Post(request);
        }
        SendStop(StopRequests(step));
        Post(Request::Write(step.command)); // no HART command carries it, so it has no answer to wait for
    }
}

void CAutomaticCalibrationView::SendStop(const Requests& stop)
{
    Send(stop, [this, stop](const RequestResult& result) {
        --m_unansweredStops;
        if (!result) {
            m_stopFailure = result.message;
            m_failedStops.push_back(stop);
            m_prompt->SetError(kMayBeRunning + result.message);
        }
        ShowState();
        EndWithoutLine();
    });
}

// A stop that waits takes the place of the one that it repeats, of which the page hears no more.
void CAutomaticCalibrationView::SendStopsAgain(bool waitingOnes)
{
    const auto isStop = [](const Requests& requests) {
        return std::ranges::any_of(kSteps, [&](const Step& step) { return requests == StopRequests(step); });
    };
    if (waitingOnes) {
        for (const Requests& stop : CancelUnstartedRequests(isStop))
            SendStop(stop);
    }
    if (m_failedStops.empty())
        return;
    m_stopFailure.reset();
    m_prompt->SetText({});
    for (const Requests& stop : std::exchange(m_failedStops, {})) {
        ++m_unansweredStops;
        SendStop(stop);
    }
}

// Once the line has ended no status tells of the run: the answers to its stops are all that the page learns.
void CAutomaticCalibrationView::EndWithoutLine()
{
    if (!m_lineEnded || m_state != State::Stopping || m_unansweredStops != 0)
        return;
    if (m_stopFailure)
        return Fail(kMayBeRunning + *m_stopFailure);
    End(L"CALIBRATION ABORTED");
}

bool CAutomaticCalibrationView::IsFollowingRun() const
{
    return m_state == State::Running || m_state == State::AskingAboutLeak || m_state == State::Stopping;
}

void CAutomaticCalibrationView::PollStatus()
{
    // Without a line the read would be refused each time: the next line reads anew.
    const bool mayPrepare = m_state == State::Idle || m_state == State::AskingOutOfService;
    if (m_readFailed && mayPrepare && !Device().inServiceKnown && !Device().lineEnded && !IsBusy() &&
        !m_firstRead.IsRunning())
        return ReadSettings();
    if (!IsFollowingRun() || IsBusy())
        return;

    // If the user has acted meanwhile, the answer is of the time before.
    Send(Request::ReadGroup(Group::CalibrationStatus), [this, asked = m_state](const RequestResult& result) {
        if (m_state != asked || m_unansweredStops != 0)
            return;
        // A positioner that has started again reports the status of one at rest, which would read as the step's end.
        if (m_state == State::Running && Device().restarts != m_restartsBeforeStep)
            return Fail(Translate(L"{cold_start}"));
        if (m_state == State::Running || (!result && m_state == State::Stopping))
            m_prompt->SetError(result ? L"" : result.message);
        if (const Status* status = result ? FindStatus(IntegerOf(Param::CalibrationStatus)) : nullptr)
            OnStatus(*status);
    });
}

void CAutomaticCalibrationView::OnStatus(const Status& status)
{
    using enum Status::Kind;
    if (status.kind == Error)
        return Fail(status.text);

    const bool isOver = status.kind == Finished || status.kind == Leak;
    if (m_state == State::Stopping && isOver)
        return End(L"CALIBRATION ABORTED");
    if (m_state != State::Running)
        return;

    if (!isOver) {
        if (status.kind == Milestone || !IsLogged(status.text))
            Log(status.text);
    } else if (status.step == m_step) { // else it still tells of the step before
        status.kind == Leak ? OnLeak(status.text) : OnStepFinished();
    }
}

void CAutomaticCalibrationView::OnStepFinished()
{
    if (!m_wholeSequence)
        return End(kSteps[m_step].finished);

    Log(kSteps[m_step].finished);
    if (m_step == kTravel) {
        StartStep(kOffset);
        Post(Request::Write(kSteps[kOffset].command));
    } else if (m_step == kOffset) {
        StartStep(kFriction);
    } else {
        Log(L"AUTO CALIBRATION FINISHED");
        m_progress->SetPosition(0);
        Enter(State::AskingIntoService, L"PUT THE DEVICE IN SERVICE?");
    }
}

void CAutomaticCalibrationView::OnLeak(std::wstring_view text)
{
    if (!m_wholeSequence)
        return Fail(text);
    Log(text);
    Enter(State::AskingAboutLeak);
    m_prompt->SetError(L"ERROR DETECTED, DO YOU WANT TO CONTINUE ?");
}

void CAutomaticCalibrationView::End(std::wstring_view message)
{
    Log(message);
    m_progress->SetPosition(kFullBar);
    Enter(State::Ended);
}

void CAutomaticCalibrationView::Fail(std::wstring_view message)
{
    End(message);
    m_prompt->SetError(L"ERROR DETECTED, PLEASE CORRECT BEFORE CALIBRATING AGAIN.");
}

void CAutomaticCalibrationView::Reset()
{
    m_log->Clear();
    m_progress->SetPosition(0);
}

void CAutomaticCalibrationView::Log(std::wstring_view message)
{
    m_log->AddItem(message);
    m_log->Send(LB_SETTOPINDEX, m_log->Count() - 1);
}

bool CAutomaticCalibrationView::IsLogged(std::wstring_view message) const
{
    for (int line = 0; line < m_log->Count(); ++line) {
        if (m_log->ItemText(line) == message)
            return true;
    }
    return false;
}

void CAutomaticCalibrationView::Enter(State state, std::wstring_view prompt)
{
    m_state = state;
    m_prompt->SetText(prompt);
    ShowState();
}

void CAutomaticCalibrationView::ShowState()
{
    const CSharedDeviceState& device = Device();
    // Not on a guess: after a new line or a move the mode that led to the question may be the last positioner's.
    const bool asksService = m_state == State::AskingOutOfService && device.inServiceKnown;
    m_service->SetText(!device.inServiceKnown ? L"" : device.inService ? L"IN SERVICE" : L"OUT OF SERVICE");
    m_serviceQuestion->SetText(asksService ? L"Put the device Out of Service?" : L"");
    for (win::Button* answer : {m_yes, m_no}) {
        answer->Show(asksService);
        answer->Enable(CanEdit());
    }

    const bool canPrepare = m_state == State::Idle && device.inServiceKnown && !device.inService;
    m_selection->Enable(canPrepare && CanEdit());
    m_start->Enable(canPrepare && CanEdit());
    m_settings->Enable(canPrepare && m_selection->Selection() == kWholeSequence);
    m_reminder->Enable(m_settings->IsEnabled());

    // Whoever has started the valve may stop it, even without the right to edit any longer.
    const bool moves = m_state == State::Starting || m_state == State::Running;
    const bool asks = m_state == State::AskingAboutLeak || m_state == State::AskingIntoService;
    m_ok->SetText(m_state == State::AskingIntoService ? L"YES" : L"OK");
    m_ok->Enable((m_state == State::Ended && m_unansweredStops == 0) || (asks && CanEdit()));
    m_abort->SetText(m_state == State::AskingIntoService ? L"NO" : L"Abort");
    m_abort->Enable(moves || asks || (m_state == State::Stopping && m_unansweredStops == 0));

    if (moves != m_ticker.IsRunning())
        moves ? m_ticker.Start(kTickPeriod) : m_ticker.Stop();
    // Only this page hears how the switch ends; left too soon, it would later offer Start for a valve in service.
    const bool switches = m_state == State::SwitchingService;
    LockNavigation(switches);
    const bool locked = moves || switches || m_state == State::AskingAboutLeak;
    ForbidClosing(locked);
    // Stops that went out as the line ended, unheard or all answered, end what the page can learn of the run.
    const bool heardLast = m_lineEnded && m_state == State::Stopping && m_unansweredStops == 0;
    HoldPositioner((IsFollowingRun() || m_state == State::Starting) && !heardLast);
    Header().BackButton().Enable(!locked);
    Header().DashboardButton().Enable(!locked);
}
