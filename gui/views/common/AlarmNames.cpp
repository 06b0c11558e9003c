/*
 * Maps an alarm code to its display text with a table that starts at code 1, and answers codes
 * outside the table with one fixed text. The views refer to string literals, so callers may keep
 * them for as long as the program runs.
 */
#include "gui/views/common/AlarmNames.h"

namespace {

// A name's place is its code, so an insertion or removal in the middle renames the alarms after
// it. The numbers beside the entries are codes, not indexes: "High friction percent" is code 20 at
// index 19. The array's size is fixed by kLastAlarmCode: one name too many does not compile, but
// one too few compiles and leaves an empty text at the end.
constexpr std::wstring_view kNames[kLastAlarmCode] = {
    L"Deviation",
    L"Limit 1",
    L"Limit 2",
    L"Position vs pressure difference",
    L"C+ pressure",
    L"Temperature",
    L"Memory failure",
    L"CPU failure or memory failure",
    L"Small minimum pulse parameter",
    L"Excessive number of piezo valve pulses", // 10
    L"High current",
    L"Low CPU voltage",
    L"Potentiometer not calibrated",
    L"Potentiometer failure",
    L"Pressure sensor disconnected",
    L"Supply pressure sensor failure",
    L"Current sensor failure",
    L"Temperature sensor failure",
    L"Hall sensor failure",
    L"High friction percent", // 20
    L"Low friction percent",
    L"High friction",
    L"Low friction",
    L"High hysteresis",
    L"Low hysteresis",
    L"Bad closing",
    L"Travel accumulator high",
    L"Excessive number of cycles",
    L"Excessive number of low cutoffs",
    L"Excessive number of high cutoffs", // 30
    L"High EP stress",
    L"Air relay lifetime exceeded",
    L"C+ leakage",
    L"C- leakage",
    L"Air relay leakage",
    L"Control out of tune",
    L"Sticky valve",
    L"Underdimensioned actuator",
    L"Low supply pressure",
    L"High supply pressure", // 40
    L"Low C+ pressure",
    L"High C+ pressure",
    L"Low C- pressure",
    L"High C- pressure",
    L"Low available force",
    L"High available force",
    L"Possible difficult position",
    L"Excessive closing force",
    L"Excessive opening force",
    L"Deviation of lower spring range", // 50
    L"Deviation of upper spring range",
    L"Spring range deviation",
    L"Deviation of lower travel range",
    L"Deviation of upper travel range",
    L"Travel span deviation",
    L"Limp home advised",
    L"Limp home running",
    L"Foreign object in valve",
    L"Leakage between C+ and C-",
    L"Actuator parts worn out", // 60
    L"Broken stem",
    L"Decrease of lower travel range",
    L"Galling emerging",
    L"Loose vavle actuator intf.",
    L"Packing worn out",
    L"Seat damage",
    L"Seat worn out",
    L"Sticking",
    L"Stuck valve",
    L"Low cutoff failure", // 70
    L"High cutoff failure",
    L"Actuator spring broken",
    L"Actuator spring weak",
    L"Spring too weak to reach failsafe pos.",
    L"High air consumption",
    L"Feedback linkage play",
    L"Feedback linkage failure",
    L"Calibration error",
    L"Manual mode",
    L"Out of service", // 80
    L"Tuning error",
    L"Setpoint oscillation",
    L"High friction at closed position",
    L"C+ pressure sensor failure",
    L"C- pressure sensor failure",
    L"Automatic partial stroke test failed",
};

} // namespace

std::wstring_view GetAlarmName(int code)
{
    // The range is tested before the table is read, since code 0 would give index -1. Code 1 reads
    // index 0, "Deviation"; code 86 reads index 85, the last; code 87 gets the fixed text.
    return code >= 1 && code <= kLastAlarmCode ? kNames[code - 1] : L"UNDEFINED ALARM";
}
