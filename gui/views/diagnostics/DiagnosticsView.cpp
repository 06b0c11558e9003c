#include "gui/views/diagnostics/DiagnosticsView.h"

#include "common/ServiceMode.h"
#include "gui/views/common/DeviceFacts.h"

using namespace layout;
using namespace std::chrono_literals;

namespace {

enum : int { kServiceId = 208, kSwitchId = 408, kYesId = 484, kNoButtonId = 485, kStatusId = 486 };

constexpr auto kPollPeriod = 8s;
constexpr auto kPollPeriodAfterWrite = 4s;

constexpr win::Rect kServiceBox = Band(kContentTop, GroupHeight(kButtonSize.height + kGap + kTextHeight));
constexpr win::Rect kServiceRow{Inside(kServiceBox).x, Inside(kServiceBox).y, Inside(kServiceBox).width,
                                kButtonSize.height};
constexpr win::Rect kService{kServiceRow.x, kServiceRow.y + (kServiceRow.height - kFieldHeight) / 2,
                             Column(kServiceRow, 0, 2).width, kFieldHeight};

constexpr win::Rect ButtonPlace(int index)
{
    return Column(Column(kServiceRow, 1, 2), index, 3);
}

Menu Options()
{
    return {.title = L"Diagnostics options",
            .entries = {{410, L"Histogram", ViewId::Histogram, L"{REDIRECT_HISTOGRAM}"},
                        {255, L"Trends", ViewId::Trends, L"{REDIRECT_TREND}"},
                        {581, L"Data Logger", ViewId::DataLogger, L"{REDIRECT_DATALOGGER}"},
                        {409, L"Event Log", ViewId::EventLog, L"{REDIRECT_EVENTLOG}"},
                        {412, L"Small Step Test", ViewId::SmallStepTest, L"{REDIRECT_SMALLSTEP}"},
                        {411, L"Multi Step Test", ViewId::MultiStepTest, L"{REDIRECT_STEPTEST}"},
                        {259, L"Ramp Test", ViewId::RampTest, L"{REDIRECT_RAMPTEST}"},
                        {258, L"Partial Stroke Test", ViewId::PartialStrokeTest, L"{REDIRECT_STROKETEST}"}},
            .columns = 2,
            .top = kServiceBox.Bottom() + kGap};
}

} // namespace

CDiagnosticsView::CDiagnosticsView(const ViewContext& context)
    : CMenuPage(context, {.title = L"DIAGNOSTICS"}, Options()),
      m_service(Add<win::Edit>(kServiceId, L"", kService, ES_READONLY | ES_UPPERCASE | ES_CENTER | win::kNoTabStop)),
      m_switch(AddButton(kSwitchId, {}, ButtonPlace(0), L"{ONLINE_OFFLINE_HELP}", [this] { OnServiceButton(); })),
      m_yes(AddButton(
          kYesId, L"Yes", ButtonPlace(1), {}, [this] { SwitchMode(); }, kStartsHidden)),
      m_no(AddButton(
          kNoButtonId, L"No", ButtonPlace(2), {},
          [this] { // the page goes on following the positioner
              Enter(State::Idle);
              m_poll.Start(kPollPeriod);
              m_switch.Focus();
          },
          kStartsHidden)),
      m_status(Add<CStatusLine>(kStatusId, Below(kServiceRow, kTextHeight))), m_poll(AddTimer([this] { ReadMode(); }))
{
    AddGroup(L"Service Status", kServiceBox);
    m_service.SetFont(win::FontStyle::Bold);
}

void CDiagnosticsView::OnActivate()
{
    m_status.SetText({});
    Enter(State::Idle);
    m_poll.Start(kPollPeriod);
    if (!Device().inServiceKnown)
        ReadMode();
}

// What the user has asked for must still reach the positioner.
void CDiagnosticsView::OnDeactivate()
{
    if (m_state == State::Waiting)
        Send({Request::Set(Param::ServiceMode, m_offeredMode), Request::Write(Param::ServiceMode)});
}

