#pragma once

#include "gui/base/AlarmsDescription.h"
#include "gui/base/AlarmWatch.h"
#include "gui/base/ViewId.h"
#include "platform/window/Controls.h"
#include "platform/window/ImageList.h"
#include "platform/window/Timer.h"

#include <optional>
#include <string>
#include <string_view>

class CDevicePage;
struct HeaderImages;

namespace instruments {
class Lamp;
}

// {.title = L"VALVE", .back = ViewId::Information, .backTip = L"{REDIRECT_MAININFO}"}
struct HeaderOptions {
    std::wstring_view title;
    ViewId back = ViewId::None; // none: no Back button
    std::wstring_view backTip = {};
    bool dashboardButton = true;
    bool namesFirstAlarm = false; // of several in the highest category; otherwise the last
};

// The alarm that the headers of one control name: context.shared.Get<CurrentAlarm>().
struct CurrentAlarm {
    int code = 0; // 0: none
    AlarmCategory category = AlarmCategory::OutOfSpecification;
};

// The strip at the top of a page: the alarms, the modes, the title and the ways out. While its page is active it keeps
// the core polling the alarms, also for the other controls on the DTM, and it follows the shared device state by
// itself.
class CViewHeader {
public:
    CViewHeader(CDevicePage& page, const HeaderOptions& options);

    void Activate();
    void Deactivate();
    void OnAlarms(const CAlarmsDescription& alarms);
    void OnNoAlarms(); // a reply without any, which names none either
    void OnAlarmServiceBusy();
    void Refresh();
    void SetInServiceText(std::wstring_view text); // until the page is left

    // A page may disable them, or give them another onClick.
    win::Button& BackButton() const { return m_back; }
    win::Button& DashboardButton() const { return m_dashboard; }

private:
    void TakeAlarmsAsKnown();
    void ShowAlarms();
    void ShowModes();
    void ShowSound();

    CDevicePage& m_page;
    const HeaderImages& m_images; // those of all headers of the control
    CurrentAlarm& m_alarm;
    bool m_namesFirstAlarm;
    std::wstring m_inServiceText;
    instruments::Lamp& m_lamp;
    win::Edit& m_count;
    win::Edit& m_name;
    win::Label& m_limpHome;
    win::Label& m_service;
    win::Label& m_controlMode;
    win::Button& m_back;
    win::Button& m_dashboard;
    win::Button& m_sound;
    win::Timer& m_beat;
    win::Timer& m_resumePolling;
    std::optional<CAlarmWatch> m_watch; // while the page is active
};
