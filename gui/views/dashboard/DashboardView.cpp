#include "gui/views/dashboard/DashboardView.h"

#include "common/Conversions.h"
#include "common/ServiceMode.h"
#include "common/ToNumber.h"
#include "gui/views/common/AlarmNames.h"
#include "gui/views/common/DeviceFacts.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr double kAssumedStroke = 157; // millimetres, until it has been read
constexpr std::uint32_t kAlarmsPerAnswer = 5;

} // namespace

CDashboard::CDashboard(const ViewContext& context, DashboardLayout layout, Feed feed)
    : CDevicePage(context, {.title = L"DASHBOARD", .dashboardButton = false}), m_layout(layout), m_feed(feed),
      m_poller(*this, layout, feed, m_readings),
      m_face(layout == DashboardLayout::Full ? MakeFullFace(*this) : MakeBasicFace(*this)), m_unitsOfReadings(Units())
{
    ConnectWindows();
    m_poller.onChange = [this] {
        SendDeferredWrites();
        ShowState();
    };
    m_poller.onStatistics = [this] { m_face->ShowStatistics(State()); };
}

void CDashboard::ConnectWindows()
{
    m_face->SetpointBar().onDrag = [this](double value) { PreviewSetpoint(value); };
    m_face->SetpointBar().onDrop = [this](std::optional<double> value) {
        value ? WriteSetpoint(*value, SetpointInput::Dragged) : ShowState();
    };
    m_face->onTypedSetpoint = [this](std::optional<double> value) {
        if (value)
            return WriteSetpoint(*value, SetpointInput::Typed);
        m_commandFailure = Translate(L"{DASHBOARD_SETPOINT_NO_NUMBER}");
        ShowState();
    };
    m_face->onHealthInformation = [this](HealthBlock block) { ShowHealthInformation(block); };

    for (int mode = 0; win::RadioButton * button : m_face->ModeButtons())
        button->onClick = [this, mode = mode++] { WriteMode(m_setpointMode, mode); };

    const auto confirm = [this](bool confirming) {
        m_confirming = confirming;
        ShowState();
        (confirming ? m_face->NoButton() : m_face->ServiceButton()).Focus();
    };
    m_face->ServiceButton().onClick = [=, this] {
        if (Device().inServiceKnown)
            Device().inService ? confirm(true) : WriteMode(m_serviceMode, kInService);
    };
    m_face->NoButton().onClick = [=] { confirm(false); };
    m_face->YesButton().onClick = [this] {
        m_confirming = false;
        WriteMode(m_serviceMode, kOutOfService);
    };
}

void CDashboard::OnActivate()
{
    m_setpointMode.state = m_serviceMode.state = ModeWrite::State::Idle;
    m_setpointWrites = 0;
    m_confirming = false;
    m_commandFailure.clear();
    m_connectionLost.reset();
    // After a new line or a move, the alarm that the headers name is the last positioner's until a poll has told those
    // of the one that answers: a poll that lists only some of them must not bring it back.
    m_namedAlarm = Device().alarmsKnown ? Context().shared.Get<CurrentAlarm>() : CurrentAlarm{};

    m_readings.MarkStale(Group::Dashboard);
    FollowUnits();
    m_readings.health = {};
    if (m_layout == DashboardLayout::Full)
        m_readings.supply = m_readings.cPlus = m_readings.cMinus = {};
    // At first, what the start-up page has read is still fresh.
    m_readings.modesKnown = m_poller.TakesStartUpReading();
    m_readings.pressureBoardKnown |= m_feed == Feed::Optimized && Device().pressureBoardKnown;

    Execute(ViewCommand::PollAllAlarms);
    m_poller.Start();
    ShowState();
}

void CDashboard::OnDeactivate()
{
    m_face->SetpointBar().SetDraggable(false);
    SetItem(L"FlushQueue"); // which spares the writes
    // What the user has ordered must still reach the positioner, and the shell follows it to its end.
    for (ModeWrite* write : {&m_setpointMode, &m_serviceMode}) {
        if (write->state == ModeWrite::State::Deferred)
            Send({Request::Set(write->parameter, write->value), Request::Write(write->parameter)});
        write->state = ModeWrite::State::Idle; // the page no longer follows it
    }
}

// A new line or another address may lead to another positioner, whose stroke, units and modes are not known until it
// has told them: the page would scale a setpoint, and offer the modes, by those of the last one. It starts up again,
// and what the user chose for the last one and is not yet sent stays unsent, which the user is told.
void CDashboard::OnDeviceMayHaveChanged()
{
    const bool dropsAMode =
        m_setpointMode.state == ModeWrite::State::Deferred || m_serviceMode.state == ModeWrite::State::Deferred;
    LeaveRequests();
    m_poller.Stop();
    m_poller.DeviceMayHaveChanged();
    m_readings = {};
    m_unitsOfReadings = Units();
    if (IsActivating())
        return; // which starts the page up anyway
    OnActivate();
    if (dropsAMode) {
        m_commandFailure = Translate(L"{DASHBOARD_COMMAND_FAILED}");
        ShowState();
    }
}