// A new line or another address may lead to another positioner: the service status that the page showed was the last
// one's, and it reads that of the one that answers now. A switch that the page asks the user to confirm, or that waits
// for a read, was offered by that status, and goes to no other positioner.
void CDiagnosticsView::OnDeviceMayHaveChanged()
{
    const bool dropsSwitch = m_state == State::Confirming || m_state == State::Waiting;
    if (dropsSwitch && m_state == State::Waiting)
        m_status.SetError(L"The service status was not changed: another device may answer now.");
    if (m_state == State::Idle || dropsSwitch)
        Enter(State::Idle);
    if (dropsSwitch)
        m_poll.Start(kPollPeriod);
    if (!IsActivating())
        ReadMode();
}

// A switch that a page has left under way ends in the shared state, and may end while this page is at rest.
void CDiagnosticsView::OnUpdate(UpdateCode code, std::wstring_view)
{
    if (code == UpdateCode::RequestDone && m_state == State::Idle &&
        Device().inService != (m_offeredMode == kOutOfService))
        Enter(State::Idle);
}

void CDiagnosticsView::OnAccessChanged()
{
    if (m_state != State::Confirming)
        return Enter(m_state);
    Enter(State::Idle);
    m_poll.Start(kPollPeriod);
}

// At rest, the page offers the switch away from the state that it shows, and that switch is what Yes or a deferred
// write sends later, even if the shared state has changed meanwhile.
void CDiagnosticsView::Enter(State state)
{
    m_state = state;
    const bool inService = Device().inService;
    const bool known = Device().inServiceKnown; // otherwise it is the last positioner's
    if (state == State::Idle) {
        m_offeredMode = inService ? kOutOfService : kInService;
        m_service.SetText(!known ? L"" : inService ? L"IN SERVICE" : L"OUT OF SERVICE");
        m_switch.SetText(inService ? L"Out of Service" : L"In Service");
    } else if (state == State::Confirming) {
        m_service.SetText(L"Put the Device Out of Service?");
    } else {
        m_service.SetText(L"Request in Progress...");
        m_switch.SetText(L"In Progress");
    }
    m_switch.Enable(state == State::Idle && known && CanEdit());
    m_yes.Show(state == State::Confirming);
    m_no.Show(state == State::Confirming);
}

void CDiagnosticsView::ReadMode()
{
    if (IsBusy())
        return;
    // The answer to a read that a new line or a move has overtaken is the last positioner's: the one that answers now
    // is asked.
    Send(Request::Read(Param::ServiceMode), [this, changes = Device().deviceChanges](const RequestResult& result) {
        if (changes != Device().deviceChanges)
            return ReadMode();
        if (m_state == State::Waiting)
            return SwitchMode();
        if (m_state != State::Idle)
            return;
        // Why a switch failed stays in sight until the next one.
        if (!result)
            m_status.SetError(L"The service status could not be read. " + result.message);
        else if (m_showsReadFailure)
            m_status.SetText({});
        m_showsReadFailure = !result;
        if (result)
            TakeMode();
    });
}

void CDiagnosticsView::OnServiceButton()
{
    m_poll.Stop();
    m_status.SetText({});
    m_showsReadFailure = false;
    if (m_offeredMode == kInService)
        return SwitchMode();
    Enter(State::Confirming);
    m_no.Focus();
}

void CDiagnosticsView::SwitchMode()
{
    if (IsBusy())
        return Enter(State::Waiting);

    Enter(State::Writing);
    Send({Request::Set(Param::ServiceMode, m_offeredMode), Request::Write(Param::ServiceMode)},
         [this](const RequestResult& result) {
             // After a failure too: the write may have arrived although its answer didn't.
             m_poll.Start(kPollPeriodAfterWrite);
             Enter(State::Idle);
             if (result)
                 TakeMode();
             else
                 m_status.SetError(L"The service status could not be changed. " + result.message);
         });
}

void CDiagnosticsView::TakeMode()
{
    NoteDeviceFact(*this, Param::ServiceMode);
    Enter(State::Idle);
}
