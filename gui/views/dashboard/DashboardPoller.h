#pragma once

#include "gui/views/common/CommunicationQuality.h"
#include "gui/views/common/Request.h"
#include "gui/views/dashboard/Readings.h"
#include "platform/window/Timer.h"

#include <set>

enum class DashboardLayout { Full, Basic };

// Keeps a dashboard's readings current, and slows down when the line does. A group is never asked for while it is
// still awaited, so requests don't pile up before a silent positioner.
class CDashboardPoller {
public:
    CDashboardPoller(CPage& page, DashboardLayout layout, Feed feed, DashboardReadings& readings);

    void Start();
    // Until the next Start.
    void Stop();
    // Of the data poll, while something is written.
    void Pause();
    void Resume();

    bool IsReadingData() const { return m_awaited.contains(DataGroup()); }
    // The units and the stroke are those of the positioner: without them, no value can be trusted.
    bool IsSetUp() const { return m_missingSetUp.empty(); }
    // What the start-up page has read holds as the page is first shown, until it reads for itself; not once another
    // positioner may answer, whose stroke, units and modes may differ.
    bool TakesStartUpReading() const { return m_takesStartUpReading; }
    void DeviceMayHaveChanged() { m_takesStartUpReading = false; }
    // Why the data or the set-up could not be read last time; empty if they could.
    const std::wstring& Failure() const { return m_failure; }
    const CommunicationQualityState& Quality() const { return m_quality; }

    std::function<void()> onChange;     // a read has ended, or is overdue
    std::function<void()> onStatistics; // it is time to show them

private:
    Group DataGroup() const { return m_feed == Feed::Plain ? Group::ProcessValues : Group::Dashboard; }
    void StartUp();
    void SendPlainStartUp();
    void Read(Group group);
    void OnRead(Group group, const RequestResult& result);
    void PollData();
    void PollSensors();
    void RateCommunication();
    void StartTimers();

    CPage& m_page;
    const DashboardLayout m_layout;
    const Feed m_feed;
    DashboardReadings& m_readings;
    CommunicationQualityState& m_quality;
    win::Timer& m_startUpTimer;
    win::Timer& m_dataTimer;
    win::Timer& m_sensorTimer;

    std::set<Group> m_awaited;
    std::set<Group> m_missingSetUp;
    std::wstring m_failure;
    int m_polls = 0;
    bool m_takesStartUpReading;
    bool m_running = false;
    bool m_paused = false;
    bool m_slow = false;
};