void CDashboard::OnParameter(Param parameter)
{
    // The core announces a mode as soon as it is set, whether or not the positioner will take it.
    CSharedDeviceState& device = Device();
    const CSharedDeviceState before = device;
    FollowUnits(); // which the shell may have taken from this announcement already
    m_readings.Take(*this, parameter);
    FollowUnits();
    if (m_setpointMode.IsPending() || device.controlMode > ControlMode::Dtm)
        device.controlMode = before.controlMode;
    if (m_serviceMode.IsPending())
        device.inService = before.inService;
}

void CDashboard::OnUpdate(UpdateCode code, std::wstring_view text)
{
    if (code != UpdateCode::ConnectionLost)
        return;
    m_connectionLost = text;
    m_confirming = false;
    m_poller.Stop();
    m_readings.MarkStale(Group::Dashboard);
    ShowState();
}

// An ordinary poll lists only the first few alarms, and the worst may be among the others.
void CDashboard::OnAlarms(const CAlarmsDescription& alarms)
{
    CAlarmsDescription counted = alarms;
    const bool isPlainFull = m_layout == DashboardLayout::Full && m_feed == Feed::Plain;
    if (isPlainFull && counted.alarmsInDevice <= kAlarmsPerAnswer)
        counted.alarmsInDevice = static_cast<std::uint32_t>(counted.entries.size());
    const bool usable = isPlainFull || std::ranges::count(counted.entries, 0, &AlarmDescriptionEntry::code) == 0;
    const bool complete = counted.alarmsInDevice == counted.entries.size();
    if (usable && !complete && !m_alarmPollRest.IsRunning()) {
        m_alarmPollRest.StartOnce(2s); // or a positioner that miscounts would be polled without a break
        Execute(ViewCommand::PollAllAlarms);
    }

    CurrentAlarm& named = Context().shared.Get<CurrentAlarm>();
    if (!usable || !complete) {
        named = m_namedAlarm;
        counted.entries.clear();
    }
    Header().OnAlarms(counted);
    m_namedAlarm = named;
}

// The units may change while the page is away, or while it shows: the positioner, or another master at its display,
// may have chosen others, and the page learns of it only with the next read of them.
void CDashboard::FollowUnits()
{
    m_readings.ForgetWhereUnitsChanged(m_unitsOfReadings, Units(), m_feed);
    m_unitsOfReadings = Units();
}

double CDashboard::Stroke() const
{
    const double stroke = Device().strokeLength * (Units().stroke == StrokeUnit::Inch ? kMillimetresPerInch : 1);
    return stroke == 0 && !m_poller.IsSetUp() ? kAssumedStroke : stroke;
}

bool CDashboard::IsWriting() const
{
    return m_setpointWrites > 0 || m_setpointMode.IsPending() || m_serviceMode.IsPending();
}

bool CDashboard::CanOperate() const
{
    return CanEdit() && m_readings.modesKnown && !m_connectionLost;
}

bool CDashboard::TakesSetpoint() const
{
    return CanOperate() && Device().controlMode == ControlMode::Dtm && !m_setpointMode.IsPending() &&
           m_poller.IsSetUp() && m_readings.setpoint.value;
}

void CDashboard::PreviewSetpoint(double value)
{
    m_givenSetpoint = value;
    m_face->Show(State());
}

void CDashboard::WriteSetpoint(double value, SetpointInput input)
{
    const instruments::Range range = ScaleOf(Units().setpoint, Stroke()).range;
    value = std::clamp(value, range.minimum, range.maximum);
    const std::optional<double> percent = ToPercent(value, Units().setpoint, Stroke(), input);
    if (!percent) {
        m_commandFailure = Translate(L"{DASHBOARD_SETPOINT_NOT_CONVERTIBLE}");
    } else if (TakesSetpoint()) {
        m_givenSetpoint = value;
        ++m_setpointWrites;
        Write(Param::Setpoint, CConversions::to_string(*percent), [this, value](bool succeeded) {
            --m_setpointWrites;
            if (succeeded)
                m_readings.setpoint = {value, true};
        });
    }
    ShowState();
}

void CDashboard::WriteMode(ModeWrite& write, int value)
{
    if (CanOperate() && !write.IsPending()) {
        write.state = ModeWrite::State::Deferred;
        write.value = value;
        SendDeferredWrites();
    }
    ShowState();
}

