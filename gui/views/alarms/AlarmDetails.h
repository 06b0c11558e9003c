#pragma once

#include "gui/base/AlarmsDescription.h"
#include "platform/window/Controls.h"

#include <span>
#include <string_view>

// The alarms up to this code can switch the digital output; the others are the diagnostic alarms.
inline constexpr int kLastDigitalOutputAlarm = 6;

struct AlarmListEntry {
    int code = 0;
    AlarmCategory category = {};
    AlarmPriority priority = {};
    bool ignored = false; // a mark of the user's, which the positioner never hears of

    bool operator==(const AlarmListEntry&) const = default;
};

// The alarm that the list has handed to the information page: context.shared.Get<SelectedAlarm>().
struct SelectedAlarm {
    AlarmListEntry entry;       // with code 0: none
    bool returnPending = false; // until the list has taken the ignore mark back
};

// A read-only text that is already broken into lines.
class CLinesBox : public win::ListBox {
public:
    CLinesBox(win::Window& parent, int id, const win::Rect& bounds);

    void SetLines(std::span<const std::wstring_view> lines);
};
