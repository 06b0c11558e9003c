#pragma once

#include "gui/views/alarms/AlarmSettingsPage.h"

#include <vector>

namespace instruments {
class Grid;
}

// Which alarms the positioner reports: a check box for each bit of its enable mask.
class CAlarmEnablingConfigurationView final : public CAlarmSettingsPage {
public:
    explicit CAlarmEnablingConfigurationView(const ViewContext& context);

private:
    struct AlarmRow {
        int code;
        instruments::Grid& grid;
        int row;
    };

    void OnActivate() override;
    void OnCommunicationEnding() override;
    void OnDeviceMayHaveChanged() override;
    void OnParameter(Param parameter) override;
    void ShowState() override;

    void AddAlarms();
    void ReadActuator(); // its kind
    void Read();         // the mask, and the actuator unless it is known
    void ReadMask();
    void Apply();
    void Check(const std::function<bool(int code)>& isEnabled);
    bool IsRecommended(int code) const;
    void ShowActuator();

    std::optional<Bytes> m_mask; // as the positioner has it; none until it is read
    // The device changes counted as the read of the actuator under way was sent; none while no read is.
    std::optional<unsigned> m_actuatorReadAt;
    std::vector<AlarmRow> m_rows;
    instruments::Grid& m_left;
    instruments::Grid& m_right;
    win::Button& m_default;
    win::Button& m_enableAll;
    win::Button& m_disableAll;
    win::Label& m_actuator;
    win::Label& m_and;
    win::RadioButton& m_spring;
    win::RadioButton& m_noSpring;
    win::Button& m_recommend;
    win::Button& m_read;
    win::Button& m_apply;
    win::Timer& m_firstRead;
};
