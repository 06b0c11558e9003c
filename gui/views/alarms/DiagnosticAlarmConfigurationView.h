#pragma once

#include "gui/views/alarms/AlarmSettingsPage.h"
#include "gui/views/alarms/DiagnosticLimits.h"

#include <vector>

// Category, priority, switch and limits of one diagnostic alarm at a time.
class CDiagnosticAlarmConfigurationView final : public CAlarmSettingsPage {
public:
    explicit CDiagnosticAlarmConfigurationView(const ViewContext& context);

private:
    // A write that goes on after a new line or a move ends as it began, but for the values it leaves on the page: they
    // are the last positioner's, and its answer too.
    enum class State { Selecting, Reading, Editing, Writing, WritingForTheLastPositioner };

    struct LimitRow {
        win::Label& label;
        win::Picture& icon;
        win::Edit& value;
        std::uint32_t read = 0;
    };

    void OnActivate() override;
    void OnCommunicationEnding() override;
    void OnDeviceMayHaveChanged() override;
    void ShowState() override;

    void OnAlarmSelected();
    void OnRead();
    bool ShowAnswer();
    void OnApply();
    std::optional<Requests> LimitChanges();
    void ShowLabels();
    int SelectedCode() const;
    std::uint32_t ValueOf(const DiagnosticLimit& limit) const;

    State m_state = State::Selecting;
    std::vector<int> m_codes;              // of the selector's entries
    std::vector<DiagnosticLimit> m_limits; // of the selected alarm
    Classification m_classification;       // as it was read
    PressureUnit m_unit;                   // of what the rows show
    win::ComboBox& m_selector;
    win::ComboBox& m_category;
    win::ComboBox& m_priority;
    win::CheckBox& m_enabled;
    std::vector<LimitRow> m_rows;
    win::Button* m_read = nullptr;
    win::Button* m_apply = nullptr;
};
