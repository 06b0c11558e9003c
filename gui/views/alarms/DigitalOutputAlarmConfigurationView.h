#pragma once

#include "gui/views/alarms/DigitalOutputAlarmPage.h"

// For older positioners: a pair of HART commands for each alarm, and the classification record.
class CDigitalOutputAlarmConfigurationView final : public CDigitalOutputAlarmPage {
public:
    explicit CDigitalOutputAlarmConfigurationView(const ViewContext& context) : CDigitalOutputAlarmPage(context, 1) {}

private:
    Requests ReadRequests(const OutputAlarm& alarm) const override;
    Requests WriteRequests(const OutputAlarm& alarm, const Classification& classification) const override;
    std::optional<Settings> SettingsOf(const OutputAlarm& alarm) const override;
};

// One group writes all of an alarm, and one summary reads three alarms.
class CDigitalOutputAlarmConfigurationViewOptimized final : public CDigitalOutputAlarmPage {
public:
    explicit CDigitalOutputAlarmConfigurationViewOptimized(const ViewContext& context)
        : CDigitalOutputAlarmPage(context, 3)
    {}

private:
    Requests ReadRequests(const OutputAlarm& alarm) const override;
    Requests WriteRequests(const OutputAlarm& alarm, const Classification& classification) const override;
    std::optional<Settings> SettingsOf(const OutputAlarm& alarm) const override;
    std::optional<double> SummarizedLimit(const OutputAlarmLimit& limit) const override;
};
