/*
 * Translates an output alarm's settings into requests, and the answers back into Settings, in two
 * ways. One runs a pair of commands per alarm and fetches the classification by alarm code; the
 * other writes a group and unpacks a summary of bits. Both rely on the page to have put the
 * limits, switches and valve action into the data set before a write.
 */
#include "gui/views/alarms/DigitalOutputAlarmConfigurationView.h"

Requests CDigitalOutputAlarmConfigurationView::ReadRequests(const OutputAlarm& alarm) const
{
    return Requests{Request::Run(alarm.commands.read)} + SelectClassification(alarm.code) +
           Requests{Request::ReadGroup(Group::AlarmClassification)};
}

Requests CDigitalOutputAlarmConfigurationView::WriteRequests(const OutputAlarm& alarm,
                                                             const Classification& classification) const
{
    return Requests{Request::RunWrite(alarm.commands.write)} + WriteClassification(alarm.code, classification) +
           Requests{Request::Run(alarm.commands.read), Request::ReadGroup(Group::AlarmClassification)};
}

auto CDigitalOutputAlarmConfigurationView::SettingsOf(const OutputAlarm& alarm) const -> std::optional<Settings>
{
    std::optional<Classification> classification = ClassificationOf(alarm.code);
    if (!classification)
        return {};
    // The switch comes from the alarm's own parameter and replaces the one in the record.
    classification->enabled = IntegerOf(alarm.on);
    return Settings{*classification, IntegerOf(alarm.output), IntegerOf(alarm.valveAction)};
}

Requests CDigitalOutputAlarmConfigurationViewOptimized::ReadRequests(const OutputAlarm& alarm) const
{
    return {Request::ReadGroup(alarm.optimized.summary)};
}

Requests CDigitalOutputAlarmConfigurationViewOptimized::WriteRequests(const OutputAlarm& alarm,
                                                                      const Classification& classification) const
{
    // Apply leaves category and priority to this method, so they must be set before the group is
    // written. It has already set the On/Off switch.
    return {Request::Set(alarm.optimized.category, classification.category),
            Request::Set(alarm.optimized.priority, classification.priority), Request::WriteGroup(alarm.optimized.write),
            Request::ReadGroup(alarm.optimized.summary)};
}

auto CDigitalOutputAlarmConfigurationViewOptimized::SettingsOf(const OutputAlarm& alarm) const
    -> std::optional<Settings>
{
    // From the lowest bit up: on, output, two bits of valve action, two of category, two of
    // priority. 155 is 10 01 10 1 1, so priority 2, category 1, valve action 2, output 1 and on 1.
    const int bits = IntegerOf(alarm.optimized.bits);
    return Settings{.classification = {.category = bits >> 4 & 3, .priority = bits >> 6 & 3, .enabled = bits & 1},
                    .output = bits >> 1 & 1,
                    .valveAction = bits >> 2 & 3};
}

std::optional<double>
CDigitalOutputAlarmConfigurationViewOptimized::SummarizedLimit(const OutputAlarmLimit& limit) const
{
    if (!limit.hundredths)
        return {};
    // 39315 becomes 393.15.
    return NumberOf(*limit.hundredths) / 100;
}
