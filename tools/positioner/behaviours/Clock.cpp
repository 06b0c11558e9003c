/*
 * Advances the five clock variables by one minute whenever a tick finds the uptime at an exact
 * multiple of a minute, so ticks have to land on those multiples.
 */
#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/Device.h"

#include <chrono>

namespace positioner {
namespace {

using namespace std::chrono;

constexpr int kCentury = 2000;

void AddMinute(Device& device)
{
    const sys_days today =
        year(kCentury + device.Code("ClockYear")) / device.Code("ClockMonth") / device.Code("ClockDay");
    // Adding durations to a day does the carrying, leap years included: 23:59 on 28 February 2024
    // becomes 00:00 on 29 February.
    const auto next = today + hours(device.Code("ClockHour")) + minutes(device.Code("ClockMinute") + 1);
    const year_month_day date = floor<days>(next);
    const hh_mm_ss time(next - floor<days>(next));
    device.Set("ClockYear", static_cast<int>(date.year()) - kCentury);
    device.Set("ClockMonth", static_cast<unsigned>(date.month()));
    device.Set("ClockDay", static_cast<unsigned>(date.day()));
    device.Set("ClockHour", time.hours().count());
    device.Set("ClockMinute", time.minutes().count());
}

} // namespace

// The calendar that stamps the logs. The host sets it by writing its five variables.
void AddClock(Device& device)
{
    device.OnTick([&device] {
        if (device.Uptime() % minutes(1) == Milliseconds::zero())
            AddMinute(device);
    });
}

} // namespace positioner
