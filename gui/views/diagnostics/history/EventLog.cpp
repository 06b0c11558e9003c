#include "gui/views/diagnostics/history/EventLog.h"

#include "gui/views/common/AlarmNames.h"

#include <algorithm>

namespace {

// The bytes of a record
constexpr std::size_t kCode = 1;
constexpr std::size_t kDetail = 2;
constexpr std::size_t kStamp = 3;
constexpr std::size_t kRecordSize = 8;

constexpr std::size_t kMostRecords = 100;

constexpr int kSetpointModeChanged = 7;
constexpr int kAlarmOn = 8;
constexpr int kAlarmOff = 9;
constexpr int kEndOfLog = 0xFF;

constexpr std::wstring_view kEventNames[] = {
    L" Reset",
    L" Calibration started",
    L" Calibration finished",
    L" Calibration cancelled",
    L" Signature started",
    L" Signature finished",
    L" Signature cancelled",
    L" Setpoint mode changed",
    L" Alarm ON",
    L" Alarm OFF",
    L" Temperature event",
    L" Time synchronization",
    L" Self-test started",
    L" Self-test ended",
    L" Self-test cancelled",
    L" Configuration changed",
    L" Event log cleared",
};

constexpr std::wstring_view kSetpointModes[] = {L"To automatic setpoint mode", L"To local override setpoint mode",
                                                L"To DTM setpoint mode"};

std::wstring_view NameOf(std::size_t code, std::span<const std::wstring_view> names, std::wstring_view unknown)
{
    return code < names.size() ? names[code] : unknown;
}

std::wstring_view InformationOf(ByteSpan record)
{
    if (record[kCode] == kSetpointModeChanged)
        return NameOf(record[kDetail], kSetpointModes, L"To undefined mode");
    if (record[kCode] == kAlarmOn || record[kCode] == kAlarmOff)
        return GetAlarmName(record[kDetail]);
    return {};
}

EventLogRow RowOf(ByteSpan record)
{
    return {LogStamp(record.subspan<kStamp, LogStamp::kSize>()),
            std::wstring(NameOf(record[kCode], kEventNames, L" Unknown event")), std::wstring(InformationOf(record))};
}

} // namespace

std::vector<EventLogRow> DecodeEventLog(ByteSpan data)
{
    std::vector<EventLogRow> rows;
    for (; data.size() >= kRecordSize && data[kCode] != kEndOfLog && rows.size() < kMostRecords;
         data = data.subspan(kRecordSize))
        rows.push_back(RowOf(data));
    std::ranges::reverse(rows);
    return rows;
}
