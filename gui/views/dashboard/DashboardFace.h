#pragma once

#include "gui/views/common/CommunicationQuality.h"
#include "gui/views/common/Page.h"
#include "gui/views/dashboard/Readings.h"
#include "gui/views/dashboard/Scales.h"
#include "platform/instruments/Display.h"
#include "platform/instruments/LinearGauge.h"

#include <array>
#include <memory>

// Everything that the instruments of a dashboard show.
struct DashboardState {
    const DashboardReadings& readings;
    const CommunicationQualityState& quality;
    Reading setpoint; // the positioner's, or the one that the user is giving it
    double stroke;    // millimetres
    Feed feed;
    bool isSetUp;
    bool takesSetpoint;
    bool connectionLost;
};

// The windows of a dashboard. This part is common to the two layouts: the bars on the left, and the modes at the top.
class CDashboardFace {
public:
    virtual ~CDashboardFace() = default;

    virtual void Show(const DashboardState& state);
    virtual void ShowStatistics(const DashboardState&) {}

    std::function<void(std::optional<double>)> onTypedSetpoint; // without a value, it was no number
    std::function<void(HealthBlock)> onHealthInformation;

    instruments::LinearGauge& SetpointBar() const { return *m_setpointBar; }
    // In the order of the control modes.
    const std::array<win::RadioButton*, 3>& ModeButtons() const { return m_modeButtons; }
    win::Edit& ServiceStatus() const { return *m_serviceStatus; }
    win::Button& ServiceButton() const { return *m_serviceButton; }
    win::Button& YesButton() const { return *m_yes; }
    win::Button& NoButton() const { return *m_no; }
    CStatusLine& StatusLine() const { return *m_statusLine; }

protected:
    static constexpr int kDisplayHeight = 28;
    static constexpr int kBarGroupWidth = 124;
    static constexpr int kModesHeight = 104;
    // Above the status line
    static constexpr win::Rect kBody = layout::Band(layout::kContentTop, layout::kContent.height - 22);
    // Beside the bars
    static constexpr win::Rect kRight{kBody.x + 2 * (kBarGroupWidth + layout::kGap), kBody.y,
                                      kBody.width - 2 * (kBarGroupWidth + layout::kGap), kBody.height};

    CDashboardFace(CPage& page, int alarmsButtonId);

    // Adds all but the setpoint's display, and answers the place for that.
    enum class Figures { AboveBars, BelowBars };
    win::Rect AddBars(Figures figures);
    void AddModes(const win::Rect& group, const std::array<std::wstring_view, 3>& names);
    void AddService(const win::Rect& group);

    static void ShowReading(instruments::Meter& meter, const Reading& reading, const UnitFormat& format,
                            const DashboardState& state);
    static void ShowTravel(instruments::Meter& meter, const Reading& reading, UnitFormat format,
                           const DashboardState& state);
    static void ShowNotAvailable(instruments::Meter& meter);
    win::Window& HeaderWindow(int id) const;

    CPage& m_page;

private:
    instruments::LinearGauge* m_setpointBar = nullptr;
    instruments::LinearGauge* m_positionBar = nullptr;
    instruments::Display* m_position = nullptr;
    instruments::Display* m_deviation = nullptr;
    std::array<win::RadioButton*, 3> m_modeButtons{};
    win::Edit* m_serviceStatus = nullptr;
    win::Button* m_serviceButton = nullptr;
    win::Button* m_yes = nullptr;
    win::Button* m_no = nullptr;
    CStatusLine* m_statusLine = nullptr;
};

std::unique_ptr<CDashboardFace> MakeFullFace(CPage& page);
std::unique_ptr<CDashboardFace> MakeBasicFace(CPage& page);
