#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/Device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace positioner {
namespace {

constexpr int kFirstTrend = 192;
constexpr int kHistogram = 212;
constexpr int kEventLog = 232;

// A valve that follows the daily and the weekly load of its plant and whose packing slowly wears. Longer periods are
// averages, and so calmer.
void AddTrends(Store& store)
{
    struct Variable {
        double level;
        double swing;
        double wear; // how much the level grows within a period
    };
    struct Period {
        int length;
        double cycle;
        double calm;
    };
    // Position and deviation in hundredths of a percent, friction in kPa, cycles per hour
    constexpr Variable kVariables[] = {{5000, 2200, 0}, {20, 90, 40}, {10, 1.5, 4}, {32, 16, 6}};
    constexpr Period kPeriods[] = {{24, 24, 1}, {31, 7, 0.55}, {12, 12, 0.4}, {25, 5, 0.15}};
    constexpr double kTurn = 6.2832;

    int id = kFirstTrend;
    for (const Variable& variable : kVariables) {
        for (const Period& period : kPeriods) {
            Bytes& words = store.arrays[id++];
            for (int i = 0; i < period.length; ++i) {
                const double load = 0.2 * std::sin(2.3 * i * i + id) - std::cos(kTurn * i / period.cycle);
                AppendWord(words,
                           variable.level + variable.swing * period.calm * load + variable.wear * i / period.length);
            }
        }
    }
}

// The share of time spent in each sixteenth of the travel, in tenths of a percent
void AddHistogram(Store& store)
{
    for (const double percent : {2.5, 0.3, 0.6, 1.2, 2.8, 6.4, 14.1, 31.7, 22.3, 9.5, 4.2, 2.0, 0.9, 0.5, 0.2, 0.8})
        AppendWord(store.arrays[kHistogram], 10 * percent);
}

enum Event : std::uint8_t {
    kReset = 0,
    kCalibrationStarted = 1,
    kCalibrationFinished = 2,
    kSignatureStarted = 4,
    kSignatureFinished = 5,
    kSignatureCancelled = 6,
    kSetpointModeChanged = 7,
    kAlarmOn = 8,
    kAlarmOff = 9,
    kTimeSynchronization = 11,
    kConfigurationChanged = 15,
    kEndOfLog = 0xFF,
};

// Unused, event, detail, year, month, day, hour, minute
using Record = std::array<std::uint8_t, 8>;
constexpr std::size_t kRecordSize = sizeof(Record);
constexpr std::size_t kLogSize = 100 * kRecordSize;

constexpr Record kPastEvents[] = {
    {0, kReset, 0, 23, 9, 4, 8, 12},
    {0, kTimeSynchronization, 0, 23, 9, 4, 8, 15},
    {0, kConfigurationChanged, 0, 23, 9, 4, 8, 31},
    {0, kCalibrationStarted, 0, 23, 9, 4, 8, 40},
    {0, kCalibrationFinished, 0, 23, 9, 4, 8, 44},
    {0, kSignatureStarted, 0, 23, 9, 4, 9, 2},
    {0, kSignatureFinished, 0, 23, 9, 4, 9, 3},
    {0, kAlarmOn, 39, 23, 12, 19, 2, 47}, // low supply pressure
    {0, kAlarmOn, 1, 23, 12, 19, 2, 48},  // deviation
    {0, kAlarmOff, 39, 23, 12, 19, 3, 25},
    {0, kAlarmOff, 1, 23, 12, 19, 3, 25},
    {0, kSetpointModeChanged, 1, 24, 2, 6, 14, 5},
    {0, kSetpointModeChanged, 0, 24, 2, 6, 14, 20},
};

// A full log forgets its oldest event.
void Append(Bytes& log, const Record& record)
{
    std::size_t end = 0;
    while (end + kRecordSize <= log.size() && log[end + 1] != kEndOfLog)
        end += kRecordSize;
    log.resize(end);
    log.insert(log.end(), record.begin(), record.end());
    if (log.size() > kLogSize)
        log.erase(log.begin(), log.end() - kLogSize);
    log.resize(kLogSize, kEndOfLog);
}

void Log(Store& store, Event event, int detail = 0)
{
    Record record{0, event, static_cast<std::uint8_t>(detail)};
    constexpr std::array kStamp{"ClockYear", "ClockMonth", "ClockDay", "ClockHour", "ClockMinute"};
    std::ranges::transform(kStamp, record.end() - kStamp.size(), [&](const char* name) { return store.Code(name); });
    Append(store.arrays[kEventLog], record);
}

// By the tick, so that it doesn't matter who changes the variable.
void Watch(Device& device, std::string_view name, std::function<void(int before, int now)> onChange)
{
    device.OnTick([&device, name, onChange, last = device.Code(name)]() mutable {
        if (const int now = device.Code(name); now != last)
            onChange(std::exchange(last, now), now);
    });
}

void AddEventLog(Device& device)
{
    for (const Record& record : kPastEvents)
        Append(device.arrays[kEventLog], record);

    device.OnWrite("ClockMinute", [&] { Log(device, kTimeSynchronization); });
    device.alarms.OnChange([&](const Alarm& alarm) {
        Log(device, alarm.status == AlarmStatus::Raised ? kAlarmOn : kAlarmOff, alarm.code);
    });
    Watch(device, "SetpointMode", [&](int, int mode) { Log(device, kSetpointModeChanged, mode); });
    Watch(device, "TestStatus", [&](int before, int now) {
        constexpr int kFinished = 1;
        constexpr int kRunning = 3;
        if (now == kRunning)
            Log(device, kSignatureStarted);
        else if (before == kRunning)
            Log(device, now == kFinished ? kSignatureFinished : kSignatureCancelled);
    });
}

} // namespace

// What the positioner remembers of half a year in service. The event log goes on from there.
void AddHistory(Device& device)
{
    AddTrends(device);
    AddHistogram(device);
    AddEventLog(device);
}

} // namespace positioner
