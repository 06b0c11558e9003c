#pragma once

#include "tools/frame/Bench.h"

namespace tour {

// Some alarms that are active, and some that are over.
void RaiseAlarms(frame::Bench& bench);

// Nothing happens on a page that is none of the alarm pages.
void FillAlarmPage(frame::Bench& bench, int viewId);

// The page that explains an alarm has no entry in the tree: it opens from the alarm list.
inline constexpr int kAlarmInformationPage = 2005;
void OpenAlarmInformation(frame::Bench& bench);

} // namespace tour
