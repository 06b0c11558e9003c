#pragma once

#include "gui/views/alarms/AlarmDetails.h"
#include "gui/views/common/DevicePage.h"

#include <array>

// Explains the alarm that was opened in the alarm list, and lets the user mark it as ignored.
class CAlarmInformationView final : public CDevicePage {
public:
    explicit CAlarmInformationView(const ViewContext& context);

private:
    using Lamps = std::array<instruments::Lamp*, 4>; // by category or priority

    void OnActivate() override;
    void OnDeviceMayHaveChanged() override;
    void OnAccessChanged() override { m_ignore.Enable(CanEdit() && m_alarm.code != 0); }
    void OnParameter(Param parameter) override;

    void ShowAlarm();
    void ToggleIgnored();

    AlarmListEntry& m_alarm;
    win::Edit& m_name;
    win::Edit& m_type;
    CLinesBox& m_description;
    CLinesBox& m_recommendation;
    win::Edit& m_tag;
    win::Edit& m_descriptor;
    win::Button& m_ignore;
    instruments::Lamp& m_ignored;
    Lamps m_category{};
    Lamps m_priority{};
    win::Timer& m_readIdentity;
};