void CDashboard::SendDeferredWrites()
{
    for (ModeWrite* write : {&m_setpointMode, &m_serviceMode}) {
        if (write->state != ModeWrite::State::Deferred)
            continue;
        if (m_connectionLost) {
            write->state = ModeWrite::State::Idle;
        } else if (!m_poller.IsReadingData()) {
            write->state = ModeWrite::State::Sent;
            Write(write->parameter, std::to_wstring(write->value), [this, write](bool succeeded) {
                write->state = ModeWrite::State::Idle;
                if (succeeded)
                    NoteDeviceFact(*this, write->parameter); // as the positioner has echoed it
            });
        }
    }
}

void CDashboard::Write(Param parameter, std::wstring value, std::function<void(bool)> onEnd)
{
    m_commandFailure.clear();
    m_poller.Pause();
    Send({Request::Set(parameter, std::move(value)), Request::Write(parameter)},
         [this, onEnd = std::move(onEnd)](const RequestResult& result) {
             onEnd(static_cast<bool>(result));
             if (!result)
                 m_commandFailure = Translate(L"{DASHBOARD_COMMAND_FAILED}") + L" " + result.message;
             if (!IsWriting())
                 m_poller.Resume();
             ShowState();
         });
}

void CDashboard::ShowHealthInformation(HealthBlock block) const
{
    if (!Controller().IsPrivateDialogEnabled()) {
        SetItem(L"InformationDialog",
                L"Current frame application setting do not permit to execute this function (private dialogs).");
        return;
    }
    const Health& health = m_readings.health[ToNumber(block)];
    const std::wstring name(GetAlarmName(health.alarm.value_or(0)));
    std::wstring text = L"No Alarms ";
    if (health.alarm >= 1 && health.IsInAlarm())
        text = L"Active Alarm: " + name + L"\nSee the Alarms view for detailed information.";
    else if (health.alarm >= 1)
        text =
            L"Alarm causing Warning: " + name + L"\nSee Alarm Descriptions in the help file for detailed information.";
    SetItem(L"HealthInformationDialog", text);
}

DashboardState CDashboard::State() const
{
    const bool given = m_setpointWrites > 0 || m_face->SetpointBar().IsDragging();
    return {.readings = m_readings,
            .quality = m_poller.Quality(),
            .setpoint = given ? Reading{m_givenSetpoint, true} : m_readings.setpoint,
            .stroke = Stroke(),
            .feed = m_feed,
            .isSetUp = m_poller.IsSetUp(),
            .takesSetpoint = TakesSetpoint(),
            .connectionLost = m_connectionLost.has_value()};
}

void CDashboard::ShowState()
{
    m_face->SetpointBar().SetDraggable(IsActive() && TakesSetpoint());
    m_face->Show(State());
    ShowSetpointMode();
    ShowServiceMode();
    m_face->StatusLine().SetError(m_commandFailure.empty() ? m_poller.Failure() : m_commandFailure);
}

void CDashboard::ShowSetpointMode()
{
    const int shown = m_setpointMode.IsPending() ? m_setpointMode.value : ToNumber(Device().controlMode);
    for (int mode = 0; win::RadioButton * button : m_face->ModeButtons()) {
        if (const bool checked = mode++ == shown; checked != button->IsChecked())
            button->SetChecked(checked);
        button->Enable(CanOperate() && !m_setpointMode.IsPending());
    }
}

void CDashboard::ShowServiceMode()
{
    const bool inService = Device().inService;
    // Until the positioner that answers has given a mode that tells, the one shown would be the last one's.
    const bool known = Device().inServiceKnown;
    const bool writing = m_serviceMode.IsPending();
    m_confirming &= CanOperate() && known;

    win::Edit& status = m_face->ServiceStatus();
    status.SetText(m_connectionLost ? m_connectionLost->c_str()
                   : m_confirming   ? L"Put the device Out of Service ?"
                   : writing        ? L"Request in Progress..."
                   : !known         ? L"---"
                   : inService      ? L"IN SERVICE"
                                    : L"OUT OF SERVICE");
    status.Enable((m_readings.modesKnown && known) || m_connectionLost);
    const bool warns = m_connectionLost || (known && !inService && !writing);
    status.SetTextColor(warns ? std::optional(layout::kErrorColor) : std::nullopt);

    win::Button& button = m_face->ServiceButton();
    button.SetText(writing ? L"In Progress..." : !known ? L"---" : inService ? L"Out of Service" : L"In Service");
    button.Enable(CanOperate() && known && !writing && !m_confirming);
    button.Show(!m_confirming);
    for (win::Button* answer : {&m_face->YesButton(), &m_face->NoButton()}) {
        answer->Enable(m_confirming);
        answer->Show(m_confirming);
    }
}
