#pragma once

#include "tools/frame/Bench.h"

namespace tour {

// Uploads the trends, the histogram or the event log, or lets the data logger record. Nothing happens on other pages.
void FillHistoryPage(frame::Bench& bench, int viewId);

} // namespace tour
