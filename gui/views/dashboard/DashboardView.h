#pragma once

#include "gui/views/common/DevicePage.h"
#include "gui/views/dashboard/DashboardFace.h"
#include "gui/views/dashboard/DashboardPoller.h"

#include <memory>
#include <optional>

// The page from which the valve is watched and operated. The poller fills the readings, the face shows them, and this
// class carries out what the user asks for.
class CDashboard : public CDevicePage {
protected:
    CDashboard(const ViewContext& context, DashboardLayout layout, Feed feed);

private:
    // A mode is not written while the data is being read, whose answer would still tell of the old one.
    struct ModeWrite {
        enum class State { Idle, Deferred, Sent };

        Param parameter;
        State state = State::Idle;
        int value = 0;

        bool IsPending() const { return state != State::Idle; }
    };

    void ConnectWindows();
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDeviceMayHaveChanged() override;
    void OnParameter(Param parameter) override;
    void OnUpdate(UpdateCode code, std::wstring_view text) override;
    void OnAlarms(const CAlarmsDescription& alarms) override;
    void OnAccessChanged() override { ShowState(); }
    void FollowUnits();

    double Stroke() const;
    bool IsWriting() const;
    bool CanOperate() const;
    bool TakesSetpoint() const;
    void PreviewSetpoint(double value);
    void WriteSetpoint(double value, SetpointInput input);
    void WriteMode(ModeWrite& write, int value);
    void SendDeferredWrites();
    void Write(Param parameter, std::wstring value, std::function<void(bool succeeded)> onEnd);
    void ShowHealthInformation(HealthBlock block) const;

    DashboardState State() const;
    void ShowState();
    void ShowSetpointMode();
    void ShowServiceMode();

    const DashboardLayout m_layout;
    const Feed m_feed;
    DashboardReadings m_readings;
    CDashboardPoller m_poller;
    std::unique_ptr<CDashboardFace> m_face;

    ModeWrite m_setpointMode{Param::SetpointMode};
    ModeWrite m_serviceMode{Param::ServiceMode};
    int m_setpointWrites = 0;
    double m_givenSetpoint = 0; // shown while it is dragged or written
    bool m_confirming = false;  // the question before the valve is put out of service
    std::wstring m_commandFailure;
    std::optional<std::wstring> m_connectionLost;

    CurrentAlarm m_namedAlarm;
    win::Timer& m_alarmPollRest = AddTimer([] {}); // runs while all alarms may not be asked for again
    CUnits m_unitsOfReadings;                      // in which the readings were taken
};

template <DashboardLayout layout, Feed feed>
class CDashboardVariant final : public CDashboard {
public:
    explicit CDashboardVariant(const ViewContext& context) : CDashboard(context, layout, feed) {}
};

using CDashboardView = CDashboardVariant<DashboardLayout::Full, Feed::Plain>;
using CDashboardViewOptimized = CDashboardVariant<DashboardLayout::Full, Feed::Optimized>;
using CDashboardBasicView = CDashboardVariant<DashboardLayout::Basic, Feed::Plain>;
using CDashboardBasicViewOptimized = CDashboardVariant<DashboardLayout::Basic, Feed::Optimized>;
