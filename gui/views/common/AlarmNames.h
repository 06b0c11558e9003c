#pragma once

#include <string_view>

// The positioner's alarms have the codes 1 to this.
inline constexpr int kLastAlarmCode = 86;

// "UNDEFINED ALARM" for any other code.
std::wstring_view GetAlarmName(int code);
