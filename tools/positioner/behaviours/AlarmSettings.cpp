/*
 * Gives the host access to the settings of 86 alarms through one small group of variables.
 * AlarmCode picks an alarm; a write copies the group into that alarm's own variables, and a read
 * copies them back. The first six alarms have an "On" variable as their switch, the others a bit
 * in array 225. Separately, each alarm change is put into array 224. Both arrays must already have
 * their full size.
 */
#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/Device.h"

#include <iterator>
#include <string>

namespace positioner {
namespace {

constexpr int kClassificationGroup = 14;
constexpr int kHistory = 224;
constexpr int kEnableMask = 225;

constexpr int kLastAlarm = 86;
constexpr int kHighestLevel = 3; // of category and priority
constexpr std::string_view kOutputAlarms[] = {"Deviation", "Limit1", "Limit2", "Difference", "CPlus", "Temperature"};

// Expects a code of at least 1, which SelectedAlarm ensures: 6 is the last output alarm, 7 the
// first numbered one.
bool IsOutputAlarm(int code)
{
    return code <= std::ssize(kOutputAlarms);
}

// "Limit1AlarmCategory", "Alarm22Priority"
std::string NameOf(int code, std::string_view field)
{
    const std::string alarm =
        IsOutputAlarm(code) ? std::string(kOutputAlarms[code - 1]) + "Alarm" : "Alarm" + std::to_string(code);
    return alarm + std::string(field);
}

int SelectedAlarm(const Device& device)
{
    const int code = device.Code("AlarmCode");
    if (code < 1 || code > kLastAlarm)
        throw Refusal{kInvalidSelection};
    return code;
}

// A negative category only selects the alarm for the next read, which changes no setting.
void StoreClassification(Device& device)
{
    const int code = SelectedAlarm(device);
    if (device.Code("AlarmCategory") < 0) {
        // Drops the newest entry of the write list, which must not be empty here.
        device.writes.pop_back();
        return;
    }
    // Checked before the first Set, so a refused write leaves the alarm's settings untouched.
    if (device.Code("AlarmCategory") > kHighestLevel || device.Code("AlarmPriority") > kHighestLevel)
        throw Refusal{kInvalidSelection};

    device.Set(NameOf(code, "Category"), device.Get("AlarmCategory"));
    device.Set(NameOf(code, "Priority"), device.Get("AlarmPriority"));
    if (IsOutputAlarm(code)) // whose switch is a byte of its own
        return device.Set(NameOf(code, "On"), device.Get("AlarmEnabled"));
    const bool enabled = device.Code("AlarmEnabled") != 0;
    std::uint8_t& bits = device.arrays[kEnableMask].at(code / 8);
    // Clears the alarm's bit, then sets it if enabled. Alarm 22 is bit 6 of byte 2.
    bits = static_cast<std::uint8_t>((bits & ~(1 << code % 8)) | enabled << code % 8);
}

void LoadClassification(Device& device)
{
    const int code = SelectedAlarm(device);
    device.Set("AlarmCategory", device.Get(NameOf(code, "Category")));
    device.Set("AlarmPriority", device.Get(NameOf(code, "Priority")));
    device.Set("AlarmEnabled", IsOutputAlarm(code) ? device.Code(NameOf(code, "On"))
                                                   : device.arrays[kEnableMask].at(code / 8) >> code % 8 & 1);
}

// The newest record comes first, and the oldest drops out.
void Record(Device& device, const Alarm& alarm)
{
    constexpr std::size_t kRecordSize = 11;
    Bytes record = device.Encode("ClockYear ClockMonth ClockDay ClockHour ClockMinute");
    // Priority 2 and category 1 give 0x21. With the five clock bytes that makes eight, and the
    // resize adds three zeros.
    record.insert(record.begin(), {alarm.code, alarm.status == AlarmStatus::Cleared,
                                   static_cast<std::uint8_t>(alarm.priority << 4 | alarm.category)});
    record.resize(kRecordSize);

    Bytes& history = device.arrays[kHistory];
    const std::size_t size = history.size();
    history.insert(history.begin(), record.begin(), record.end());
    history.resize(size);
}

} // namespace

// The classification record as a window on every alarm's settings, and the alarm history.
void AddAlarmSettings(Device& device)
{
    // Codes 7 to 86; Variables.cpp defines the first six under their names.
    for (int code = std::ssize(kOutputAlarms) + 1; code <= kLastAlarm; ++code) {
        device.Define(NameOf(code, "Category"), {.encoding = Encoding::U8, .number = 1});
        device.Define(NameOf(code, "Priority"), {.encoding = Encoding::U8, .number = 1});
    }
    device.OnWrite(Group(kClassificationGroup), [&device] { StoreClassification(device); });
    device.OnRead(Group(kClassificationGroup), [&device] { LoadClassification(device); });
    device.alarms.OnChange([&device](const Alarm& alarm) { Record(device, alarm); });
}

} // namespace positioner
