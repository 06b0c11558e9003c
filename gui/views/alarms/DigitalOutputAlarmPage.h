#pragma once

#include "gui/views/alarms/AlarmSettingsPage.h"
#include "gui/views/alarms/OutputAlarms.h"

#include <vector>

// The six alarms that can switch the digital output, each in a box with its own Apply button. Entries stay on the
// screen until then. A subclass says how the settings travel.
class CDigitalOutputAlarmPage : public CAlarmSettingsPage {
protected:
    struct Settings {
        Classification classification; // whose switch is the alarm's On/Off
        int output = kOff;
        int valveAction = 0;
    };

    CDigitalOutputAlarmPage(const ViewContext& context, std::size_t alarmsPerRead);

    // The requests that bring this alarm, and those that come with it.
    virtual Requests ReadRequests(const OutputAlarm& alarm) const = 0;
    // The limits, both switches and the valve action are in the data set by then. They end by reading the alarm back.
    virtual Requests WriteRequests(const OutputAlarm& alarm, const Classification& classification) const = 0;
    // After either; none when the answer is not about this alarm.
    virtual std::optional<Settings> SettingsOf(const OutputAlarm& alarm) const = 0;
    // The value of a limit that was read without reaching its own parameter.
    virtual std::optional<double> SummarizedLimit(const OutputAlarmLimit&) const { return {}; }

private:
    struct LimitField {
        const OutputAlarmLimit& limit;
        win::Picture& icon;
        win::Edit& input;
        win::Label& unit;
        std::optional<double> summarized = {};
        std::optional<CValidatorNumericRange_double> range = {}; // that of a temperature depends on the unit
    };

    struct Box {
        const OutputAlarm& alarm;
        win::CheckBox& on;
        win::CheckBox& output;
        std::vector<LimitField> limits;
        win::ComboBox& valveAction;
        win::ComboBox& category;
        win::ComboBox& priority;
        win::Button& apply;
        std::optional<Settings> read = {};
    };

    void OnActivate() override;
    void OnCommunicationEnding() override;
    void OnDeviceMayHaveChanged() override;
    void OnParameter(Param parameter) override;
    void ShowState() override;

    Box AddBox(std::size_t index);
    std::vector<LimitField> AddLimits(const OutputAlarm& alarm, const win::Rect& area);
    win::ComboBox& AddList(int id, std::wstring_view label, const win::Rect& row, std::wstring_view tip);
    void ReadAll();
    void ReadFrom(std::size_t first);
    bool ShowAnswer(Box& box);
    static void ShowSettings(const Box& box, const Settings& settings);
    void ShowDefaults();
    void ShowUnits();
    std::wstring UnitOf(const LimitField& field) const;
    void Apply(Box& box);
    void ShowBoxState(const Box& box);
    std::optional<std::wstring> FindError(const Box& box, std::size_t limit) const;
    bool ShowsABound(const OutputAlarmLimit& limit, std::wstring_view text) const;

    const std::size_t m_alarmsPerRead;
    std::vector<Box> m_boxes;
    const Box* m_applying = nullptr;
    TemperatureUnit m_temperatureUnit = TemperatureUnit::Celsius; // beside the limits
    win::Button* m_read = nullptr;
    win::Button* m_default = nullptr;
    win::Timer& m_firstRead;
};
