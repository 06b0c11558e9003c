/*
 * Three timers drive the polling. Start arms only the one-shot start-up timer; when that fires,
 * StartUp sends the first reads and sets the data timer going, plus the sensor timer on a Plain
 * feed. Group reads go through Read, which keeps the group in m_awaited until OnRead takes it out.
 * PollData also rates the line, and a changed verdict restarts the timers at another pace. The
 * quality state is shared through the page's context.
 */
#include "gui/views/dashboard/DashboardPoller.h"

#include "gui/views/common/Page.h"

using namespace std::chrono_literals;

namespace {

using State = CommunicationQualityState;

constexpr int kPollsPerRecovery = 29;

// The two layouts draw the line in different places.
bool IsSlow(const State::Statistics& line, DashboardLayout layout)
{
    // The slower of the two times decides: 1200 and 300 make a Full dashboard slow, but not a
    // Basic one.
    const int time = std::max(line.transactionTime, line.alarmTransactionTime);
    if (layout == DashboardLayout::Basic)
        return time >= 4000;
    return time >= 1000 || line.reemissions > 3 || line.lostAlarmExchanges > 3;
}

} // namespace

CDashboardPoller::CDashboardPoller(CPage& page, DashboardLayout layout, Feed feed, DashboardReadings& readings)
    : m_page(page), m_layout(layout), m_feed(feed), m_readings(readings),
      m_quality(page.Context().shared.Get<CommunicationQualityState>()),
      m_startUpTimer(page.AddTimer([this] { StartUp(); })), m_dataTimer(page.AddTimer([this] {
          // A set-up group that failed is asked for again at each data tick, even while polling is
          // disabled, which only PollData heeds.
          for (const Group group : m_missingSetUp)
              Read(group);
          PollData();
      })),
      m_sensorTimer(page.AddTimer([this] { PollSensors(); })),
      // A page first made after a new line or a move would take the last positioner's.
      m_takesStartUpReading(page.Device().startUpReadAt == page.Device().deviceChanges)
{
    if (layout == DashboardLayout::Full) {
        m_quality.score = State::kFullScore;
        m_quality.largestQueue = 0;
    }
}

void CDashboardPoller::Start()
{
    m_awaited.clear();
    m_failure.clear();
    m_polls = 0;
    m_running = m_paused = false;
    // While an Optimized feed may take the start-up reading, the set is still empty, so IsSetUp
    // holds at once.
    if (m_feed == Feed::Plain)
        m_missingSetUp = {Group::Units, Group::ActuatorSetup};
    else if (!m_takesStartUpReading)
        m_missingSetUp = {Group::StartUp};
    m_startUpTimer.StartOnce(m_layout == DashboardLayout::Basic && m_feed == Feed::Plain ? 100ms : 2000ms);
}

void CDashboardPoller::Stop()
{
    // A write that ends after this calls Resume, which must not restart the data timer.
    m_running = false;
    m_startUpTimer.Stop();
    m_dataTimer.Stop();
    m_sensorTimer.Stop();
}

void CDashboardPoller::Pause()
{
    m_paused = true;
    m_dataTimer.Stop();
}

void CDashboardPoller::Resume()
{
    // The pause ends even before StartUp has run; StartTimers then starts the data timer itself.
    if (std::exchange(m_paused, false) && m_running)
        m_dataTimer.Start(m_slow ? 8s : 2s);
}

void CDashboardPoller::StartTimers()
{
    if (!m_paused)
        m_dataTimer.Start(m_slow ? 8s : 2s);
    if (m_feed == Feed::Plain)
        m_sensorTimer.Start(m_slow ? 16s : 8s);
}

void CDashboardPoller::StartUp()
{
    m_running = true;
    m_takesStartUpReading = false;
    if (m_feed == Feed::Plain) {
        SendPlainStartUp();
    } else {
        if (!IsSetUp())
            Read(Group::StartUp);
        PollData();
    }
    if (m_layout == DashboardLayout::Full)
        m_page.Send(Request::Read(Param::Tag), [this](const RequestResult&) { onChange(); });
    StartTimers();
}

void CDashboardPoller::SendPlainStartUp()
{
    const auto read = [&](std::initializer_list<Group> groups) {
        for (const Group group : groups)
            Read(group);
    };
    const auto readTravelControl = [&](std::initializer_list<int> ends) {
        for (const int end : ends)
            m_page.Send(Request::Run(CommandNumber::ReadTravelControl, end));
    };
    if (m_layout == DashboardLayout::Full) {
        m_slow = false;
        // Unlike PollData, this asks for the process values even while polling is disabled.
        read({Group::ProcessValues, Group::Units, Group::ActuatorSetup});
        readTravelControl({0, 1});
        read({Group::Tuning, Group::PressureBoard, Group::LimpHome});
    } else {
        PollData();
        read({Group::Units, Group::ActuatorSetup, Group::LimpHome, Group::PressureBoard});
        readTravelControl({1, 0});
        read({Group::Tuning, Group::PressuresAndTemperatures});
    }
}

void CDashboardPoller::Read(Group group)
{
    // The insertion fails while the group is still awaited. Values asked for at one tick and
    // unanswered at the next, 2 s later, thus turn stale without a second request.
    if (m_awaited.insert(group).second) {
        m_page.Send(Request::ReadGroup(group), [this, group](const RequestResult& result) { OnRead(group, result); });
    } else {
        m_readings.MarkStale(group);
        onChange();
    }
}

void CDashboardPoller::OnRead(Group group, const RequestResult& result)
{
    // Must precede onChange: the dashboard holds back mode writes while IsReadingData is true, and
    // sends them from that callback.
    m_awaited.erase(group);
    if (!result) {
        m_readings.MarkStale(group);
        if (group == DataGroup() || m_missingSetUp.contains(group))
            m_failure = result.message;
    } else {
        m_missingSetUp.erase(group);
        if (group == Group::StartUp) // what came before was scaled for other units
            m_readings.MarkStale(Group::Dashboard);
        // Until the set-up is complete, a good data poll must not wipe the message of a failed
        // set-up read.
        if (group == DataGroup() && IsSetUp())
            m_failure.clear();
    }
    onChange();
}

void CDashboardPoller::PollData()
{
    if (!m_page.Device().pollingEnabled)
        return;
    Read(DataGroup());
    RateCommunication();
    // An Optimized feed has no sensor timer to announce the statistics.
    if (m_feed == Feed::Optimized)
        onStatistics();
}

void CDashboardPoller::PollSensors()
{
    Read(Group::PressuresAndTemperatures);
    if (m_layout == DashboardLayout::Full) {
        Read(Group::Health);
        if (!m_readings.pressureBoardKnown)
            Read(Group::PressureBoard);
    }
    onStatistics();
}

void CDashboardPoller::RateCommunication()
{
    m_quality.Update(State::Statistics::Read(m_page), State::Counts::Unbounded);
    // Every 29th poll, about 58 s at the 2 s pace, wins back one step if nothing is queued.
    if (++m_polls % kPollsPerRecovery == 0 && m_quality.last.queued == 0 && m_quality.score < State::kFullScore)
        m_quality.score += State::kScoreStep;
    if (m_quality.score <= 0)
        m_quality.score = State::kScoreStep;

    const bool slow = IsSlow(m_quality.last, m_layout);
    if (slow == m_quality.slowedDown)
        return;
    m_slow = m_quality.slowedDown = slow;
    StartTimers();
    if (m_layout == DashboardLayout::Basic)
        m_page.SetItem(L"AlarmPollingPeriod", slow ? L"8000" : L"4000");
}
