#pragma once

// The ids of the header's windows: the same on every page, and above those of the pages.
namespace header_id {

enum : int { kLamp = 9001, kCount, kAlarmName, kLimpHome, kService, kControlMode, kTitle, kBack, kDashboard, kSound };

}
